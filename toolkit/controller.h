#pragma once

#include <QObject>

namespace toolkit {

// Base of every screen controller. The owner calls start() once after construction: onInit() runs at once,
// onReady() when the event loop next turns (so a view built right after start() is in place by then).
// dispose() runs onClose() once and deletes the controller later; a controller disposed before it was
// ready never sees onReady().
class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject *parent = nullptr);

    void start();
    void dispose();

    bool isReady() const { return m_state == State::Ready; }
    bool isClosed() const { return m_state == State::Closed; }

protected:
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

private:
    enum class State { Created, Initialised, Ready, Closed };
    State m_state = State::Created;
};

} // namespace toolkit

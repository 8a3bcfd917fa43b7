#pragma once

#include <QWidget>

#include "host/core/platform.h"

namespace host {

// The program's top-level window; its only content is the application's root widget.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Keeps its own copy of the start data the engine is started with.
    explicit MainWindow(EngineProject project, QWidget *parent = nullptr);

    const EngineProject &project() const { return m_project; }

    // Makes view the window's only content, filling it and taking the keyboard focus; the window owns it from now on.
    void embedView(QWidget *view);
    QWidget *view() const { return m_view; }

signals:
    // The user (or the application) closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    EngineProject m_project;
    QWidget *m_view = nullptr;
};

} // namespace host

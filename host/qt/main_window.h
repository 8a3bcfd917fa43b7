#pragma once

#include <QWidget>

namespace host {

// The program's top-level window; its only content is the application's root widget.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Makes view the window's only content, filling it and taking the keyboard focus; the window owns it from now on.
    void embedView(QWidget *view);
    QWidget *view() const { return m_view; }

signals:
    // The user (or the application) closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_view = nullptr;
};

} // namespace host

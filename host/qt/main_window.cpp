#include "host/qt/main_window.h"

#include <utility>

#include <QCloseEvent>
#include <QIcon>
#include <QVBoxLayout>

namespace host {

MainWindow::MainWindow(EngineProject project, QWidget *parent)
    : QWidget(parent)
    , m_project(std::move(project))
{
    // The program's icon, the same 128 x 128 picture the Windows program carries.
    setWindowIcon(QIcon(QStringLiteral(":/host/varnell_desk.png")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindow::embedView(QWidget *view)
{
    delete m_view;
    m_view = view;
    layout()->addWidget(view);
    // Activating the window hands the focus on to the view.
    setFocusProxy(view);
    view->setFocus();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace host

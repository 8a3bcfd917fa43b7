/*
 * Forwards title, geometry, minimum size, maximised and full-screen calls to a window held by a
 * guarded pointer, so each call checks it still exists. Getters answer empty or false values when
 * it is gone. Entering full screen records whether the window was maximised, and leaving full
 * screen returns to that state.
 */
#include "toolkit/window_control.h"

namespace toolkit {

WindowControl::WindowControl(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{}

QString WindowControl::title() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void WindowControl::setTitle(const QString &title)
{
    if (m_window)
        m_window->setWindowTitle(title);
}

QRect WindowControl::geometry() const
{
    return m_window ? m_window->geometry() : QRect();
}

void WindowControl::setGeometry(const QRect &geometry)
{
    if (m_window)
        m_window->setGeometry(geometry);
}

QSize WindowControl::minimumSize() const
{
    return m_window ? m_window->minimumSize() : QSize();
}

void WindowControl::setMinimumSize(const QSize &size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

bool WindowControl::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

void WindowControl::maximize()
{
    if (m_window)
        m_window->showMaximized();
}

void WindowControl::restore()
{
    if (!m_window)
        return;
    // Restoring also leaves full screen, so the remembered maximised state no longer applies.
    m_maximizedBeforeFullScreen = false;
    m_window->showNormal();
}

bool WindowControl::isFullScreen() const
{
    return m_window && m_window->isFullScreen();
}

void WindowControl::setFullScreen(bool fullScreen)
{
    // Without this check a second request for full screen would record the full-screen window as
    // not maximised and lose the state to return to.
    if (!m_window || fullScreen == m_window->isFullScreen())
        return;
    if (fullScreen) {
        // Full screen drops the maximised state; remember it to come back to.
        m_maximizedBeforeFullScreen = m_window->isMaximized();
        m_window->showFullScreen();
    } else if (m_maximizedBeforeFullScreen) {
        m_window->showMaximized();
    } else {
        m_window->showNormal();
    }
}

} // namespace toolkit

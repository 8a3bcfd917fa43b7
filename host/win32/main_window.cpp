#include "host/win32/main_window.h"

#include "host/core/host_program.h"

namespace host::win32 {

MainWindow::MainWindow(const EngineProject &project, Engine &engine)
    : m_project(project)
    , m_engine(engine)
{}

MainWindow::~MainWindow()
{
    // The view (and the engine) goes first, while the window it is embedded in still stands; the window itself goes
    // with the base.
    m_view.reset();
}

bool MainWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;
    const RECT client = ClientRect();
    // A view made before goes first: two engines never run at once.
    m_view.reset();
    m_view = m_engine.CreateView(client.right - client.left, client.bottom - client.top, m_project);
    if (m_view == nullptr || m_view->NativeWindow() == nullptr)
        return false;
    RegisterLinkedPlugins([this](std::string_view name) { m_view->RegisterPlugin(name); });
    EmbedChild(m_view->NativeWindow());
    return true;
}

LRESULT MainWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_view != nullptr) {
        if (const std::optional<LRESULT> result = m_view->HandleTopLevelMessage(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && m_view != nullptr)
        m_view->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void MainWindow::OnWindowDestroyed()
{
    m_view.reset();
}

} // namespace host::win32

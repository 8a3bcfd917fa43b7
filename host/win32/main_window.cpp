#include "host/win32/main_window.h"

namespace host::win32 {

MainWindow::MainWindow(Engine &engine)
    : m_engine(engine)
{}

MainWindow::~MainWindow()
{
    // Here, not in the base destructor, so that the view is released through OnWindowDestroyed of this class.
    Close();
}

bool MainWindow::StartEngine(const EngineProject &project)
{
    if (Handle() == nullptr)
        return false;
    m_project = project;
    const RECT client = ClientRect();
    // The old view goes before the new engine starts: two engines never run at once.
    m_view.reset();
    m_view = m_engine.CreateView(client.right - client.left, client.bottom - client.top, m_project);
    return m_view != nullptr;
}

void MainWindow::RegisterPlugin(std::string_view name)
{
    if (m_view != nullptr)
        m_view->RegisterPlugin(name);
}

bool MainWindow::EmbedView()
{
    if (m_view == nullptr || m_view->NativeWindow() == nullptr)
        return false;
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

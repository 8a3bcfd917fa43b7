#pragma once

#include <memory>
#include <string_view>

#include "host/win32/engine.h"
#include "host/win32/win32_window.h"

namespace host::win32 {

// The program's main window: its only child is the engine's view, which always fills the client area, and every
// message of the window is offered to the engine before the window handles it.
class MainWindow final : public Win32Window {
public:
    // engine outlives the window.
    explicit MainWindow(Engine &engine);
    ~MainWindow() override;

    // Starts the engine with its view at the client size, replacing a view made before; false when the engine does
    // not start. Needs an open window.
    bool StartEngine(const EngineProject &project);
    // Registers one service with the running engine.
    void RegisterPlugin(std::string_view name);
    // Embeds the engine's view as the window's content; false when the engine made no view.
    bool EmbedView();

    EngineView *View() const { return m_view.get(); }
    const EngineProject &Project() const { return m_project; }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnWindowDestroyed() override;

private:
    Engine &m_engine;
    EngineProject m_project;
    std::unique_ptr<EngineView> m_view;
};

} // namespace host::win32

#pragma once

#include <memory>

#include "host/core/platform.h"
#include "host/win32/engine.h"
#include "host/win32/win32_window.h"

namespace host::win32 {

// The program's main window: its creation starts the engine from the window's own copy of the start data, registers
// the plug-ins and embeds the engine's view as the only child, which always fills the client area; every message of
// the window is offered to the engine before the window handles it.
class MainWindow final : public Win32Window {
public:
    // Copies the project; no engine or view until the window is opened. engine outlives the window.
    MainWindow(const EngineProject &project, Engine &engine);
    ~MainWindow() override;

    EngineView *View() const { return m_view.get(); }
    const EngineProject &Project() const { return m_project; }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    // Starts the engine with its view at the client size, registers the plug-ins in their order and embeds the view;
    // false when the engine does not start or makes no view.
    bool OnWindowCreated() override;
    // Releases the view and with it the engine.
    void OnWindowDestroyed() override;

private:
    EngineProject m_project;
    std::unique_ptr<EngineView> m_view;
    Engine &m_engine;
};

} // namespace host::win32

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/platform.h"
#include "host/win32/engine.h"
#include "host/win32/main_window.h"

namespace host::win32 {

// The UTF-8 form of a wide text (WideCharToMultiByte); empty for null, for text that is not valid UTF-16 and on any
// other failure of the conversion.
std::string WideToUtf8(const wchar_t *text);
// The arguments for the application: every argument of the process command line after the program name, in order
// and in UTF-8; none when the command line cannot be split.
std::vector<std::string> CollectArguments();
// Opens a console of the program's own and routes standard output and error to it; engine, when given, follows.
void OpenDebugConsole(Engine *engine);

// The host on Win32: a MainWindow of its own with the engine's view as its content, and the thread's message loop.
class Win32Platform final : public Platform {
public:
    // engine outlives the platform.
    explicit Win32Platform(Engine &engine);
    ~Win32Platform() override;

    bool attachParentConsole() override;
    bool debuggerPresent() override;
    void openDebugConsole() override;
    void initComApartment() override;
    void endComApartment() override;
    std::vector<std::string> collectArguments() override;
    void createMainWindow(const EngineProject &project) override;
    bool openMainWindow(std::string_view title, const WindowGeometry &geometry) override;
    void setExitOnClose(bool exitOnClose) override;
    int runMessageLoop() override;
    void destroyMainWindow() override;

    MainWindow *Window() const { return m_window.get(); }

private:
    Engine &m_engine;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace host::win32

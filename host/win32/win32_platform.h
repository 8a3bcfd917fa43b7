#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/platform.h"
#include "host/win32/engine.h"
#include "host/win32/main_window.h"

namespace host::win32 {

// The UTF-8 form of a wide text; empty for null and for text that is not valid UTF-16.
std::string WideToUtf8(const wchar_t *text);
// The process command line split into its arguments, the program name first; nullopt when it cannot be split.
std::optional<std::vector<NativeArgument>> ProcessCommandLine();
// The arguments for the application: every argument of the process command line after the program name, in UTF-8.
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
    std::filesystem::path executableDir() override;
    std::optional<std::vector<NativeArgument>> commandLine() override;
    double monitorDpi(int x, int y) override;
    bool createWindow(std::string_view title, const WindowGeometry &geometry) override;
    bool startEngine(const EngineProject &project) override;
    void registerService(std::string_view name) override;
    bool embedView() override;
    void setExitOnClose(bool exitOnClose) override;
    int runMessageLoop() override;
    void destroyWindow() override;

    MainWindow *Window() const { return m_window.get(); }

private:
    Engine &m_engine;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace host::win32

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/arguments.h"

namespace host {

// Position and size of a top-level window.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowGeometry &, const WindowGeometry &) = default;
};

// The start data handed to the UI engine. Every path is absolute, built on the program's own folder, so the program
// finds its library and assets whatever the working directory is.
struct EngineProject {
    std::filesystem::path dataFolder;         // <program folder>/data
    std::filesystem::path assetsFolder;       // <data>/assets
    std::filesystem::path applicationLibrary; // <data>/app, without the platform's file prefix and suffix
    std::string entryPoint;                   // exported entry to call; empty: the library's default entry
    std::vector<std::string> entryArguments;  // UTF-8, the program name left out
};

// What the host needs of the system it runs on. The start-up flow (host_program.h) calls these in a fixed order and
// owns every decision; an implementation only carries each step out. Every call comes from the main thread.
class Platform {
public:
    virtual ~Platform() = default;

    // Console: attach to the parent process's console; when that fails and a debugger is present, open a console
    // of the program's own with standard output and error routed to it.
    virtual bool attachParentConsole() = 0;
    virtual bool debuggerPresent() = 0;
    virtual void openDebugConsole() = 0;

    // Single-threaded COM apartment for the UI thread; no-ops where there is no COM. A failed start is not examined.
    virtual void initComApartment() = 0;
    virtual void endComApartment() = 0;

    // The folder of the running program file itself (never the working directory).
    virtual std::filesystem::path executableDir() = 0;
    // The process command line split into arguments, the program name first; nullopt when it cannot be split.
    virtual std::optional<std::vector<NativeArgument>> commandLine() = 0;

    // DPI of the monitor nearest the point (96-DPI units); 96 means no scaling.
    virtual double monitorDpi(int x, int y) = 0;

    // The main window, already scaled: false when it cannot be created.
    virtual bool createWindow(std::string_view title, const WindowGeometry &geometry) = 0;
    // Starts the UI engine with the project (loads the application library): false when it cannot be started.
    virtual bool startEngine(const EngineProject &project) = 0;
    // Registers one service with the engine under its registration name; called once per service, in order.
    virtual void registerService(std::string_view name) = 0;
    // Builds the engine's view and embeds it as the window's only content: false when no view can be made.
    virtual bool embedView() = 0;

    // Whether closing the main window ends the message loop.
    virtual void setExitOnClose(bool exitOnClose) = 0;
    // Runs the message loop until it is ended; gives back the exit code it was ended with.
    virtual int runMessageLoop() = 0;
    // Releases the view, the engine and the window; safe after any failure above and when nothing was created.
    virtual void destroyWindow() = 0;
};

} // namespace host

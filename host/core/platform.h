#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Position and size of a top-level window.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowGeometry &, const WindowGeometry &) = default;
};

// The start data handed to the UI engine, in the order the engine takes it. The three paths are relative: the data
// folder's name joined with the file or folder name. The engine's embedding resolves them against the program's own
// folder, never the working directory, so the program finds its library and assets wherever it is started from.
struct EngineProject {
    std::filesystem::path assetsFolder;       // data/assets
    std::filesystem::path icuDataFile;        // data/icudtl.dat: locale data, for an engine that brings its own ICU
    std::filesystem::path applicationLibrary; // data/app.so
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

    // Every argument of the process command line after the program name, in order and in UTF-8; an argument that
    // cannot be converted is an empty text, and a command line that cannot be split gives none.
    virtual std::vector<std::string> collectArguments() = 0;

    // Makes the main window object, which keeps its own copy of the project; no window, engine or view yet.
    virtual void createMainWindow(const EngineProject &project) = 0;
    // Opens the main window with the title at the origin and size given in 96-DPI units, which it scales by the DPI
    // of the monitor nearest the origin. Its creation starts the engine with the window's project, registers the
    // linked plug-ins in their order (RegisterLinkedPlugins) and embeds the engine's view as the window's only
    // content. False when the window, the engine or its view cannot be made.
    virtual bool openMainWindow(std::string_view title, const WindowGeometry &geometry) = 0;

    // Whether closing the main window ends the message loop.
    virtual void setExitOnClose(bool exitOnClose) = 0;
    // Runs the message loop until it is ended; gives back the exit code it was ended with.
    virtual int runMessageLoop() = 0;
    // Destroys the main window object with its view, engine and window; safe after any failure and when none exists.
    virtual void destroyMainWindow() = 0;
};

} // namespace host

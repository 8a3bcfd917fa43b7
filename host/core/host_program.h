#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "host/core/platform.h"

namespace host {

inline constexpr std::string_view kWindowTitle = "VARNELL";
// Origin and size of the main window in 96-DPI units.
inline constexpr WindowGeometry kWindowGeometry{10, 10, 1280, 720};
// Folder beside the program holding the application library and its assets.
inline constexpr std::string_view kDataFolderName = "data";

// Registration names of the plug-ins (the services the host hands to the application), in registration order.
inline constexpr std::array<std::string_view, 11> kLinkedServices{
    "connectivity",       // network connectivity
    "window_control",     // desktop window control
    "system_colours",     // system (dynamic) colours
    "file_saver",         // file saving
    "file_selector",      // file selection
    "phone_verification", // phone-number verification
    "core",               // the core service the verification builds on; does nothing of its own
    "utilities",          // utilities
    "printing",           // printing
    "sharing",            // sharing
    "url_launcher",       // URL launching
};

// The geometry scaled by dpi / 96, each value cut towards zero (1280 at 110 DPI is 1466, not 1467).
WindowGeometry scaleForDpi(const WindowGeometry &geometry, double dpi);

// The start data for the data folder of that name: its assets folder, ICU data file and application library, each
// the folder's name joined with its own by the system's separator (data\app.so on Windows); the entry point and its
// arguments are left empty.
EngineProject makeEngineProject(std::string_view dataFolderName);

// Hands every plug-in of kLinkedServices, in order, to registerPlugin. The main window calls it once its engine runs.
void RegisterLinkedPlugins(const std::function<void(std::string_view name)> &registerPlugin);

// The program's whole run: console, COM, start data and arguments, main window (engine, plug-ins, view), message
// loop. Returns 1 when the window, the engine or its view cannot be made (COM is then left as it is, and the window
// object is destroyed), otherwise the exit code the message loop ended with: 0 when the main window was closed.
int runHost(Platform &platform);

} // namespace host

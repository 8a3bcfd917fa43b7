#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>

#include "host/core/platform.h"

namespace host::win32 {

// The UI engine's view controller as the main window uses it: the engine and its view, made together from the
// start data and released together.
class EngineView {
public:
    virtual ~EngineView() = default;

    // The view's own window, which the main window embeds as its only child; null when the engine made no view.
    virtual HWND NativeWindow() const = 0;
    // Registers one of the host's services with the engine under its registration name.
    virtual void RegisterPlugin(std::string_view name) = 0;
    // Offers a message of the top-level window to the engine and its plug-ins first; a value means they answered it.
    virtual std::optional<LRESULT> HandleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
    // The installed fonts changed: the engine drops its font cache and reloads the system's fonts.
    virtual void ReloadSystemFonts() = 0;
};

// The UI engine's Windows embedding.
class Engine {
public:
    virtual ~Engine() = default;

    // Starts the engine from the project and builds its view at the client size; null when the engine cannot start.
    virtual std::unique_ptr<EngineView> CreateView(int width, int height, const EngineProject &project) = 0;
    // Standard output and error were reopened on a new console: the engine points its own streams there too.
    virtual void ResyncOutputStreams() = 0;
};

// The embedding this program is linked with.
std::unique_ptr<Engine> MakeEngine();

} // namespace host::win32

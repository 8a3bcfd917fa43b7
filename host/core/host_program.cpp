#include "host/core/host_program.h"

namespace host {

namespace {

constexpr double kBaseDpi = 96.0;

} // namespace

WindowGeometry scaleForDpi(const WindowGeometry &geometry, double dpi)
{
    const double factor = dpi / kBaseDpi;
    const auto scale = [factor](int value) { return static_cast<int>(value * factor); };
    return {scale(geometry.x), scale(geometry.y), scale(geometry.width), scale(geometry.height)};
}

EngineProject makeEngineProject(std::string_view dataFolderName)
{
    const std::filesystem::path folder(dataFolderName);
    EngineProject project;
    project.assetsFolder = folder / "assets";
    project.icuDataFile = folder / "icudtl.dat";
    project.applicationLibrary = folder / "app.so";
    return project;
}

void RegisterLinkedPlugins(const std::function<void(std::string_view name)> &registerPlugin)
{
    for (const std::string_view name : kLinkedServices)
        registerPlugin(name);
}

int runHost(Platform &platform)
{
    if (!platform.attachParentConsole() && platform.debuggerPresent())
        platform.openDebugConsole();

    platform.initComApartment();

    EngineProject project = makeEngineProject(kDataFolderName);
    project.entryArguments = platform.collectArguments();

    platform.createMainWindow(project);
    if (!platform.openMainWindow(kWindowTitle, kWindowGeometry)) {
        platform.destroyMainWindow();
        return 1;
    }

    platform.setExitOnClose(true);
    // Closing the main window ends the loop with 0; the application may end it with a code of its own (its
    // headless first-run check does, with 1 on a failure), which the program then exits with.
    const int exitCode = platform.runMessageLoop();
    platform.endComApartment();
    platform.destroyMainWindow();
    return exitCode;
}

} // namespace host

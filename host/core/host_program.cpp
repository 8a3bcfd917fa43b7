#include "host/core/host_program.h"

namespace host {

namespace {

constexpr double kBaseDpi = 96.0;

bool openMainWindow(Platform &platform, const EngineProject &project, const WindowGeometry &geometry)
{
    if (!platform.createWindow(kWindowTitle, geometry))
        return false;
    if (!platform.startEngine(project))
        return false;
    RegisterLinkedPlugins(platform);
    return platform.embedView();
}

} // namespace

WindowGeometry scaleForDpi(const WindowGeometry &geometry, double dpi)
{
    const double factor = dpi / kBaseDpi;
    const auto scale = [factor](int value) { return static_cast<int>(value * factor); };
    return {scale(geometry.x), scale(geometry.y), scale(geometry.width), scale(geometry.height)};
}

EngineProject makeEngineProject(const std::filesystem::path &executableDir)
{
    EngineProject project;
    project.dataFolder = executableDir / kDataFolderName;
    project.assetsFolder = project.dataFolder / "assets";
    project.applicationLibrary = project.dataFolder / "app";
    return project;
}

void RegisterLinkedPlugins(Platform &platform)
{
    for (const std::string_view name : kLinkedServices)
        platform.registerService(name);
}

int runHost(Platform &platform)
{
    if (!platform.attachParentConsole() && platform.debuggerPresent())
        platform.openDebugConsole();

    platform.initComApartment();

    EngineProject project = makeEngineProject(platform.executableDir());
    project.entryArguments = CollectArguments(platform.commandLine());

    // The monitor is picked by the unscaled origin, as the window has no DPI of its own before it exists.
    const double dpi = platform.monitorDpi(kWindowGeometry.x, kWindowGeometry.y);
    if (!openMainWindow(platform, project, scaleForDpi(kWindowGeometry, dpi))) {
        platform.destroyWindow();
        return 1;
    }

    platform.setExitOnClose(true);
    const int exitCode = platform.runMessageLoop();
    platform.endComApartment();
    platform.destroyWindow();
    return exitCode;
}

} // namespace host

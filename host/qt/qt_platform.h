#pragma once

#include <memory>
#include <thread>
#include <vector>

#include <QLibrary>
#include <QString>

#include "host/app_entry_abi.h"
#include "host/core/platform.h"
#include "host/qt/main_window.h"
#include "host/qt/service_registry.h"

namespace host {

// The host on Qt: the main window is a top-level widget, the engine is the application library loaded with
// QLibrary, and the view is the root widget its entry builds. A QApplication must exist while it is used.
class QtPlatform final : public Platform {
public:
    // argc/argv: the process's own arguments, program name first. executableDir: the program's own folder, whose
    // data/ holds the application library. factory: builds each service (the host's own by default).
    QtPlatform(int argc, char **argv, QString executableDir, ServiceFactory factory = makeHostService);
    ~QtPlatform() override;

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

    MainWindow *mainWindow() const { return m_window.get(); }

private:
    // DPI of the screen nearest the point, beyond the scaling Qt does itself (96 when Qt does all of it).
    double monitorDpi(int x, int y) const;
    // A path of the start data, which is relative, on the program's own folder.
    QString resolved(const std::filesystem::path &path) const;
    // Loads the application library of the window's project and finds its entry: false when either is missing.
    bool startEngine();
    // Calls the entry and embeds the root widget it builds: false when it builds none.
    bool embedView();

    int m_argc;
    char **m_argv;
    QString m_executableDir;
    ServiceFactory m_factory;
    std::vector<const char *> m_entryArgv;
    QLibrary m_library;
    VarnellAppEntryFunction m_entry = nullptr;
    std::unique_ptr<MainWindow> m_window;
    ServiceRegistry m_services;
    bool m_exitOnClose = false;
    // Fills the font database while the application library loads (see the constructor).
    std::thread m_fontWarmUp;
};

} // namespace host

#include <QApplication>

#include "host/core/host_program.h"
#include "host/qt/qt_platform.h"
#include "toolkit/lazy/keychain_module.h"
#include "toolkit/lazy_module.h"

int main(int argc, char **argv)
{
    // Qt sees only the program name, so options such as -platform or -style reach the application untouched.
    char fallbackName[] = "varnell_desk";
    char *qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);

    // The sign-in token is the first thing the application reads, and its credential store brings D-Bus and the
    // desktop's secret service; their libraries load on a thread of their own while the window and the application
    // library are made. Only now: Qt takes the first thread that uses it for its main thread.
    toolkit::preloadModule(toolkit::keychainModuleName, toolkit::keychainModuleEntry);

    host::QtPlatform platform(argc, argv, QCoreApplication::applicationDirPath());
    return host::runHost(platform);
}

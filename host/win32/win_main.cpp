#include <windows.h>

#include <memory>

#include "host/core/host_program.h"
#include "host/win32/engine.h"
#include "host/win32/win32_platform.h"

// The program's entry, called by the run-time library with the instance and the command line, which the host reads
// itself through GetCommandLineW.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::unique_ptr<host::win32::Engine> engine = host::win32::MakeEngine();
    host::win32::Win32Platform platform(*engine);
    return host::runHost(platform);
}

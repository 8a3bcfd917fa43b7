#include "host/win32/win32_platform.h"

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <ios>
#include <string_view>

namespace host::win32 {

namespace {

std::wstring Utf8ToWide(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// Points a standard stream at the console; when the console's output cannot be opened, the descriptor becomes a copy
// of standard output's so that whatever works for one works for both.
void ReopenOnConsole(FILE *stream, int descriptor)
{
    FILE *reopened = nullptr;
    if (_wfreopen_s(&reopened, L"CONOUT$", L"w", stream) != 0 || reopened == nullptr)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

std::string WideToUtf8(const wchar_t *text)
{
    if (text == nullptr)
        return {};
    // Invalid UTF-16 (an unpaired or reversed surrogate) fails instead of turning into replacement characters, so the
    // application never receives a mangled argument. The length asked for counts the closing zero.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), length, nullptr, nullptr) == 0)
        return {};
    utf8.resize(static_cast<std::size_t>(length) - 1);
    return utf8;
}

std::vector<std::string> CollectArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR *split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr)
        return arguments;
    // The first is the program's own name.
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

void OpenDebugConsole(Engine *engine)
{
    if (!AllocConsole())
        return;
    ReopenOnConsole(stdout, 1);
    ReopenOnConsole(stderr, 2);
    // The C++ streams follow the reopened C streams.
    std::ios::sync_with_stdio();
    if (engine != nullptr)
        engine->ResyncOutputStreams();
}

Win32Platform::Win32Platform(Engine &engine)
    : m_engine(engine)
{}

Win32Platform::~Win32Platform()
{
    destroyMainWindow();
}

bool Win32Platform::attachParentConsole()
{
    return AttachConsole(ATTACH_PARENT_PROCESS) != 0;
}

bool Win32Platform::debuggerPresent()
{
    return IsDebuggerPresent() != 0;
}

void Win32Platform::openDebugConsole()
{
    OpenDebugConsole(&m_engine);
}

void Win32Platform::initComApartment()
{
    // A thread that already has COM keeps it as it is; the engine's plug-ins live with either apartment.
    static_cast<void>(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void Win32Platform::endComApartment()
{
    CoUninitialize();
}

std::vector<std::string> Win32Platform::collectArguments()
{
    return CollectArguments();
}

void Win32Platform::createMainWindow(const EngineProject &project)
{
    destroyMainWindow();
    m_window = std::make_unique<MainWindow>(project, m_engine);
}

bool Win32Platform::openMainWindow(std::string_view title, const WindowGeometry &geometry)
{
    return m_window != nullptr &&
           m_window->Open(Utf8ToWide(title), POINT{geometry.x, geometry.y}, SIZE{geometry.width, geometry.height});
}

void Win32Platform::setExitOnClose(bool exitOnClose)
{
    if (m_window != nullptr)
        m_window->SetExitOnClose(exitOnClose);
}

int Win32Platform::runMessageLoop()
{
    MSG message{};
    // The quit message ends the loop with the exit code given to PostQuitMessage. GetMessageW gives -1 on an error
    // (an invalid window filter, which null is not), which would come back at once on every call: that ends it too.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void Win32Platform::destroyMainWindow()
{
    m_window.reset();
}

} // namespace host::win32

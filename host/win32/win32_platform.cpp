#include "host/win32/win32_platform.h"

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>

#include "host/core/arguments.h"

namespace host::win32 {

namespace {

constexpr double kBaseDpi = 96.0;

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

// GetDpiForMonitor lives in Shcore.dll from Windows 8.1 on; before it every monitor has the system DPI.
double DpiOfMonitor(HMONITOR monitor)
{
    using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    constexpr int kEffectiveDpi = 0;
    if (HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
        const FARPROC address = GetProcAddress(shcore, "GetDpiForMonitor");
        if (address != nullptr) {
            auto function = reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void (*)()>(address));
            UINT dpiX = 0;
            UINT dpiY = 0;
            const HRESULT result = function(monitor, kEffectiveDpi, &dpiX, &dpiY);
            FreeLibrary(shcore);
            if (SUCCEEDED(result) && dpiX > 0)
                return dpiX;
        } else {
            FreeLibrary(shcore);
        }
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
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
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");
    if (text == nullptr)
        return {};
    return host::WideToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text)));
}

std::optional<std::vector<NativeArgument>> ProcessCommandLine()
{
    int count = 0;
    LPWSTR *split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr)
        return std::nullopt;
    std::vector<NativeArgument> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.emplace_back(std::u16string(reinterpret_cast<const char16_t *>(split[i])));
    LocalFree(split);
    return arguments;
}

std::vector<std::string> CollectArguments()
{
    return host::CollectArguments(ProcessCommandLine());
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
    destroyWindow();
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

std::filesystem::path Win32Platform::executableDir()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Cut off: long paths need a larger buffer.
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

std::optional<std::vector<NativeArgument>> Win32Platform::commandLine()
{
    return ProcessCommandLine();
}

double Win32Platform::monitorDpi(int x, int y)
{
    return DpiOfMonitor(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST));
}

bool Win32Platform::createWindow(std::string_view title, const WindowGeometry &geometry)
{
    destroyWindow();
    m_window = std::make_unique<MainWindow>(m_engine);
    return m_window->Open(Utf8ToWide(title), geometry);
}

bool Win32Platform::startEngine(const EngineProject &project)
{
    return m_window != nullptr && m_window->StartEngine(project);
}

void Win32Platform::registerService(std::string_view name)
{
    if (m_window != nullptr)
        m_window->RegisterPlugin(name);
}

bool Win32Platform::embedView()
{
    return m_window != nullptr && m_window->EmbedView();
}

void Win32Platform::setExitOnClose(bool exitOnClose)
{
    if (m_window != nullptr)
        m_window->SetExitOnClose(exitOnClose);
}

int Win32Platform::runMessageLoop()
{
    MSG message{};
    // GetMessageW gives -1 on an error (an invalid window filter, which null is not); only the quit message ends,
    // carrying the exit code given to PostQuitMessage.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void Win32Platform::destroyWindow()
{
    m_window.reset();
}

} // namespace host::win32

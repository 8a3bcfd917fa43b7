#include "host/win32/win32_window.h"

#include "host/core/host_program.h"
#include "host/win32/resources/resource_ids.h"

namespace host::win32 {

namespace {

constexpr double kBaseDpi = 96.0;

// Window objects alive in the process: the constructor counts one in, the destructor one out before it closes the
// window, so the class is dropped only by the close the last object's destructor runs. Touched only from the UI
// thread.
int g_live_windows = 0;

// The process's one registration of the window class, made on first use. Touched only from the UI thread.
class WindowClassRegistry {
public:
    static WindowClassRegistry &Instance()
    {
        static WindowClassRegistry registry;
        return registry;
    }

    // Registers the class unless it is registered; false when it cannot be.
    bool EnsureRegistered()
    {
        if (m_registered)
            return true;
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::WindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(VARNELL_IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = Win32Window::ClassName();
        // A class still registered from before (its unregistration failed while a window of it lived) is this one.
        m_registered = RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        return m_registered;
    }

    void Unregister()
    {
        if (!m_registered)
            return;
        UnregisterClassW(Win32Window::ClassName(), GetModuleHandleW(nullptr));
        m_registered = false;
    }

private:
    bool m_registered = false;
};

// Lets Windows scale the title bar and frame with the monitor's DPI; only Windows 10 1607 and later have it, and the
// per-monitor V2 awareness of the manifest does it on its own where it exists.
void EnableNonClientScaling(HWND window)
{
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr)
        return;
    const FARPROC address = GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (address != nullptr) {
        // GetProcAddress hands every export out as one pointer type; this one has the signature above.
        auto function = reinterpret_cast<EnableNonClientDpiScalingFunction>(reinterpret_cast<void (*)()>(address));
        function(window);
    }
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window()
{
    ++g_live_windows;
}

Win32Window::~Win32Window()
{
    --g_live_windows;
    Close();
}

const wchar_t *Win32Window::ClassName()
{
    return L"VarnellDeskWindow";
}

// GetDpiForMonitor lives in Shcore.dll from Windows 8.1 on; before it every monitor has the system DPI.
double Win32Window::MonitorDpi(HMONITOR monitor)
{
    using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    constexpr int kEffectiveDpi = 0;
    if (HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
        const FARPROC address = GetProcAddress(shcore, "GetDpiForMonitor");
        UINT dpiX = 0;
        UINT dpiY = 0;
        HRESULT result = E_NOTIMPL;
        if (address != nullptr) {
            auto function = reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void (*)()>(address));
            result = function(monitor, kEffectiveDpi, &dpiX, &dpiY);
        }
        FreeLibrary(shcore);
        if (SUCCEEDED(result) && dpiX > 0)
            return dpiX;
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

bool Win32Window::Open(const std::wstring &title, const POINT &origin, const SIZE &size)
{
    Close();
    if (!WindowClassRegistry::Instance().EnsureRegistered())
        return false;
    // The window has no DPI of its own before it exists: the monitor is picked by the unscaled origin.
    const double dpi = MonitorDpi(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST));
    const WindowGeometry scaled = scaleForDpi(
        {static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(size.cx), static_cast<int>(size.cy)},
        dpi);
    // WM_NCCREATE stores the handle in m_window before CreateWindowExW returns.
    const HWND window =
        CreateWindowExW(0, ClassName(), title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, scaled.x, scaled.y,
                        scaled.width, scaled.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    return OnWindowCreated();
}

void Win32Window::Close()
{
    OnWindowDestroyed();
    m_child = nullptr;
    if (m_window != nullptr) {
        const HWND window = m_window;
        m_window = nullptr;
        // Messages of the dying window no longer reach this object, which may be half destroyed.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    // Only the last object's destructor gets here with none left, and its window is gone by now.
    if (g_live_windows == 0)
        WindowClassRegistry::Instance().Unregister();
}

RECT Win32Window::ClientRect() const
{
    RECT rect{};
    if (m_window != nullptr)
        GetClientRect(m_window, &rect);
    return rect;
}

void Win32Window::EmbedChild(HWND child)
{
    m_child = child;
    if (child == nullptr || m_window == nullptr)
        return;
    // A window made as a pop-up only behaves as a child (clipping, coordinates, focus) with the child style.
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    SetWindowLongPtrW(child, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD | WS_VISIBLE);
    SetParent(child, m_window);
    const RECT client = ClientRect();
    MoveWindow(child, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
    SetFocus(child);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        if (self != nullptr)
            self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // The window is going on its own (the user closed it): nothing is left to destroy.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_window = nullptr;
        Close();
        if (m_exitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: take the size Windows suggests for it.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_child != nullptr) {
            const RECT client = ClientRect();
            MoveWindow(m_child, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_child != nullptr)
            SetFocus(m_child);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() {}

} // namespace host::win32

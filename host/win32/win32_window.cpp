#include "host/win32/win32_window.h"

#include "host/win32/resources/resource_ids.h"

namespace host::win32 {

namespace {

// The process's one registration of the window class, shared by the window objects that opened a window. Touched
// only from the UI thread.
class WindowClassRegistry {
public:
    static WindowClassRegistry &Instance()
    {
        static WindowClassRegistry registry;
        return registry;
    }

    // Takes a reference, registering the class for the first one; false when it cannot be registered.
    bool Acquire()
    {
        if (m_references == 0 && !Register())
            return false;
        ++m_references;
        return true;
    }

    // Gives a reference back; the last one unregisters the class. Every window of the class must be gone by then,
    // or Windows keeps the class and the next registration would fail.
    void Release()
    {
        if (m_references == 0)
            return;
        if (--m_references == 0)
            UnregisterClassW(Win32Window::ClassName(), GetModuleHandleW(nullptr));
    }

private:
    static bool Register()
    {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::WindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(VARNELL_IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = Win32Window::ClassName();
        if (RegisterClassW(&windowClass) != 0)
            return true;
        // Left behind by a window that outlived its class's last reference: the class is the same one.
        return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }

    unsigned m_references = 0;
};

// Lets Windows scale the title bar and frame with the monitor's DPI; only Windows 10 1607 and later have it, and the
// per-monitor V2 awareness of the manifest does it on its own where it exists.
void EnableNonClientScaling(HWND window)
{
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr)
        return;
    const FARPROC address = GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (address == nullptr)
        return;
    // GetProcAddress hands every export out as one pointer type; this one has the signature above.
    auto function = reinterpret_cast<EnableNonClientDpiScalingFunction>(reinterpret_cast<void (*)()>(address));
    function(window);
}

} // namespace

Win32Window::Win32Window() = default;

Win32Window::~Win32Window()
{
    Close();
    if (m_holdsClass)
        WindowClassRegistry::Instance().Release();
}

const wchar_t *Win32Window::ClassName()
{
    return L"VarnellDeskWindow";
}

bool Win32Window::Open(const std::wstring &title, const WindowGeometry &geometry)
{
    Close();
    if (!m_holdsClass) {
        if (!WindowClassRegistry::Instance().Acquire())
            return false;
        m_holdsClass = true;
    }
    // WM_NCCREATE stores the handle in m_window before CreateWindowExW returns.
    const HWND window =
        CreateWindowExW(0, ClassName(), title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, geometry.x, geometry.y,
                        geometry.width, geometry.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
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

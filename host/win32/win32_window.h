#pragma once

#include <windows.h>

#include <string>

namespace host::win32 {

// A plain top-level window of the host's own window class, with at most one child window as its content.
//
// The class is registered by the first Open of the process and unregistered when the last window object is
// destroyed (its window is gone by then): a window that the user closes keeps the class for the windows still open
// and for opening again.
class Win32Window {
public:
    Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;
    virtual ~Win32Window();

    // Creates the window with the title at the origin and size given in 96-DPI units, which it scales by the DPI of
    // the monitor nearest the origin (the size is the outer frame's), and shows it; a window opened before is closed
    // first. True when the window exists and OnWindowCreated agreed.
    bool Open(const std::wstring &title, const POINT &origin, const SIZE &size);
    // Destroys the window, if any.
    void Close();
    // Post the quit message when the window is destroyed.
    void SetExitOnClose(bool exitOnClose) { m_exitOnClose = exitOnClose; }

    HWND Handle() const { return m_window; }
    HWND Child() const { return m_child; }
    RECT ClientRect() const;
    // Makes child the window's content: it becomes a child window filling the client area and takes the focus.
    void EmbedChild(HWND child);

    // The class's window procedure: routes each message to the object stored with the window.
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Name of the window class.
    static const wchar_t *ClassName();
    // DPI of the monitor (96 means no scaling): its own where Windows tells it, else the system's.
    static double MonitorDpi(HMONITOR monitor);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // The window exists; false makes Open fail.
    virtual bool OnWindowCreated();
    // The window is being destroyed (by the user or by Close).
    virtual void OnWindowDestroyed();

private:
    bool m_exitOnClose = false;
    HWND m_window = nullptr;
    HWND m_child = nullptr;
};

} // namespace host::win32

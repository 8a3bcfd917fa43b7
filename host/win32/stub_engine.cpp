/*
 * A StubEngine records what the host hands it in a Record that it shares with every view it makes,
 * so the counts and copies outlive each view. CreateView stores the size and project and builds a
 * StubView. The view makes a hidden pop-up of a process-wide window class and stores itself in the
 * window's user data. When a report file is set, the view posts itself kWriteReport, and
 * ViewProcedure turns that back into WriteReport once a message loop runs. WriteReport writes
 * hex-encoded inputs and window geometry, then closes the top-level window.
 */
#include "host/win32/stub_engine.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace host::win32 {

namespace {

// This number is in the application's private message range, so it cannot collide with a system
// message.
constexpr UINT kWriteReport = WM_APP + 1;
constexpr const wchar_t *kViewClassName = L"VarnellStubEngineView";

std::string Hex(const std::string &bytes)
{
    // Each byte becomes two lowercase digits, high nibble first: byte 0xA3 gives "a3", and empty
    // input gives empty text.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        // The cast to unsigned char keeps bytes above 0x7F from shifting as negative values.
        const auto value = static_cast<unsigned char>(byte);
        text.push_back(kDigits[value >> 4]);
        text.push_back(kDigits[value & 0x0F]);
    }
    return text;
}

std::string RectText(const RECT &rect)
{
    // The format is left, top, width, height: {10, 20, 110, 70} gives "10 20 100 50".
    return std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' + std::to_string(rect.right - rect.left) +
           ' ' + std::to_string(rect.bottom - rect.top);
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The view's window class lives as long as the process: every stub view of the process uses it.
bool RegisterViewClass()
{
    // The static initialiser runs once, so the result is cached and a failed registration is not
    // retried.
    static const bool registered = [] {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = ViewProcedure;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        viewClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        viewClass.lpszClassName = kViewClassName;
        // A class that already exists under this name counts as registered.
        return RegisterClassW(&viewClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

class StubView final : public EngineView {
public:
    StubView(StubEngine::Options options, std::shared_ptr<StubEngine::Record> record, int width, int height)
        : m_options(std::move(options))
        , m_record(std::move(record))
    {
        // This is counted even when no window follows, so every view object that is built is
        // counted.
        ++m_record->viewsCreated;
        // Without a window, NativeWindow stays null, which MainWindow treats as the engine making
        // no view.
        if (!m_options.viewExists || !RegisterViewClass())
            return;
        // A hidden pop-up until the host embeds it, as an engine makes its view before it has a parent.
        m_window = CreateWindowExW(0, kViewClassName, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (m_window == nullptr)
            return;
        // The view stores itself in the window's user data so that ViewProcedure can reach this
        // object.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The message is posted rather than sent, so it is handled only once a loop pumps
        // messages, after the host has embedded the view.
        if (!m_options.reportFile.empty())
            PostMessageW(m_window, kWriteReport, 0, 0);
    }

    ~StubView() override
    {
        ++m_record->viewsReleased;
        // The window may already be gone, destroyed along with the parent it was embedded in.
        if (m_window != nullptr && IsWindow(m_window)) {
            // Clearing the user data first means a late kWriteReport no longer reaches this
            // object.
            SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
            DestroyWindow(m_window);
        }
    }

    HWND NativeWindow() const override { return m_window; }

    void RegisterPlugin(std::string_view name) override { m_record->plugins.emplace_back(name); }

    std::optional<LRESULT> HandleTopLevelMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        // Every offered message is recorded, whether or not the view answers it.
        m_record->offeredMessages.push_back(message);
        if (m_options.answeredMessage && *m_options.answeredMessage == message)
            return m_options.answer;
        return std::nullopt;
    }

    void ReloadSystemFonts() override { ++m_record->fontReloads; }

    // Writes what the engine received and where its window stands, then closes the main window as a user would.
    void WriteReport()
    {
        // GA_ROOT gives the main window once the view is embedded, and the view itself while it is
        // unembedded.
        const HWND top = GetAncestor(m_window, GA_ROOT);
        // Binary mode writes the newlines untranslated, and trunc replaces any earlier report.
        std::ofstream out(m_options.reportFile, std::ios::binary | std::ios::trunc);
        for (const std::string &argument : m_record->project.entryArguments)
            out << "argument " << Hex(argument) << '\n';
        const auto path = [&out](const char *key, const std::filesystem::path &value) {
            // u8string writes paths as UTF-8 bytes whatever the code page.
            const std::u8string text = value.u8string();
            out << key << ' ' << Hex(std::string(text.begin(), text.end())) << '\n';
        };
        path("assets", m_record->project.assetsFolder);
        path("icu", m_record->project.icuDataFile);
        path("library", m_record->project.applicationLibrary);
        out << "entry " << Hex(m_record->project.entryPoint) << '\n';
        RECT frame{};
        GetWindowRect(top, &frame);
        out << "window " << RectText(frame) << '\n';
        RECT client{};
        GetClientRect(top, &client);
        out << "client " << RectText(client) << '\n';
        RECT view{};
        GetWindowRect(m_window, &view);
        // MapWindowPoints turns the two corners from screen coordinates into the top window's
        // client coordinates; a view filling that client area reads "0 0 width height".
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT *>(&view), 2);
        out << "view " << RectText(view) << '\n';
        out << "focus " << (GetFocus() == m_window ? "view" : "elsewhere") << '\n';
        for (const std::string &plugin : m_record->plugins)
            out << "plugin " << plugin << '\n';
        // The file is closed before the close request, so it is complete before the program can
        // exit.
        out.close();
        // WM_CLOSE reaches DefWindowProcW, which destroys the window. With exit-on-close set, that
        // ends the message loop.
        PostMessageW(top, WM_CLOSE, 0, 0);
    }

private:
    StubEngine::Options m_options;
    std::shared_ptr<StubEngine::Record> m_record;
    HWND m_window = nullptr;
};

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kWriteReport) {
        // Null user data, cleared by the destructor, means the view is gone and nothing is
        // written.
        if (auto *view = reinterpret_cast<StubView *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            view->WriteReport();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

StubEngine::StubEngine()
    : StubEngine(Options{})
{}

StubEngine::StubEngine(Options options)
    : m_options(std::move(options))
    , m_record(std::make_shared<Record>())
{}

StubEngine::~StubEngine() = default;

StubEngine::Options StubEngine::OptionsFromEnvironment()
{
    Options options;
    if (const wchar_t *mode = _wgetenv(L"VARNELL_STUB_ENGINE")) {
        const std::wstring text(mode);
        // Any value other than these two leaves both true. "no-engine" clears only engineStarts;
        // an unset variable keeps the defaults.
        options.engineStarts = text != L"no-engine";
        options.viewExists = text != L"no-view";
    }
    if (const wchar_t *report = _wgetenv(L"VARNELL_STUB_REPORT"))
        options.reportFile = report;
    return options;
}

std::unique_ptr<EngineView> StubEngine::CreateView(int width, int height, const EngineProject &project)
{
    // Returning null makes the main window's creation fail, and nothing is recorded.
    if (!m_options.engineStarts)
        return nullptr;
    m_record->createdWidth = width;
    m_record->createdHeight = height;
    // The project is copied before the view exists, so the report sees it.
    m_record->project = project;
    // Each view gets its own copy of the options but shares the one record.
    return std::make_unique<StubView>(m_options, m_record, width, height);
}

void StubEngine::ResyncOutputStreams()
{
    // This only counts resyncs; no streams are touched.
    ++m_record->streamResyncs;
}

std::unique_ptr<Engine> MakeEngine()
{
    // The environment is read on each call.
    return std::make_unique<StubEngine>(StubEngine::OptionsFromEnvironment());
}

} // namespace host::win32

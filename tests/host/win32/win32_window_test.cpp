/*
 * Drives Win32Window and MainWindow inside the test process, with StubEngine recording what the
 * window asks of the engine. The Win32Window tests check that the shared window class stays
 * registered while any window object lives and is dropped with the last one, and that Open places
 * the frame where asked. MainWindowTest builds the engine first and the window over it, then opens
 * the window and drains the queue in SetUp, so each test starts with the view embedded. Tests then
 * send messages directly and call Pump, as the loop would, before checking geometry, focus, the
 * engine's records or a posted quit.
 */
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/host_program.h"
#include "host/win32/main_window.h"
#include "host/win32/stub_engine.h"
#include "host/win32/win32_window.h"

namespace {

using host::EngineProject;
using host::win32::MainWindow;
using host::win32::StubEngine;
using host::win32::Win32Window;

bool ClassRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::ClassName(), &info) != 0;
}

RECT FrameOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The child's rectangle in the client coordinates of its parent.
RECT ChildRect(HWND child)
{
    RECT rect = FrameOf(child);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen
    // coordinates (nullptr) into the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// Formats as "left,top widthxheight", for example "40,30 800x600"; comparing text puts both
// rectangles in any failure message.
std::string Text(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           "x" + std::to_string(rect.bottom - rect.top);
}

// Handles whatever the calls above left in the queue (posted size and activation messages), as the loop would.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A quit is dropped and draining goes on; tests that look for the quit use TakeQuitMessage
        // instead.
        if (message.message == WM_QUIT)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Gives the exit code of the first WM_QUIT, dispatching the messages before it, or nullopt if the
// queue runs dry without one.
std::optional<WPARAM> TakeQuitMessage()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return message.wParam;
        DispatchMessageW(&message);
    }
    return std::nullopt;
}

// In 96-DPI units, which the test process keeps unscaled (its system DPI is 96).
constexpr POINT kOrigin{40, 30};
constexpr SIZE kSize{800, 600};

bool OpenAt(host::win32::Win32Window &window, const wchar_t *title)
{
    return window.Open(title, kOrigin, kSize);
}

EngineProject Project()
{
    EngineProject project;
    project.applicationLibrary = "data\\app.so";
    project.entryArguments = {"-v"};
    return project;
}

StubEngine::Options EngineOptions(bool engineStarts, bool viewExists, std::optional<UINT> answeredMessage = {},
                                  LRESULT answer = 0)
{
    StubEngine::Options options;
    options.engineStarts = engineStarts;
    options.viewExists = viewExists;
    options.answeredMessage = answeredMessage;
    options.answer = answer;
    return options;
}

TEST(Win32WindowClass, StaysRegisteredWhileAnyWindowObjectLivesAndIsDroppedWithTheLast)
{
    // Precondition: no Win32Window object may be alive when this starts, or the class would
    // already be registered.
    ASSERT_FALSE(ClassRegistered());
    auto first = std::make_unique<Win32Window>();
    auto second = std::make_unique<Win32Window>();
    ASSERT_TRUE(OpenAt(*first, L"first"));
    ASSERT_TRUE(OpenAt(*second, L"second"));
    EXPECT_TRUE(ClassRegistered());

    // The user closes one window: the other and a new one still have their class.
    DestroyWindow(first->Handle());
    EXPECT_EQ(first->Handle(), nullptr);
    EXPECT_TRUE(ClassRegistered());
    // Live objects count, not open windows: second still exists, so the class must stay.
    first.reset();
    EXPECT_TRUE(ClassRegistered());
    EXPECT_TRUE(IsWindow(second->Handle()));
    Win32Window third;
    EXPECT_TRUE(OpenAt(third, L"third"));

    // Opening again closes the earlier window and keeps the class.
    const HWND earlier = second->Handle();
    ASSERT_TRUE(OpenAt(*second, L"second again"));
    EXPECT_FALSE(IsWindow(earlier));
    EXPECT_TRUE(IsWindow(second->Handle()));

    // third's window is closed but the object lives on, so the class must stay.
    third.Close();
    second.reset();
    EXPECT_TRUE(ClassRegistered()) << "third still lives";
}

TEST(Win32WindowClass, IsUnregisteredWhenTheLastObjectGoesAndRegisteredAgainByTheNextOpen)
{
    {
        Win32Window window;
        ASSERT_TRUE(OpenAt(window, L"one"));
    }
    // The only object was destroyed at the end of the scope.
    EXPECT_FALSE(ClassRegistered());
    Win32Window again;
    EXPECT_TRUE(OpenAt(again, L"again"));
    EXPECT_TRUE(ClassRegistered());
}

TEST(Win32Window, OpensWithItsFrameAtThePositionAndSizeGiven)
{
    Win32Window window;
    ASSERT_TRUE(OpenAt(window, L"frame"));
    const RECT frame = FrameOf(window.Handle());
    EXPECT_EQ(Text(frame), "40,30 800x600");
    // Open is given the frame's size, so the client area must fit inside 800 x 600 once the border
    // and title bar are taken.
    const RECT client = window.ClientRect();
    EXPECT_GT(client.right, 0);
    EXPECT_LE(client.right, 800);
    EXPECT_LE(client.bottom, 600);
}

// A main window over the stand-in engine, opened, with the engine's view embedded.
class MainWindowTest : public testing::Test {
protected:
    // Default engine options unless a derived fixture passes others. Members are built in
    // declaration order, so the engine exists before the window is given it and is destroyed after
    // the window.
    explicit MainWindowTest(StubEngine::Options options = {})
        : engine(std::move(options))
        , window(Project(), engine)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(OpenAt(window, L"main"));
        // Handles the posted size and activation messages before any test reads geometry or focus.
        Pump();
    }

    HWND View() const { return window.View()->NativeWindow(); }

    StubEngine engine;
    MainWindow window;
};

TEST_F(MainWindowTest, OpeningMakesTheViewAtTheClientSizeRegistersThePluginsAndEmbedsItFillingItWithTheFocus)
{
    const RECT client = window.ClientRect();
    EXPECT_EQ(engine.Recorded().viewsCreated, 1);
    EXPECT_EQ(engine.Recorded().createdWidth, client.right);
    EXPECT_EQ(engine.Recorded().createdHeight, client.bottom);
    EXPECT_EQ(engine.Recorded().project.applicationLibrary, Project().applicationLibrary);
    EXPECT_EQ(engine.Recorded().project.entryArguments, Project().entryArguments);
    // Plugins must be registered in the order of host::kLinkedServices.
    EXPECT_EQ(engine.Recorded().plugins,
              std::vector<std::string>(host::kLinkedServices.begin(), host::kLinkedServices.end()));
    EXPECT_EQ(GetParent(View()), window.Handle());
    EXPECT_NE(GetWindowLongPtrW(View(), GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(Text(ChildRect(View())), Text(client));
    EXPECT_EQ(GetFocus(), View());
}

TEST_F(MainWindowTest, AfterEveryResizeTheViewFillsTheClientArea)
{
    // Sizes both above and below the opening 800 x 600, plus 801 x 599, off by one each way.
    const std::vector<SIZE> sizes{{640, 480}, {1200, 900}, {300, 200}, {801, 599}};
    for (const SIZE size : sizes) {
        SetWindowPos(window.Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
        const RECT client = window.ClientRect();
        EXPECT_EQ(Text(ChildRect(View())), Text(client)) << size.cx << "x" << size.cy;
    }
}

TEST_F(MainWindowTest, ADpiChangeTakesTheSuggestedRectangleAndTheViewStillFillsIt)
{
    // The opening frame scaled by 144/96 = 1.5: 40,30 with 800 x 600 becomes 60,45 with 1200 x
    // 900.
    RECT suggested{60, 45, 60 + 1200, 45 + 900};
    // wParam carries the new DPI in both words, and lParam points to the frame the system
    // suggests.
    SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(Text(FrameOf(window.Handle())), Text(suggested));
    EXPECT_EQ(Text(ChildRect(View())), Text(window.ClientRect()));
}

TEST_F(MainWindowTest, ActivationHandsTheFocusToTheView)
{
    // The focus is moved to the frame first, so the check after WM_ACTIVATE proves the message
    // moved it.
    SetFocus(window.Handle());
    ASSERT_NE(GetFocus(), View());
    SendMessageW(window.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), View());
}

TEST_F(MainWindowTest, AFontChangeMakesTheEngineReloadItsFonts)
{
    SendMessageW(window.Handle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(engine.Recorded().fontReloads, 1);
}

TEST_F(MainWindowTest, ClosedByTheUserItReleasesTheEngineAndWithExitOnCloseEndsTheLoopWithZero)
{
    window.SetExitOnClose(true);
    // Sent synchronously, so the handle, view and engine release can be checked right away; with
    // exit-on-close a WM_QUIT carrying 0 is left in the queue.
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(window.View(), nullptr);
    EXPECT_EQ(engine.Recorded().viewsReleased, 1);
    EXPECT_EQ(TakeQuitMessage(), std::optional<WPARAM>(0));
}

TEST_F(MainWindowTest, ClosedWithoutExitOnCloseTheLoopGoesOn)
{
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(engine.Recorded().viewsReleased, 1);
    EXPECT_EQ(TakeQuitMessage(), std::nullopt);
}

constexpr UINT kEngineMessage = WM_APP + 7;
constexpr UINT kOtherMessage = WM_APP + 8;

class MainWindowOverAnsweringEngine : public MainWindowTest {
protected:
    // The engine answers kEngineMessage with 1234 and declines everything else.
    MainWindowOverAnsweringEngine()
        : MainWindowTest(EngineOptions(true, true, kEngineMessage, 1234))
    {}
};

TEST_F(MainWindowOverAnsweringEngine, MessagesGoToTheEngineFirstAndItsAnswerStands)
{
    // The engine's answer is returned as is; the declined message comes back as 0, yet both appear
    // among the offered messages.
    EXPECT_EQ(SendMessageW(window.Handle(), kEngineMessage, 0, 0), 1234);
    EXPECT_EQ(SendMessageW(window.Handle(), kOtherMessage, 0, 0), 0);
    const std::vector<UINT> &offered = engine.Recorded().offeredMessages;
    EXPECT_NE(std::find(offered.begin(), offered.end(), kEngineMessage), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), kOtherMessage), offered.end());
}

TEST(MainWindowWithoutView, AnEngineThatDoesNotStartOrMakesNoViewFailsTheOpeningBeforeAnyPlugin)
{
    // false makes an engine that does not start; true makes one that starts but creates no view.
    for (const bool engineStarts : {false, true}) {
        SCOPED_TRACE(engineStarts ? "no view" : "no engine");
        StubEngine engine(EngineOptions(engineStarts, false));
        MainWindow window(Project(), engine);

        EXPECT_FALSE(OpenAt(window, L"main"));
        // A failed opening must stop before registering any plugin.
        EXPECT_TRUE(engine.Recorded().plugins.empty());
        EXPECT_EQ(window.Child(), nullptr);
    }
}

TEST(MainWindowWithoutView, AFontChangeWithoutAViewReloadsNothingAndTheWindowStillAnswers)
{
    StubEngine engine(EngineOptions(false, false));
    MainWindow window(Project(), engine);
    ASSERT_FALSE(OpenAt(window, L"main"));
    // The frame window outlives the failed opening, so it must still handle a font change and a
    // close without a view.
    ASSERT_NE(window.Handle(), nullptr);
    ASSERT_EQ(window.View(), nullptr);

    SendMessageW(window.Handle(), WM_FONTCHANGE, 0, 0);

    EXPECT_EQ(engine.Recorded().fontReloads, 0);
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.Handle(), nullptr);
}

} // namespace

/*
 * Tests the host's platform-free core. host::runHost drives a host::Platform, and FakePlatform
 * logs each call by name in calls, answers from its public settings and keeps what it is handed.
 * The tests can therefore compare the exact call order and the project, title and geometry given
 * to the window. Further tests check the order of plugin registration, scaleForDpi's cut towards
 * zero, the UTF-8 check in nativeToUtf8, and CollectArguments dropping the program name.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/arguments.h"
#include "host/core/host_program.h"

namespace {

using host::EngineProject;
using host::WindowGeometry;

// A platform that writes down every call and answers from its settings.
class FakePlatform final : public host::Platform {
public:
    // Settings that steer the fake's answers; the defaults give a run where every step succeeds.
    bool consoleAttaches = true;
    bool underDebugger = false;
    bool windowOpens = true;
    int loopExitCode = 0;
    // The arguments handed back as already collected: an option and one two-byte UTF-8 letter.
    std::vector<std::string> arguments{"-v", "\xC3\xA9"};

    // Every call in the order runHost made it, including the answering ones.
    std::vector<std::string> calls;
    EngineProject project;
    std::string windowTitle;
    WindowGeometry windowGeometry;

    bool attachParentConsole() override { return record("attachParentConsole", consoleAttaches); }
    bool debuggerPresent() override { return record("debuggerPresent", underDebugger); }
    void openDebugConsole() override { calls.emplace_back("openDebugConsole"); }
    void initComApartment() override { calls.emplace_back("initComApartment"); }
    void endComApartment() override { calls.emplace_back("endComApartment"); }
    std::vector<std::string> collectArguments() override
    {
        calls.emplace_back("collectArguments");
        return arguments;
    }
    void createMainWindow(const EngineProject &created) override
    {
        calls.emplace_back("createMainWindow");
        project = created;
    }
    // Title and geometry are stored before the answer, so they are kept even when windowOpens is
    // false.
    bool openMainWindow(std::string_view title, const WindowGeometry &geometry) override
    {
        windowTitle = title;
        windowGeometry = geometry;
        return record("openMainWindow", windowOpens);
    }
    void setExitOnClose(bool exitOnClose) override
    {
        // The flag is part of the logged name, so the sequence shows which value was passed.
        calls.push_back(exitOnClose ? "setExitOnClose true" : "setExitOnClose false");
    }
    int runMessageLoop() override
    {
        calls.emplace_back("runMessageLoop");
        return loopExitCode;
    }
    void destroyMainWindow() override { calls.emplace_back("destroyMainWindow"); }

private:
    // Logs the call, then returns the configured answer unchanged.
    bool record(const char *call, bool answer)
    {
        calls.emplace_back(call);
        return answer;
    }
};

// The calls made before the window outcome when the parent console attaches, which is the default.
// With no parent console, debuggerPresent follows attachParentConsole.
const std::vector<std::string> kStartCalls{"attachParentConsole", "initComApartment", "collectArguments",
                                           "createMainWindow", "openMainWindow"};

// The vector `after` is taken by value and appended to a copy of kStartCalls.
std::vector<std::string> startCallsThen(std::vector<std::string> after)
{
    std::vector<std::string> calls = kStartCalls;
    calls.insert(calls.end(), after.begin(), after.end());
    return calls;
}

TEST(HostRun, GivenTheWindowOpensWhenItClosesThenComEndsBeforeTheWindowGoesAndTheExitCodeIsZero)
{
    FakePlatform platform;

    EXPECT_EQ(host::runHost(platform), 0);

    EXPECT_EQ(platform.calls,
              startCallsThen({"setExitOnClose true", "runMessageLoop", "endComApartment", "destroyMainWindow"}));
    EXPECT_EQ(platform.windowTitle, "VARNELL");
    // In 96-DPI units: the window scales them by its monitor's DPI.
    EXPECT_EQ(platform.windowGeometry, (WindowGeometry{10, 10, 1280, 720}));
}

// The loop's exit code passes through unchanged: 3 in gives 3 out, and the window is still
// destroyed last.
TEST(HostRun, GivenTheApplicationEndsTheLoopWithACodeThenTheProgramExitsWithIt)
{
    FakePlatform platform;
    platform.loopExitCode = 3;

    EXPECT_EQ(host::runHost(platform), 3);
    EXPECT_EQ(platform.calls.back(), "destroyMainWindow");
}

// When openMainWindow fails, runHost skips setExitOnClose, the loop and endComApartment but still
// destroys the window.
TEST(HostRun, GivenTheWindowEngineOrViewCannotBeMadeThenExitCodeIsOneBeforeTheLoopWithoutEndingCom)
{
    FakePlatform platform;
    platform.windowOpens = false;

    EXPECT_EQ(host::runHost(platform), 1);
    EXPECT_EQ(platform.calls, startCallsThen({"destroyMainWindow"}));
}

// Only the pair "no parent console" plus "debugger present" opens a debug console. debuggerPresent
// is asked only when attaching fails.
TEST(HostRun, OpensADebugConsoleOnlyWhenNoParentConsoleAttachesUnderADebugger)
{
    struct Case {
        bool attaches;
        bool debugger;
        std::vector<std::string> consoleCalls;
    };
    const Case cases[] = {
        {true, true, {"attachParentConsole"}},
        {true, false, {"attachParentConsole"}},
        {false, false, {"attachParentConsole", "debuggerPresent"}},
        {false, true, {"attachParentConsole", "debuggerPresent", "openDebugConsole"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "attaches " << c.attaches << ", debugger " << c.debugger);
        FakePlatform platform;
        platform.consoleAttaches = c.attaches;
        platform.underDebugger = c.debugger;

        host::runHost(platform);

        // Everything before initComApartment is console handling. If it were absent, find returns
        // end and the whole log is compared.
        const auto com = std::find(platform.calls.begin(), platform.calls.end(), "initComApartment");
        EXPECT_EQ(std::vector<std::string>(platform.calls.begin(), com), c.consoleCalls);
    }
}

// The paths stay relative ("data/…"), the entry point is empty, and the entry arguments are
// exactly what collectArguments returned.
TEST(HostRun, TheWindowGetsTheStartDataOfTheDataFolderWithTheArgumentsAfterTheProgramName)
{
    FakePlatform platform;

    host::runHost(platform);

    EXPECT_EQ(platform.project.assetsFolder, std::filesystem::path("data") / "assets");
    EXPECT_EQ(platform.project.icuDataFile, std::filesystem::path("data") / "icudtl.dat");
    EXPECT_EQ(platform.project.applicationLibrary, std::filesystem::path("data") / "app.so");
    EXPECT_FALSE(platform.project.applicationLibrary.is_absolute());
    EXPECT_TRUE(platform.project.entryPoint.empty());
    EXPECT_EQ(platform.project.entryArguments, (std::vector<std::string>{"-v", "\xC3\xA9"}));
}

// Each plugin name arrives once, in this fixed order.
TEST(HostPlugins, AreHandedOverOnceEachInTheirFixedOrder)
{
    std::vector<std::string> registered;

    host::RegisterLinkedPlugins([&registered](std::string_view name) { registered.emplace_back(name); });

    EXPECT_EQ(registered, (std::vector<std::string>{"connectivity", "window_control", "system_colours", "file_saver",
                                                    "file_selector", "phone_verification", "core", "utilities",
                                                    "printing", "sharing", "url_launcher"}));
}

struct DpiCase {
    double dpi;
    WindowGeometry expected;
};

class HostWindowDpi : public testing::TestWithParam<DpiCase> {};

// At 96 DPI the base geometry comes back unchanged, and other DPIs scale each field by dpi / 96.
TEST_P(HostWindowDpi, ScalesOriginAndSizeByTheMonitorDpiCutTowardsZero)
{
    EXPECT_EQ(host::scaleForDpi(host::kWindowGeometry, GetParam().dpi), GetParam().expected);
}

// For example, at 100 DPI 1280 × 100 / 96 = 1333.33 gives 1333 and 10 × 100 / 96 = 10.42 gives 10.
// At 72 DPI, 1280 × 0.75 gives exactly 960.
INSTANTIATE_TEST_SUITE_P(Table, HostWindowDpi,
                         testing::Values(DpiCase{96, {10, 10, 1280, 720}}, DpiCase{120, {12, 12, 1600, 900}},
                                         DpiCase{144, {15, 15, 1920, 1080}}, DpiCase{168, {17, 17, 2240, 1260}},
                                         DpiCase{192, {20, 20, 2560, 1440}}, DpiCase{72, {7, 7, 960, 540}},
                                         // 1466.67 and 11.46: cut, not rounded.
                                         DpiCase{110, {11, 11, 1466, 825}}, DpiCase{100, {10, 10, 1333, 750}}));

// Valid UTF-8 comes back byte for byte. Any invalid sequence empties the whole string rather than
// dropping bytes, so "caf\xE9" gives "", not "caf".
TEST(HostArguments, ArgvBytesPassWhenValidUtf8AndBecomeEmptyOtherwise)
{
    struct Case {
        const char *name;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "-platform", "-platform"},
        {"two-byte letter", "\xC3\xA9", "\xC3\xA9"},
        {"four-byte emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"latin-1 byte", "caf\xE9", ""},
        {"cut-off sequence", "\xC3", ""},
        {"stray continuation byte", "\x80", ""},
        {"overlong slash", "\xC0\xAF", ""},
        {"overlong three-byte", "\xE0\x80\xAF", ""},
        {"encoded surrogate", "\xED\xA0\x80", ""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", ""},
        {"invalid lead byte", "\xFF", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::nativeToUtf8(c.bytes), c.utf8);
    }
}

// An invalid argument becomes "" but keeps its slot, so later arguments do not shift.
TEST(HostArguments, CollectArgumentsDropsTheProgramNameAndKeepsEveryOtherArgumentInItsPlace)
{
    struct Case {
        const char *name;
        std::vector<const char *> argv; // argv[argc] is null, as the system hands it over
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"no arguments at all", {nullptr}, {}},
        {"program name only", {"./varnell_desk", nullptr}, {}},
        {"option and letter", {"./varnell_desk", "-x", "\xC3\xA9", nullptr}, {"-x", "\xC3\xA9"}},
        {"invalid one in the middle", {"./varnell_desk", "a", "\xFF", "b", nullptr}, {"a", "", "b"}},
        {"empty one kept", {"./varnell_desk", "", "z", nullptr}, {"", "z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // argc is the vector size minus its trailing null, so argv[argc] is null as the system
        // would hand it. In the first case argc is 0.
        EXPECT_EQ(host::CollectArguments(static_cast<int>(c.argv.size()) - 1, c.argv.data()), c.arguments);
    }
}

} // namespace

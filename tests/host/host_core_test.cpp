#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/host_program.h"

namespace {

using host::EngineProject;
using host::NativeArgument;
using host::WindowGeometry;

// A platform that writes down every call and answers from its settings.
class FakePlatform final : public host::Platform {
public:
    bool consoleAttaches = true;
    bool underDebugger = false;
    double dpi = 96.0;
    bool windowCreates = true;
    bool engineStarts = true;
    bool viewEmbeds = true;
    int loopExitCode = 0;
    std::optional<std::vector<NativeArgument>> arguments = std::vector<NativeArgument>{std::string("varnell_desk")};

    std::vector<std::string> calls;
    WindowGeometry windowGeometry;
    std::string windowTitle;
    EngineProject project;
    std::vector<std::string> services;

    bool attachParentConsole() override { return record("attachParentConsole", consoleAttaches); }
    bool debuggerPresent() override { return record("debuggerPresent", underDebugger); }
    void openDebugConsole() override { calls.emplace_back("openDebugConsole"); }
    void initComApartment() override { calls.emplace_back("initComApartment"); }
    void endComApartment() override { calls.emplace_back("endComApartment"); }
    std::filesystem::path executableDir() override
    {
        calls.emplace_back("executableDir");
        return "/opt/varnell";
    }
    std::optional<std::vector<NativeArgument>> commandLine() override
    {
        calls.emplace_back("commandLine");
        return arguments;
    }
    double monitorDpi(int x, int y) override
    {
        calls.push_back("monitorDpi " + std::to_string(x) + "," + std::to_string(y));
        return dpi;
    }
    bool createWindow(std::string_view title, const WindowGeometry &geometry) override
    {
        windowTitle = title;
        windowGeometry = geometry;
        return record("createWindow", windowCreates);
    }
    bool startEngine(const EngineProject &started) override
    {
        project = started;
        return record("startEngine", engineStarts);
    }
    void registerService(std::string_view name) override
    {
        calls.emplace_back("registerService");
        services.emplace_back(name);
    }
    bool embedView() override { return record("embedView", viewEmbeds); }
    void setExitOnClose(bool exitOnClose) override
    {
        calls.push_back(exitOnClose ? "setExitOnClose true" : "setExitOnClose false");
    }
    int runMessageLoop() override
    {
        calls.emplace_back("runMessageLoop");
        return loopExitCode;
    }
    void destroyWindow() override { calls.emplace_back("destroyWindow"); }

private:
    bool record(const char *call, bool answer)
    {
        calls.emplace_back(call);
        return answer;
    }
};

std::vector<std::string> withServiceCalls(std::vector<std::string> before, std::vector<std::string> after)
{
    before.insert(before.end(), host::kLinkedServices.size(), "registerService");
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

const std::vector<std::string> kStartCalls{"attachParentConsole", "initComApartment", "executableDir", "commandLine",
                                           "monitorDpi 10,10",    "createWindow",     "startEngine"};

TEST(HostRun, GivenEverythingStartsWhenTheWindowClosesThenComEndsBeforeTheWindowGoesAndTheExitCodeIsZero)
{
    FakePlatform platform;

    EXPECT_EQ(host::runHost(platform), 0);

    EXPECT_EQ(platform.calls, withServiceCalls(kStartCalls, {"embedView", "setExitOnClose true", "runMessageLoop",
                                                             "endComApartment", "destroyWindow"}));
    EXPECT_EQ(platform.windowTitle, "VARNELL");
    EXPECT_EQ(platform.windowGeometry, (WindowGeometry{10, 10, 1280, 720}));
}

TEST(HostRun, GivenTheApplicationEndsTheLoopWithACodeThenTheProgramExitsWithIt)
{
    FakePlatform platform;
    platform.loopExitCode = 3;

    EXPECT_EQ(host::runHost(platform), 3);
    EXPECT_EQ(platform.calls.back(), "destroyWindow");
}

TEST(HostRun, RegistersTheElevenServicesInTheirFixedOrder)
{
    FakePlatform platform;

    host::runHost(platform);

    EXPECT_EQ(platform.services, (std::vector<std::string>{"connectivity", "window_control", "system_colours",
                                                           "file_saver", "file_selector", "phone_verification", "core",
                                                           "utilities", "printing", "sharing", "url_launcher"}));
}

// Each failure ends with 1 before the loop, destroys the window and leaves COM as it is.
TEST(HostRun, GivenTheWindowEngineOrViewCannotBeMadeThenExitCodeIsOneWithoutEndingCom)
{
    struct Case {
        const char *name;
        bool window;
        bool engine;
        bool view;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> untilWindow(kStartCalls.begin(), kStartCalls.end() - 1);
    std::vector<std::string> windowFails = untilWindow;
    windowFails.emplace_back("destroyWindow");
    std::vector<std::string> engineFails = kStartCalls;
    engineFails.emplace_back("destroyWindow");
    const Case cases[] = {
        {"window", false, true, true, windowFails},
        {"engine", true, false, true, engineFails},
        {"view", true, true, false, withServiceCalls(kStartCalls, {"embedView", "destroyWindow"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.windowCreates = c.window;
        platform.engineStarts = c.engine;
        platform.viewEmbeds = c.view;

        EXPECT_EQ(host::runHost(platform), 1);
        EXPECT_EQ(platform.calls, c.calls);
    }
}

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

        const auto com = std::find(platform.calls.begin(), platform.calls.end(), "initComApartment");
        EXPECT_EQ(std::vector<std::string>(platform.calls.begin(), com), c.consoleCalls);
    }
}

TEST(HostRun, HandsTheEngineTheDataFolderBesideTheProgramAndTheArgumentsAfterItsName)
{
    FakePlatform platform;
    platform.arguments = std::vector<NativeArgument>{std::u16string(u"C:\\varnell\\varnell_desk.exe"),
                                                     std::u16string(u"-v"), std::u16string(u"\u00e9")};

    host::runHost(platform);

    EXPECT_EQ(platform.project.dataFolder, std::filesystem::path("/opt/varnell/data"));
    EXPECT_EQ(platform.project.assetsFolder, std::filesystem::path("/opt/varnell/data/assets"));
    EXPECT_EQ(platform.project.applicationLibrary, std::filesystem::path("/opt/varnell/data/app"));
    EXPECT_TRUE(platform.project.entryPoint.empty());
    EXPECT_EQ(platform.project.entryArguments, (std::vector<std::string>{"-v", "\xC3\xA9"}));
}

TEST(HostRun, GivenTheCommandLineCannotBeSplitThenTheApplicationGetsNoArgumentsAndStillStarts)
{
    FakePlatform platform;
    platform.arguments = std::nullopt;

    EXPECT_EQ(host::runHost(platform), 0);
    EXPECT_TRUE(platform.project.entryArguments.empty());
}

struct DpiCase {
    double dpi;
    WindowGeometry expected;
};

class HostWindowDpi : public testing::TestWithParam<DpiCase> {};

TEST_P(HostWindowDpi, ScalesOriginAndSizeByTheMonitorDpiCutTowardsZero)
{
    FakePlatform platform;
    platform.dpi = GetParam().dpi;

    host::runHost(platform);

    EXPECT_EQ(platform.windowGeometry, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HostWindowDpi,
                         testing::Values(DpiCase{96, {10, 10, 1280, 720}}, DpiCase{120, {12, 12, 1600, 900}},
                                         DpiCase{144, {15, 15, 1920, 1080}}, DpiCase{168, {17, 17, 2240, 1260}},
                                         DpiCase{192, {20, 20, 2560, 1440}}, DpiCase{72, {7, 7, 960, 540}},
                                         // 1466.67 and 11.46: cut, not rounded.
                                         DpiCase{110, {11, 11, 1466, 825}}, DpiCase{100, {10, 10, 1333, 750}}));

TEST(HostArguments, WideToUtf8ConvertsValidTextAndGivesEmptyTextForNoneOrInvalidUtf16)
{
    struct Case {
        const char *name;
        std::u16string wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"ascii option", u"--server=http://127.0.0.1:8080", "--server=http://127.0.0.1:8080"},
        {"two-byte letter", u"\u00e9", "\xC3\xA9"},
        {"three-byte sign", u"\u20ac5", "\xE2\x82\xAC\x35"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"noncharacter is still valid", u"\uFFFF", "\xEF\xBF\xBF"},
        {"lone high surrogate at the end", std::u16string(u"a") + char16_t(0xD83D), ""},
        {"lone low surrogate", std::u16string(1, char16_t(0xDE00)) + u"a", ""},
        {"high surrogate before a letter", std::u16string(1, char16_t(0xD83D)) + u"a", ""},
        {"reversed pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::WideToUtf8(std::u16string_view(c.wide)), c.utf8);
        EXPECT_EQ(host::WideToUtf8(c.wide.c_str()), c.utf8);
    }
    EXPECT_EQ(host::WideToUtf8(static_cast<const char16_t *>(nullptr)), "");
}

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

TEST(HostArguments, CollectArgumentsDropsTheProgramNameAndKeepsEveryOtherArgumentInItsPlace)
{
    using Line = std::optional<std::vector<NativeArgument>>;
    const std::u16string loneSurrogate(1, char16_t(0xD800));
    struct Case {
        const char *name;
        Line line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"no split", std::nullopt, {}},
        {"empty split", std::vector<NativeArgument>{}, {}},
        {"program name only", std::vector<NativeArgument>{std::u16string(u"varnell_desk.exe")}, {}},
        {"option and letter (wide)",
         std::vector<NativeArgument>{std::u16string(u"varnell_desk.exe"), std::u16string(u"-x"),
                                     std::u16string(u"\u00e9")},
         {"-x", "\xC3\xA9"}},
        {"invalid one in the middle (wide)",
         std::vector<NativeArgument>{std::u16string(u"varnell_desk.exe"), std::u16string(u"a"), loneSurrogate,
                                     std::u16string(u"b")},
         {"a", "", "b"}},
        {"argv bytes",
         std::vector<NativeArgument>{std::string("./varnell_desk"), std::string("-x"), std::string("\xFF"),
                                     std::string("\xC3\xA9")},
         {"-x", "", "\xC3\xA9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::CollectArguments(c.line), c.arguments);
    }
}

} // namespace

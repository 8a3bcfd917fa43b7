#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The folder of this test program, where the host program is looked for.
std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

std::filesystem::path HostProgram()
{
    return ProgramFolder() / BUILT_HOST;
}

// Lowercase hex of each byte, high nibble first: the bytes C3 A9 give "c3a9". The report's values
// are compared in this form. The unsigned cast keeps bytes of 0x80 and above from indexing kDigits
// with a negative value.
std::string Hex(const std::string &bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text.push_back(kDigits[value >> 4]);
        text.push_back(kDigits[value & 0x0F]);
    }
    return text;
}

// The system DPI that programs started from now on see (Wine and Windows read it when a process starts); the earlier
// value comes back at the end of the scope.
class SystemDpi {
public:
    explicit SystemDpi(DWORD dpi)
    {
        // Opens the key, or creates it if absent. The earlier LogPixels is read before being
        // overwritten, and m_hadValue records whether there was one, so the destructor either
        // restores it or deletes the value.
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &m_key, nullptr);
        DWORD size = sizeof(m_previous);
        m_hadValue = RegQueryValueExW(m_key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE *>(&m_previous),
                                      &size) == ERROR_SUCCESS;
        RegSetValueExW(m_key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dpi), sizeof(dpi));
    }
    // Copying is refused, since two copies would each restore the value and close the same key.
    SystemDpi(const SystemDpi &) = delete;
    SystemDpi &operator=(const SystemDpi &) = delete;
    ~SystemDpi()
    {
        if (m_hadValue)
            RegSetValueExW(m_key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&m_previous),
                           sizeof(m_previous));
        else
            RegDeleteValueW(m_key, L"LogPixels");
        RegCloseKey(m_key);
    }

private:
    HKEY m_key = nullptr;
    DWORD m_previous = 0;
    bool m_hadValue = false;
};

// Outcome of one RunHost. finished is false when the child had to be killed after the timeout.
// arguments and plugins repeat, in report order, the values of the "argument" and "plugin" lines.
struct HostRun {
    DWORD exitCode = 0;
    bool finished = false;
    // Report lines of the stand-in engine by their first word; empty when it wrote none.
    std::multimap<std::string, std::string> report;
    std::vector<std::string> arguments;
    std::vector<std::string> plugins;

    // For a key written more than once, multimap::find may return any of the lines. A missing key
    // and a key written with nothing after it both give empty text.
    std::string Line(const std::string &key) const
    {
        const auto it = report.find(key);
        return it == report.end() ? std::string() : it->second;
    }
};

// Starts the host program with the command-line tail (as CreateProcessW passes it: the program name first) and the
// stand-in engine's mode, and waits for it to end.
HostRun RunHost(const std::wstring &argumentTail, const std::wstring &engineMode = L"")
{
    // Named after this process's id, so separate test processes do not share a report. A file left
    // from an earlier run is removed first, so a child that writes nothing yields an empty report.
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("varnell_host_report_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove(report);
    // Set in this process's environment; CreateProcessW is given no environment block, so the
    // child inherits both variables, and a null value deletes the variable instead of setting an
    // empty one.
    SetEnvironmentVariableW(L"VARNELL_STUB_REPORT", report.wstring().c_str());
    SetEnvironmentVariableW(L"VARNELL_STUB_ENGINE", engineMode.empty() ? nullptr : engineMode.c_str());

    // The program path is quoted so a space in it does not split it; the tail follows as given, so
    // its quoting is what the host program must parse.
    std::wstring commandLine = L"\"" + HostProgram().wstring() + L"\"";
    if (!argumentTail.empty())
        commandLine += L" " + argumentTail;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    HostRun run;
    // commandLine.data() is passed because CreateProcessW may write into its command-line buffer,
    // which rules out a pointer to const text.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "the host program does not start: error " << GetLastError();
        return run;
    }
    // At most 60 seconds. A hung child is killed with exit code 99 and finished stays false, so
    // the tests stop at their ASSERT_TRUE.
    run.finished = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    if (!run.finished)
        TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Cleared so the next run, or another test, does not inherit a stale report path or engine
    // mode.
    SetEnvironmentVariableW(L"VARNELL_STUB_REPORT", nullptr);
    SetEnvironmentVariableW(L"VARNELL_STUB_ENGINE", nullptr);

    std::ifstream in(report, std::ios::binary);
    std::string line;
    // Each line is split at its first space: the text before it is the key and the rest is the
    // value; a line with no space is a key with an empty value.
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        run.report.emplace(key, value);
        if (key == "argument")
            run.arguments.push_back(value);
        else if (key == "plugin")
            run.plugins.push_back(value);
    }
    // Closed first so the stream no longer holds the file when it is removed.
    in.close();
    std::filesystem::remove(report);
    return run;
}

TEST(HostProcess, HandsTheAppItsArgumentsAsUtf8WithoutTheProgramNameAndExitsWithZeroAfterTheWindowCloses)
{
    // A dash option, one non-ASCII letter, a quoted text with a space, an unpaired surrogate (no UTF-8 form) and an
    // empty argument.
    const HostRun run = RunHost(L"-v \u00e9 \"two words\" \xD800x \"\"");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    // Five arguments go in and five values come back, so the program path leading the command line
    // is dropped. é arrives as its UTF-8 bytes C3 A9 and the quoted text as one argument without
    // quotes. The unpaired surrogate has no UTF-8 form and arrives empty, like the empty argument.
    EXPECT_EQ(run.arguments,
              (std::vector<std::string>{Hex("-v"), Hex("\xC3\xA9"), Hex("two words"), Hex(""), Hex("")}));
}

TEST(HostProcess, RegistersTheElevenPluginsInOrderAndStartsTheEngineWithTheDataFolderStartData)
{
    // An empty tail leaves only the quoted program path on the command line.
    const HostRun run = RunHost(L"");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.plugins, (std::vector<std::string>{"connectivity", "window_control", "system_colours", "file_saver",
                                                     "file_selector", "phone_verification", "core", "utilities",
                                                     "printing", "sharing", "url_launcher"}));
    // Relative to the program's folder, which the embedding resolves them against; the default entry point.
    EXPECT_EQ(run.Line("assets"), Hex("data\\assets"));
    EXPECT_EQ(run.Line("icu"), Hex("data\\icudtl.dat"));
    EXPECT_EQ(run.Line("library"), Hex("data\\app.so"));
    // Empty for the default entry point, whether the line carries no value or is absent.
    EXPECT_EQ(run.Line("entry"), "");
}

TEST(HostProcess, GivenTheEngineDoesNotStartOrMakesNoViewThenTheProgramEndsWithOne)
{
    for (const wchar_t *mode : {L"no-engine", L"no-view"}) {
        const HostRun run = RunHost(L"", mode);
        ASSERT_TRUE(run.finished);
        // The path conversion only turns the wide mode into narrow text for the failure message.
        EXPECT_EQ(run.exitCode, 1u) << std::filesystem::path(mode).string();
        EXPECT_TRUE(run.report.empty()) << "the loop never ran";
    }
}

struct DpiCase {
    DWORD dpi;
    const char *window; // left top width height of the frame
};

class HostProcessDpi : public testing::TestWithParam<DpiCase> {};

TEST_P(HostProcessDpi, OpensTheWindowScaledByTheMonitorDpiWithTheViewFillingTheClientArea)
{
    // Must outlive RunHost, since the child reads the DPI when it starts.
    const SystemDpi dpi(GetParam().dpi);
    const HostRun run = RunHost(L"");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.Line("window"), GetParam().window);
    const std::string client = run.Line("client");
    ASSERT_FALSE(client.empty());
    // The view must cover exactly the client area the report gives, and it must hold the focus.
    EXPECT_EQ(run.Line("view"), client);
    EXPECT_EQ(run.Line("focus"), "view");
}

// Each frame is the 96-DPI one scaled by dpi/96. At 120 the factor is 1.25: 1280 x 720 becomes
// 1600 x 900, and the offset 10 becomes 12 (12.5 with the fraction dropped). At 144 the factor is
// 1.5, giving 1920 x 1080 and 15.
INSTANTIATE_TEST_SUITE_P(Table, HostProcessDpi,
                         testing::Values(DpiCase{96, "10 10 1280 720"}, DpiCase{120, "12 12 1600 900"},
                                         DpiCase{144, "15 15 1920 1080"}));

// The string of the version block under the program's first translation.
std::wstring VersionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    // One entry of the Translation value: a language word followed by a code-page word.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT size = 0;
    // A size smaller than one entry means no translation is listed. The marker texts then show in
    // the failed comparison which lookup missed.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &size) ||
        size < sizeof(Translation))
        return L"<no translation>";
    wchar_t path[128]{};
    // The subblock is named by both words as four hex digits each, language first, followed by the
    // string's name.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage, name);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void **>(&value), &size))
        return L"<missing>";
    // value points into block; the returned wstring copies the text while block is still alive.
    return value;
}

TEST(HostResources, TheProgramCarriesItsVersionBlockIconAndPerMonitorDpiManifest)
{
    const std::wstring program = HostProgram().wstring();
    const DWORD blockSize = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(blockSize, 0u);
    std::vector<BYTE> block(blockSize);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, blockSize, block.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(3, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(46, 5));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(3, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(46, 5));
    const std::map<std::wstring, std::wstring> expected{
        {L"FileVersion", L"1.3.5+46"},
        {L"ProductVersion", L"1.3.5+46"},
        {L"CompanyName", L"com.varnell"},
        {L"FileDescription", L"varnell_desk"},
        {L"InternalName", L"varnell_desk"},
        {L"ProductName", L"varnell_desk"},
        {L"OriginalFilename", L"varnell_desk.exe"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(VersionString(block, name.c_str()), value) << std::filesystem::path(name).string();

    // Mapped only for reading resources, so none of the program's code runs.
    HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    // Zero width and height with LR_DEFAULTSIZE ask for the system's default icon size; the result
    // is null if the group is missing.
    auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EXPECT_NE(icon, nullptr) << "icon group 101";
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    // The group's one entry: 128 x 128 (stored as 128 in a byte), 32 bits per pixel.
    const auto *entries = static_cast<const BYTE *>(LockResource(LoadResource(module, group)));
    ASSERT_NE(entries, nullptr);
    // The group header is three words (reserved, type, count), so the count's low byte is at 4.
    // The first entry starts at 6 with its width and height bytes. Its bit-count word sits 6 bytes
    // into the entry, so only its low byte is read.
    EXPECT_EQ(entries[4], 1); // image count
    EXPECT_EQ(entries[6], 128);
    EXPECT_EQ(entries[7], 128);
    EXPECT_EQ(entries[6 + 6], 32);

    // A manifest under ID 1 is the one the loader applies to an executable.
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char *>(LockResource(LoadResource(module, manifest))),
                           SizeofResource(module, manifest));
    // The manifest must declare per-monitor v2 DPI awareness and request no elevation.
    EXPECT_NE(text.find(">PerMonitorV2<"), std::string::npos);
    EXPECT_NE(text.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
    if (icon != nullptr)
        DestroyIcon(icon);
    FreeLibrary(module);
}

} // namespace

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "host/win32/win32_platform.h"

namespace {

TEST(Win32Arguments, WideToUtf8ConvertsValidTextAndGivesEmptyTextForNoneOrInvalidUtf16)
{
    struct Case {
        const char *name;
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"ascii option", L"--server=http://127.0.0.1:8080", "--server=http://127.0.0.1:8080"},
        {"two-byte letter", L"\u00e9", "\xC3\xA9"},
        {"three-byte sign", L"\u20ac5", "\xE2\x82\xAC\x35"},
        {"surrogate pair", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"noncharacter is still valid", L"\uFFFF", "\xEF\xBF\xBF"},
        {"lone high surrogate at the end", std::wstring(L"a") + wchar_t(0xD83D), ""},
        {"lone low surrogate", std::wstring(1, wchar_t(0xDE00)) + L"a", ""},
        {"high surrogate before a letter", std::wstring(1, wchar_t(0xD83D)) + L"a", ""},
        {"reversed pair", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::win32::WideToUtf8(c.wide.c_str()), c.utf8);
    }
    EXPECT_EQ(host::win32::WideToUtf8(nullptr), "");
}

} // namespace

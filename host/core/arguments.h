#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

// One argument of the process command line as the platform splits it: UTF-16 on Windows, the bytes of argv
// elsewhere (UTF-8 on every system the program runs on).
using NativeArgument = std::variant<std::u16string, std::string>;

// The UTF-8 form of a UTF-16 text. Invalid UTF-16 (an unpaired or reversed surrogate) gives an empty text rather than
// one with replacement characters, so the application never receives a mangled argument; a null pointer gives an
// empty text as well. The pointer form stops at the first zero character.
std::string WideToUtf8(const char16_t *text);
std::string WideToUtf8(std::u16string_view text);

// The same rule for argv bytes: valid UTF-8 passes unchanged; overlong forms, surrogates, cut-off sequences, stray
// continuation bytes and code points past U+10FFFF give an empty text.
std::string nativeToUtf8(std::string_view text);

// The arguments for the application's entry point: every argument after the program name, each converted on its
// own and kept in its place (an invalid one becomes an empty text). A command line that could not be split
// (nullopt) gives no arguments.
std::vector<std::string> CollectArguments(const std::optional<std::vector<NativeArgument>> &commandLine);

} // namespace host

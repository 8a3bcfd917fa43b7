#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The UTF-8 form of one argument as the system hands it over in argv (UTF-8 on every system the program runs on
// with argv): valid UTF-8 passes unchanged; overlong forms, surrogates, cut-off sequences, stray continuation bytes
// and code points past U+10FFFF give an empty text, so the application never receives a mangled argument.
std::string nativeToUtf8(std::string_view text);

// The arguments for the application's entry point from argv: every argument after the program name (argv[0]), each
// converted on its own and kept in its place (an invalid one becomes an empty text). Null elements count as empty.
std::vector<std::string> CollectArguments(int argc, const char *const *argv);

} // namespace host

#pragma once

#include "core/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace localserver {

// The text dumpJson(value) gives, byte for byte, written without the library's per-character work: text that is
// valid UTF-8 is copied in runs, only quotes, backslashes and control characters escaped. A record near the size
// limit is written in a fraction of the time, which matters where it is written while other writers wait.
std::string jsonText(const Json &value);
void appendJsonText(std::string &out, const Json &value);
// The length of jsonText(value), found without writing it.
std::size_t jsonTextSize(const Json &value);
// The same of one text (with its quotes).
void appendJsonString(std::string &out, std::string_view text);

} // namespace localserver

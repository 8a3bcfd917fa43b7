#pragma once

#include <nlohmann/json.hpp>

namespace localserver {

// Documents keep the order of their keys as written, so replies read like the stored records.
using Json = nlohmann::ordered_json;

// Text of a JSON value for replies and storage; invalid UTF-8 inside stored text is replaced, never thrown.
inline std::string dumpJson(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace localserver

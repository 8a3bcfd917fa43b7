#pragma once

#include <exception>
#include <optional>

#include "dataModels/core/record_codec.h"
#include "lockedFiles/api_service.h"

namespace reply_record {

// The record in a reply's "data" (a "common/getOne" look-up); nothing when "data" is null (none found) or cannot be
// read as that record.
template <class Record>
std::optional<Record> recordInData(const ApiReply &reply)
{
    const nlohmann::ordered_json &envelope = reply.envelope();
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object())
        return std::nullopt;
    try {
        return records::parseOneAt<Record>(reply.body(), "/data");
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace reply_record

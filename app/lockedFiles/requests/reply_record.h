#pragma once

#include <exception>
#include <optional>

#include <QString>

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

// The "_id" text of the record in a reply's "data" (what a save answers with); empty when there is none.
inline QString idInData(const ApiReply &reply)
{
    const nlohmann::ordered_json &envelope = reply.envelope();
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object())
        return {};
    const nlohmann::ordered_json &data = envelope["data"];
    const auto found = data.find("_id");
    return found != data.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

} // namespace reply_record

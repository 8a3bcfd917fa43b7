#pragma once

#include "dataModels/core/record_io.h"

#include <nlohmann/json.hpp>

// An access level with its page and activity controls. Server model "AccessLevel".
struct AccessControls {
    QString id;
    QString accessName;
    // One entry per menu key, each meant as a flag; kept exactly as sent, whatever it holds.
    nlohmann::ordered_json pageControls;
    // "add_data", "edit_data", "delete_data" (flags) and "notify1", "notify2"; kept exactly as sent.
    nlohmann::ordered_json activityControls;
    qint64 status = 0; // 1 custom, 2 administrator, 3 fixed custom, 0 deleted
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = AccessControls;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("accessName", &R::accessName),
                                   field("pageControls", &R::pageControls, records::ObjectOnly),
                                   field("activityControls", &R::activityControls, records::ObjectOnly),
                                   field("status", &R::status), field("createdAt", &R::createdAt),
                                   field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(AccessControls)
};

namespace access_controls {

// JSON array of access levels → records; throws records::ParseError.
QList<AccessControls> accessControlsFromJson(QByteArrayView json);

} // namespace access_controls

#pragma once

#include "dataModels/core/record_io.h"

// A value entry: a colour, a brand or a finance company, told apart by valueType. Server model "SingleValue".
struct SingleValue {
    QString id;
    QString valueType; // "color", "brand" or "finance"
    QString valueName;
    QString remarks;
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = SingleValue;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("valueType", &R::valueType),
                                   field("valueName", &R::valueName), field("remarks", &R::remarks),
                                   field("profileImage", &R::profileImage), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(SingleValue)
};

namespace single_type {

// JSON array of value entries → records; throws records::ParseError.
QList<SingleValue> singleValueFromJson(QByteArrayView json);

} // namespace single_type

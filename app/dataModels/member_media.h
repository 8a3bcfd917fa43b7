#pragma once

#include "dataModels/core/record_io.h"

// One stored document of a member. Server model "MemberMedia".
struct MemberMedia {
    QString id;
    QString memberId;
    records::DateTimeValue mediaDate;
    QString profileImage; // file name in the media folder "documents"
    QString remarks;
    QString entryType;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = MemberMedia;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberId", &R::memberId), field("mediaDate", &R::mediaDate),
            field("profileImage", &R::profileImage), field("remarks", &R::remarks), field("entryType", &R::entryType),
            field("status", &R::status), field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(MemberMedia)
};

namespace member_media {

// JSON array of member documents → records; throws records::ParseError.
QList<MemberMedia> memberMediaFromJson(QByteArrayView json);

} // namespace member_media

#pragma once

#include "dataModels/core/record_io.h"

// A customer, vendor or barter party. Server model "MemberInfo". Invoices, barter entries, holds and pre-owned units
// nest the same keys under their own class names.
struct MemberInfo {
    QString id;
    QString memberContact; // without the country code
    QString memberType;    // "Customer", "Vendor" or "Barter"
    qint64 status = 0;
    records::DateTimeValue createdAt;
    bool isNotInterested = false; // no messages wanted
    QString memberAdditionalContact;
    QString memberAddress;
    records::DateTimeValue memberAnniversary;
    QString memberBloodGp;
    QString memberCity;
    QString memberCountry;
    records::DateTimeValue memberDob;
    QString memberEmail;
    QString memberGst;
    QString memberMarital;
    QString memberName;
    QString memberOccupation;
    QString memberPassword; // kept by the server; a secret, never shown or logged
    QString memberQuery;
    QString memberState;
    QString profileImage;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = MemberInfo;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberContact", &R::memberContact), field("memberType", &R::memberType),
            field("status", &R::status), field("createdAt", &R::createdAt),
            field("isNotInterested", &R::isNotInterested),
            field("memberAdditionalContact", &R::memberAdditionalContact), field("memberAddress", &R::memberAddress),
            field("memberAnniversary", &R::memberAnniversary), field("memberBloodGp", &R::memberBloodGp),
            field("memberCity", &R::memberCity), field("memberCountry", &R::memberCountry),
            field("memberDob", &R::memberDob), field("memberEmail", &R::memberEmail), field("memberGst", &R::memberGst),
            field("memberMarital", &R::memberMarital), field("memberName", &R::memberName),
            field("memberOccupation", &R::memberOccupation), field("memberPassword", &R::memberPassword),
            field("memberQuery", &R::memberQuery), field("memberState", &R::memberState),
            field("profileImage", &R::profileImage), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(MemberInfo)
};

namespace member_info {

// JSON array of members → records; throws records::ParseError.
QList<MemberInfo> memberInfoFromJson(QByteArrayView json);

} // namespace member_info

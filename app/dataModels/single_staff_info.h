#pragma once

#include "dataModels/access_controls.h"
#include "dataModels/core/record_io.h"

#include <nlohmann/json.hpp>

namespace single_staff_info {

// The staff member's access level, whole.
struct AccessLevel : AccessControls {
    VARNELL_RECORD(AccessLevel)
};

} // namespace single_staff_info

// The signed-in staff member: the keys of a staff login, read from the reply of a single-document request.
struct SingleStaffInfo {
    QString id;
    QString staffName;
    QString staffContact;  // serves as the sign-in name
    QString staffPassword; // kept by the server; a secret, never shown or logged
    QString profileImage;
    single_staff_info::AccessLevel accessLevel;
    nlohmann::ordered_json otp; // any value, kept as sent (null when absent); a secret, never shown or logged
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = SingleStaffInfo;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("staffName", &R::staffName),
                                   field("staffContact", &R::staffContact), field("staffPassword", &R::staffPassword),
                                   field("profileImage", &R::profileImage), field("accessLevel", &R::accessLevel),
                                   field("otp", &R::otp), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(SingleStaffInfo)
};

namespace single_staff_info {

// JSON object of one staff member → the record; throws records::ParseError.
SingleStaffInfo singleStaffInfoFromJson(QByteArrayView json);

} // namespace single_staff_info

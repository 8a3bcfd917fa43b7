#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/staff_info.h"

namespace single_staff_info {

// The staff member's access level, whole: the staff list's access level, under this file's name.
using AccessLevel = staff_info::AccessLevel;

} // namespace single_staff_info

// The signed-in staff member, read from the reply of a single-document request. Equals the staff login StaffInfo
// (same keys, kinds and order; password and otp are secrets there too).
struct SingleStaffInfo : StaffInfo {
    VARNELL_RECORD(SingleStaffInfo)
};

namespace single_staff_info {

// JSON object of one staff member → the record; throws records::ParseError.
SingleStaffInfo singleStaffInfoFromJson(QByteArrayView json);

} // namespace single_staff_info

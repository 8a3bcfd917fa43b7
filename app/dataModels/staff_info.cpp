/*
 * Reads a JSON array of staff members into StaffInfo records, defining the nested AccessLevel
 * record too.
 */
#include "dataModels/staff_info.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(staff_info::AccessLevel)
VARNELL_RECORD_DEFINE(StaffInfo)

QList<StaffInfo> staff_info::staffInfoFromJson(QByteArrayView json)
{
    return records::parseList<StaffInfo>(json);
}

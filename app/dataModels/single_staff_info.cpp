/*
 * Reads one staff member's JSON object into a SingleStaffInfo through the shared record codec.
 */
#include "dataModels/single_staff_info.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(SingleStaffInfo)

SingleStaffInfo single_staff_info::singleStaffInfoFromJson(QByteArrayView json)
{
    return records::parseOne<SingleStaffInfo>(json);
}

/*
 * Defines MemberInfo's JSON reading and writing and parses a JSON array of members.
 */
#include "dataModels/member_info.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(MemberInfo)

QList<MemberInfo> member_info::memberInfoFromJson(QByteArrayView json)
{
    return records::parseList<MemberInfo>(json);
}

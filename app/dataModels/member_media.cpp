/*
 * Defines MemberMedia's JSON reading and writing and parses a JSON array of documents.
 */
#include "dataModels/member_media.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(MemberMedia)

QList<MemberMedia> member_media::memberMediaFromJson(QByteArrayView json)
{
    return records::parseList<MemberMedia>(json);
}

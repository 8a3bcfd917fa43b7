/*
 * Gives BarterInfo and each of its nested record types a record definition, then reads exchange
 * entries from JSON through the shared record parser.
 */
#include "dataModels/barter_info.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(barter_info::MemberId)
VARNELL_RECORD_DEFINE(barter_info::Pcolor)
VARNELL_RECORD_DEFINE(barter_info::Product)
VARNELL_RECORD_DEFINE(barter_info::Stock)
VARNELL_RECORD_DEFINE(barter_info::Transaction)
VARNELL_RECORD_DEFINE(BarterInfo)

QList<BarterInfo> barter_info::barterInfoFromJson(QByteArrayView json)
{
    return records::parseList<BarterInfo>(json);
}

// Expects a single exchange object, not an array.
BarterInfo barter_info::oneBarterInfoFromJson(QByteArrayView json)
{
    return records::parseOne<BarterInfo>(json);
}

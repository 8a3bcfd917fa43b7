/*
 * Parses hold JSON into OnHold records through the shared record parsers: a list form for arrays
 * and a single form for one object.
 */
#include "dataModels/on_hold.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(on_hold::MemberId)
VARNELL_RECORD_DEFINE(on_hold::Stock)
VARNELL_RECORD_DEFINE(OnHold)

QList<OnHold> on_hold::onHoldFromJson(QByteArrayView json)
{
    return records::parseList<OnHold>(json);
}

OnHold on_hold::oneOnHoldFromJson(QByteArrayView json)
{
    return records::parseOne<OnHold>(json);
}

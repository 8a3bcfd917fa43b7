/*
 * Parses a JSON array of pre-owned units into SecondStock records. The units' nested member,
 * transaction, brand and product type shapes are registered too.
 */
#include "dataModels/second_stock.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(second_stock::EMember)
VARNELL_RECORD_DEFINE(second_stock::ETransaction)
VARNELL_RECORD_DEFINE(second_stock::Brand)
VARNELL_RECORD_DEFINE(second_stock::ProductType)
VARNELL_RECORD_DEFINE(SecondStock)

QList<SecondStock> second_stock::secondStockFromJson(QByteArrayView json)
{
    return records::parseList<SecondStock>(json);
}

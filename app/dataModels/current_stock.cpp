/*
 * Defines both stock records' JSON reading and writing and parses a JSON array of summaries.
 */
#include "dataModels/current_stock.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(NowStock)
VARNELL_RECORD_DEFINE(CurrentStock)

QList<CurrentStock> current_stock::currentStockFromJson(QByteArrayView json)
{
    return records::parseList<CurrentStock>(json);
}

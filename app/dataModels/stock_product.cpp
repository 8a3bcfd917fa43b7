/*
 * Reads a JSON array of stock units into StockProduct records, defining their nested colour and
 * product records too.
 */
#include "dataModels/stock_product.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(stock_product::Pcolor)
VARNELL_RECORD_DEFINE(stock_product::Product)
VARNELL_RECORD_DEFINE(StockProduct)

QList<StockProduct> stock_product::stockProductFromJson(QByteArrayView json)
{
    return records::parseList<StockProduct>(json);
}

/*
 * Reads a JSON array of stock-audit headers into StockAudit records through the shared record
 * codec.
 */
#include "dataModels/stock_audit.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(StockAudit)

QList<StockAudit> stock_audit::stockAuditFromJson(QByteArrayView json)
{
    return records::parseList<StockAudit>(json);
}

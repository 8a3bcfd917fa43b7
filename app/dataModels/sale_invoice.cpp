/*
 * Decodes sale invoices from server JSON, as an array or as a single object. Each nested shape the
 * invoice holds is registered alongside SaleInvoice.
 */
#include "dataModels/sale_invoice.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(sale_invoice::MemberId)
VARNELL_RECORD_DEFINE(sale_invoice::FinanceCompany)
VARNELL_RECORD_DEFINE(sale_invoice::ProductType)
VARNELL_RECORD_DEFINE(sale_invoice::Product)
VARNELL_RECORD_DEFINE(sale_invoice::Stock)
VARNELL_RECORD_DEFINE(sale_invoice::Transaction)
VARNELL_RECORD_DEFINE(SaleInvoice)

QList<SaleInvoice> sale_invoice::saleInvoiceFromJson(QByteArrayView json)
{
    return records::parseList<SaleInvoice>(json);
}

// Like saleInvoiceFromJson, but for a single invoice object rather than an array.
SaleInvoice sale_invoice::oneSaleInvoiceFromJson(QByteArrayView json)
{
    return records::parseOne<SaleInvoice>(json);
}

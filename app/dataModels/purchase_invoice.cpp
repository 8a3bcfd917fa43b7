/*
 * Decodes vendor purchase invoices from server JSON, either as an array or as one object, through
 * the shared record parsers. The nested shapes an invoice holds are registered next to
 * PurchaseInvoice.
 */
#include "dataModels/purchase_invoice.h"

#include "dataModels/core/record_codec.h"

// The vendor, colour, product type, product, unit and transaction shapes nested inside
// PurchaseInvoice are each registered here.
VARNELL_RECORD_DEFINE(purchase_invoice::MemberId)
VARNELL_RECORD_DEFINE(purchase_invoice::Pcolor)
VARNELL_RECORD_DEFINE(purchase_invoice::ProductType)
VARNELL_RECORD_DEFINE(purchase_invoice::Product)
VARNELL_RECORD_DEFINE(purchase_invoice::Stock)
VARNELL_RECORD_DEFINE(purchase_invoice::Transaction)
VARNELL_RECORD_DEFINE(PurchaseInvoice)

QList<PurchaseInvoice> purchase_invoice::purchaseInvoiceFromJson(QByteArrayView json)
{
    return records::parseList<PurchaseInvoice>(json);
}

PurchaseInvoice purchase_invoice::onePurchaseInvoiceFromJson(QByteArrayView json)
{
    return records::parseOne<PurchaseInvoice>(json);
}

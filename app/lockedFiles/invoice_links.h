#pragma once

#include <QString>
#include <QVariantMap>

class GlobalController;
class QObject;

// What the invoice cards of several lists do with a tap on a SKU or on an invoice number.
namespace invoice_links {

// How long after a SKU is copied "SKU Copied" shows.
inline constexpr int skuCopiedDelayMs = 100;

// Puts `sku` on the clipboard and shows "SKU Copied" shortly after, only while `context` lives.
void copySku(GlobalController *global, QObject *context, const QString &sku);

// The print page's arguments for a sale invoice: "selectedId", "selectedType" "sale_invoice", "useEmail" and
// "customerContact" (the business's calling code as digits, directly followed by the customer's contact).
QVariantMap saleInvoicePrintArguments(const GlobalController *global, const QString &invoiceId,
                                      const QString &memberEmail, const QString &memberContact);

// Opens the print page with these arguments over the page in front; nothing without a running application.
void openPrintPage(const QVariantMap &arguments);

} // namespace invoice_links

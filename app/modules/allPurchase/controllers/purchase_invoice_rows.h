#pragma once

#include <QtGlobal>

#include "dataModels/purchase_invoice.h"
#include "lockedFiles/values/invoice_card_values.h"

namespace common_utils {
struct MediaSource;
}

// What the cards of "Vendor Purchase" show of an invoice, in values: the cards that draw them are the Purchase
// view's (views/purchase_invoice_cards.h), and their requests go to PurchaseInvoiceChanges.
namespace purchase_invoice_rows {

// The buttons of an unfolded card.
enum class CardAction { AddNew, Edit };

// The head: date block of invDate, the vendor's name and contact, finalNetAmount as an Indian price on its button at
// every width, invNumber and finalQty + " PC".
InvoiceHeadValues headValues(const PurchaseInvoice &invoice);
// One unit: model, SKU (a tap there alone copies it), brand " | " colour " | " and its coloured status,
// "basic + gst[g%] = cost" as stored, and its delete label.
InvoiceLineValues lineValues(const common_utils::MediaSource &media, const purchase_invoice::Stock &line,
                             qsizetype lineCount, bool allInStock);
// The body: the totals line (basic + GST = subtotal, bill_labels::storedTotalsLine), the units in invoice order (their
// pictures from `media`), "Add New" and "Edit".
InvoiceBodyValues bodyValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice);
InvoiceFoldValues cardValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice, bool expanded);

} // namespace purchase_invoice_rows

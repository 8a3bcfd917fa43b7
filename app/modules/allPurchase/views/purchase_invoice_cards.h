#pragma once

#include <QWidget>

#include "dataModels/purchase_invoice.h"
#include "lockedFiles/cards/invoice_fold_card.h"

class PurchaseInvoiceChanges;
namespace common_utils {
struct MediaSource;
}

// The cards of "Vendor Purchase", drawn with the kit's folding invoice card: the vendor, the invoice's date, number,
// quantity and net amount; unfolded, the totals, one line per unit with its delete while the unit is in stock, and
// "Add New" and "Edit".
namespace purchase_invoice_cards {

// The buttons of an unfolded card.
enum class CardAction { AddNew, Edit };

// The head: date block of invDate, the vendor's name and contact, finalNetAmount as an Indian price, invNumber and
// finalQty + " PC".
InvoiceHeadValues headValues(const PurchaseInvoice &invoice);
// One unit: model, SKU, brand " | " colour " | " status, "basic + gst[g%] = cost", and its delete label.
InvoiceLineValues lineValues(const common_utils::MediaSource &media, const purchase_invoice::Stock &line,
                             qsizetype lineCount, bool allInStock);
// The totals: "finalBasicPrice + finalGstAmount = finalSubTotal", then, when the net differs from the subtotal, the
// discount, the charges and the round-off that are not zero, each with its name, and " = " finalNetAmount:
// "1000.0 + 180.0 = 1180.0 - 80.0 Discount + 0.4 Round Off = 1100.0"... the line always adds up to the net.
QString totalsLine(const PurchaseInvoice &invoice);
// The body: the totals line, the units in invoice order (their pictures from `media`), "Add New" and "Edit".
InvoiceBodyValues bodyValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice);
InvoiceFoldValues cardValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice, bool expanded);

// Row builder of "Vendor Purchase": `recycled` (a card this builder made earlier, or null) is redrawn for the
// invoice at `index`; the card's requests go to `changes` while it lives.
QWidget *row(PurchaseInvoiceChanges *changes, int index, QWidget *recycled);

} // namespace purchase_invoice_cards

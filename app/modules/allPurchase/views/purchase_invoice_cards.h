#pragma once

#include <QWidget>

class PurchaseInvoiceChanges;

// The cards of "Vendor Purchase", drawn with the kit's folding invoice card from the values of
// controllers/purchase_invoice_rows.h: the vendor, the invoice's date, number, quantity and net amount; unfolded, the
// totals, one line per unit with its delete while the unit is in stock, and "Add New" and "Edit".
namespace purchase_invoice_cards {

// Row builder of "Vendor Purchase": `recycled` (a card this builder made earlier, or null) is redrawn for the
// invoice at `index`; the card's requests go to `changes` while it lives.
QWidget *row(PurchaseInvoiceChanges *changes, int index, QWidget *recycled);

} // namespace purchase_invoice_cards

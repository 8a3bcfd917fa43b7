#pragma once

#include "dataModels/other_sale.h"
#include "lockedFiles/values/invoice_card_values.h"

// What the card of an other-sale invoice shows, in values, for "All Other Sale" and "Other Search": the card that
// draws them is the view's (views/other_sale_cards.h).
namespace other_sale_rows {

// The button under an expanded card's lines.
inline constexpr int deleteAction = 1;

// The head: "GST" on a GST bill, the customer, the contact, the net amount, the invoice number, the quantity and the
// finance company.
InvoiceHeadValues headValues(const OtherSale &invoice);
// The expanded body: the totals line, one line per item (no delete of its own), then "Delete".
InvoiceBodyValues bodyValues(const OtherSale &invoice);

} // namespace other_sale_rows

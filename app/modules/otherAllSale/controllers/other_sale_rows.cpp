/*
 * Turns one OtherSale invoice into the plain values its card draws: headValues for the head that
 * is always visible, and bodyValues for the part shown while the card is expanded. Both read only
 * the invoice and format through shared helpers, so a recycled card can call them again on each
 * redraw.
 */
#include "modules/otherAllSale/controllers/other_sale_rows.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/rules/bill_labels.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"

namespace other_sale_rows {

InvoiceHeadValues headValues(const OtherSale &invoice)
{
    InvoiceHeadValues values;
    values.id = invoice.id;
    values.date = DateBlockValues::fromDateText(invoice.invDate.toIsoString(), invoice.isGstBilling);
    values.title = invoice.memberId.memberName;
    values.contact = invoice.memberId.memberContact;
    values.amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    values.number = invoice.invNumberDisplay;
    values.quantity = bill_labels::quantityText(invoice.finalQty);
    // An invoice without a finance company gets an empty caption instead of a read through the
    // missing value.
    values.caption = invoice.financeCompany ? invoice.financeCompany->valueName : QString();
    return values;
}

InvoiceBodyValues bodyValues(const OtherSale &invoice)
{
    InvoiceBodyValues values;
    values.id = invoice.id;
    values.totals = other_sale_calculation::totalsText(invoice);
    for (const other_sale::Stock &line : invoice.stock) {
        InvoiceLineValues shown;
        shown.title = line.otherProduct;
        shown.sku = line.otherSku;
        shown.subText = line.otherDescription;
        shown.priceText = other_sale_calculation::lineSplitText(line.saleBasicPrice, line.saleGstAmount,
                                                                line.gstPercent, line.saleDiscount, line.sellingPrice);
        values.lines.append(shown);
    }
    // Appended after the item lines, so "Delete" is always the last button; the card matches its
    // id, deleteAction, in actionTriggered.
    values.buttons.append({deleteAction, QStringLiteral("Delete"), QStringLiteral("deleteInvoice")});
    return values;
}

} // namespace other_sale_rows

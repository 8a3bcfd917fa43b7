/*
 * Turns a sale invoice and its stock units into the plain value structs that the Sale screen's
 * cards draw: the card head, the expanded body with one line per unit, and the unit summary of the
 * "Sale Details" list. saleBodyValues calls saleLineValues once for each unit and passes the
 * invoice's unit count, so every line of one card gets the same delete label. Nothing is kept
 * between calls, and each function reads only its arguments.
 */
#include "modules/allSale/controllers/all_sale_rows.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/text_direction.h"

namespace all_sale_controller {

// ---- what the cards show

InvoiceHeadValues saleHeadValues(const SaleInvoice &invoice, bool gstMark)
{
    InvoiceHeadValues values;
    values.id = invoice.id;
    // The date block is marked only when the caller asks for it and the invoice itself is a GST
    // bill, so "Sale Details" cards never show the mark.
    values.date = DateBlockValues::fromDateText(invoice.invDate.toIsoString(), gstMark && invoice.isGstBilling);
    values.title = invoice.memberId.memberName;
    values.contact = invoice.memberId.memberContact;
    values.amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    values.number = invoice.invNumberDisplay;
    values.quantity = bill_labels::quantityText(invoice.finalQty);
    // Without a finance company the caption keeps its default value.
    if (invoice.financeCompany)
        values.caption = invoice.financeCompany->valueName;
    return values;
}

InvoiceLineValues saleLineValues(const common_utils::MediaSource &media, const sale_invoice::Stock &unit, int lineCount)
{
    const auto &product = unit.product;
    InvoiceLineValues values;
    values.id = unit.id;
    values.title = product.modelName;
    values.sku = unit.sku;
    values.subText =
        toolkit::isolated(product.brand.valueName) + QStringLiteral(" | ") + toolkit::isolated(unit.pcolor.valueName);
    values.priceText = bill_labels::salePriceSplit(unit.saleBasicPrice, unit.saleGstAmount, unit.gstPercent,
                                                   unit.saleDiscount, unit.sellingPrice);
    values.picture = record_rows::modelPicture(media, product.profileImage);
    // The threshold is the same one deleteSaleLine uses to choose its request. For example, three
    // units give "Delete Item" on every line, and a single unit gives "Cancel Invoice".
    values.deleteLabel = lineCount >= 2 ? QStringLiteral("Delete Item") : QStringLiteral("Cancel Invoice");
    return values;
}

InvoiceBodyValues saleBodyValues(const common_utils::MediaSource &media, const SaleInvoice &invoice)
{
    InvoiceBodyValues values;
    values.id = invoice.id;
    values.totals = bill_labels::saleTotalsLine(invoice.finalBasicPrice, invoice.finalGstAmount, invoice.invDiscount,
                                                invoice.finalSubTotal);
    // The count is taken once, before the loop, so all lines see the same unit total.
    const int lineCount = int(invoice.stock.size());
    for (const sale_invoice::Stock &unit : invoice.stock)
        values.lines.append(saleLineValues(media, unit, lineCount));
    // Button order is "Payment Info" first (paid invoices only), then "Add New", then "Edit". The
    // int of SaleCardAction is what tells the buttons apart.
    if (invoice.isPaymentReceived)
        values.buttons.append(
            {int(SaleCardAction::PaymentInfo), QStringLiteral("Payment Info"), QStringLiteral("paymentInfo")});
    values.buttons.append({int(SaleCardAction::AddNew), QStringLiteral("Add New"), QStringLiteral("addNew")});
    values.buttons.append({int(SaleCardAction::Edit), QStringLiteral("Edit"), QStringLiteral("edit")});
    return values;
}

UnitInfoValues saleUnitValues(const sale_invoice::Stock &unit)
{
    // For example, a unit with gstPercent 18 ends in "| 18%". The percent goes through
    // QString::number and is not isolated like the text parts.
    return {unit.sku, toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                          toolkit::isolated(unit.product.modelName) + QStringLiteral(" | ") +
                          toolkit::isolated(unit.pcolor.valueName) + QStringLiteral(" | ") +
                          QString::number(unit.gstPercent) + u'%'};
}

} // namespace all_sale_controller

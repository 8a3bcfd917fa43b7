/*
 * Turns a PurchaseInvoice into the plain values the "Vendor Purchase" cards draw. headValues fills
 * the head that is always shown. bodyValues, with one lineValues entry per unit, is built only for
 * an unfolded card, and cardValues chooses between the two. Each line's delete label comes from
 * purchase_invoice_changes, so the card offers exactly the delete that PurchaseInvoiceChanges will
 * send for that line.
 */
#include "modules/allPurchase/controllers/purchase_invoice_rows.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/values/record_row_values.h"
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"
#include "toolkit/text_direction.h"

namespace purchase_invoice_rows {

InvoiceHeadValues headValues(const PurchaseInvoice &invoice)
{
    InvoiceHeadValues values;
    values.id = invoice.id;
    // The date block is read from invDate's ISO text.
    values.date = DateBlockValues::fromDateText(invoice.invDate.toIsoString());
    values.title = invoice.memberId.memberName;
    values.contact = invoice.memberId.memberContact;
    values.amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    values.number = invoice.invNumber;
    values.quantity = bill_labels::quantityText(invoice.finalQty);
    // A purchase bill's net stays on its button, and its quantity after its symbol, at every width.
    values.sameAtEveryWidth = true;
    return values;
}

InvoiceLineValues lineValues(const common_utils::MediaSource &media, const purchase_invoice::Stock &line,
                             qsizetype lineCount, bool allInStock)
{
    InvoiceLineValues values;
    values.id = line.id;
    values.title = line.product.modelName;
    values.sku = line.sku;
    // Brand and colour are each isolated, so the text direction of a name does not carry over into
    // the " | " separators.
    values.subText = toolkit::isolated(line.product.brand.valueName) + QStringLiteral(" | ") +
                     toolkit::isolated(line.pcolor.valueName) + QStringLiteral(" | ");
    // The unit's status drawn as its coloured status; its SKU alone is what a tap copies.
    values.status = line.currentStatus;
    values.copyFromSkuOnly = true;
    values.priceText =
        bill_labels::storedPriceSplit(line.basicPrice, line.gstAmount, line.gstPercent, std::nullopt, line.costPrice);
    values.picture = record_rows::modelPicture(media, line.product.profileImage);
    values.deleteLabel = purchase_invoice_changes::deleteLabel(line, lineCount, allInStock);
    return values;
}

InvoiceBodyValues bodyValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice)
{
    InvoiceBodyValues values;
    values.id = invoice.id;
    values.totals =
        bill_labels::storedTotalsLine(invoice.finalBasicPrice, invoice.finalGstAmount, invoice.finalSubTotal);
    // Computed once per invoice and passed to every line, so all labels use the same count and the
    // same in-stock flag. For a 1-unit invoice whose unit is in stock, the line gets "Cancel
    // Invoice".
    const bool allInStock = purchase_invoice_changes::allInStock(invoice);
    for (const purchase_invoice::Stock &line : invoice.stock)
        values.lines.append(lineValues(media, line, invoice.stock.size(), allInStock));
    // Each button's id is its CardAction value as an int, which is how a view tells "Add New" from
    // "Edit".
    values.buttons.append({int(CardAction::AddNew), QStringLiteral("Add New"), QStringLiteral("addNew")});
    values.buttons.append({int(CardAction::Edit), QStringLiteral("Edit"), QStringLiteral("edit")});
    return values;
}

InvoiceFoldValues cardValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice, bool expanded)
{
    // A folded card gets an empty body, so no line values or pictures are built for it.
    return {headValues(invoice), expanded, expanded ? bodyValues(media, invoice) : InvoiceBodyValues{}};
}

} // namespace purchase_invoice_rows

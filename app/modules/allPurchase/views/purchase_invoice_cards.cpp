#include "modules/allPurchase/views/purchase_invoice_cards.h"

#include <QPointer>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/rules/money.h"
#include "lockedFiles/values/record_row_values.h"
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"

namespace purchase_invoice_cards {

InvoiceHeadValues headValues(const PurchaseInvoice &invoice)
{
    InvoiceHeadValues values;
    values.id = invoice.id;
    values.date = DateBlockValues::fromDateText(invoice.invDate.toIsoString());
    values.title = invoice.memberId.memberName;
    values.contact = invoice.memberId.memberContact;
    values.amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    values.number = invoice.invNumber;
    values.quantity = QString::number(invoice.finalQty) + QStringLiteral(" PC");
    return values;
}

InvoiceLineValues lineValues(const common_utils::MediaSource &media, const purchase_invoice::Stock &line,
                             qsizetype lineCount, bool allInStock)
{
    InvoiceLineValues values;
    values.id = line.id;
    values.title = line.product.modelName;
    values.sku = line.sku;
    values.subText = line.product.brand.valueName + QStringLiteral(" | ") + line.pcolor.valueName +
                     QStringLiteral(" | ") + StockCurrentStatus::statusText(line.currentStatus);
    values.priceText = money::shortestText(line.basicPrice) + QStringLiteral(" + ") +
                       money::shortestText(line.gstAmount) + QStringLiteral("[") + QString::number(line.gstPercent) +
                       QStringLiteral("%] = ") + money::shortestText(line.costPrice);
    values.picture = record_rows::modelPicture(media, line.product.profileImage);
    values.deleteLabel = purchase_invoice_changes::deleteLabel(line, lineCount, allInStock);
    return values;
}

QString totalsLine(const PurchaseInvoice &invoice)
{
    QString line = money::shortestText(invoice.finalBasicPrice) + QStringLiteral(" + ") +
                   money::shortestText(invoice.finalGstAmount) + QStringLiteral(" = ") +
                   money::shortestText(invoice.finalSubTotal);
    // The net differs from the lines' sum by the discount, the charges and the round-off: each is shown so the
    // line adds up to the net on the card. The round-off is what is left in paise, so the line holds even when the
    // stored round-off text was written otherwise.
    const auto paise = [](double value) { return money::toPaise(value).value_or(0); };
    const money::Paise discount = paise(invoice.invDiscount);
    const money::Paise charges = paise(invoice.invAddCharges);
    const money::Paise roundOff = paise(invoice.finalNetAmount) - (paise(invoice.finalSubTotal) - discount + charges);
    if (discount == 0 && charges == 0 && roundOff == 0)
        return line;
    const auto part = [&line](money::Paise amount, const QString &label) {
        if (amount == 0)
            return;
        line += (amount < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) +
                money::shortestText(money::fromPaise(amount < 0 ? -amount : amount)) + QStringLiteral(" ") + label;
    };
    part(-discount, QStringLiteral("Discount"));
    part(charges, QStringLiteral("Charges"));
    part(roundOff, QStringLiteral("Round Off"));
    return line + QStringLiteral(" = ") + money::shortestText(invoice.finalNetAmount);
}

InvoiceBodyValues bodyValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice)
{
    InvoiceBodyValues values;
    values.id = invoice.id;
    values.totals = totalsLine(invoice);
    const bool allInStock = purchase_invoice_changes::allInStock(invoice);
    for (const purchase_invoice::Stock &line : invoice.stock)
        values.lines.append(lineValues(media, line, invoice.stock.size(), allInStock));
    values.buttons.append({int(CardAction::AddNew), QStringLiteral("Add New"), QStringLiteral("addNew")});
    values.buttons.append({int(CardAction::Edit), QStringLiteral("Edit"), QStringLiteral("edit")});
    return values;
}

InvoiceFoldValues cardValues(const common_utils::MediaSource &media, const PurchaseInvoice &invoice, bool expanded)
{
    return {headValues(invoice), expanded, expanded ? bodyValues(media, invoice) : InvoiceBodyValues{}};
}

namespace {

InvoiceFoldCard *newPurchaseCard(PurchaseInvoiceChanges *changes)
{
    auto *card = new InvoiceFoldCard;
    card->setObjectName(QStringLiteral("tab1Display"));
    QPointer<PurchaseInvoiceChanges> guard(changes);
    QObject::connect(card, &InvoiceFoldCard::toggleRequested, card, [guard, card](const QString &id) {
        if (!guard)
            return;
        guard->toggleExpanded(id);
        // A card outside a list (or one the list has not redrawn yet) follows the new state itself; drawing it
        // twice costs nothing.
        const PurchaseInvoice *invoice = guard->invoice(id);
        if (invoice && card->values().head.id == id)
            card->show(cardValues({guard->appContext(), guard->apiEnvironment()}, *invoice, guard->isExpanded(id)));
    });
    QObject::connect(card, &InvoiceFoldCard::actionTriggered, card, [guard](int action, const QString &id) {
        if (!guard)
            return;
        if (action == int(CardAction::AddNew))
            guard->addItemLater(id);
        else if (action == int(CardAction::Edit))
            guard->myFormInvoice(id);
    });
    QObject::connect(card, &InvoiceFoldCard::lineDeleteConfirmed, card,
                     [guard](const QString &id, const QString &lineId) {
                         if (guard)
                             guard->deleteLine(id, lineId);
                     });
    QObject::connect(card, &InvoiceFoldCard::callRequested, card, [guard](const QString &contact) {
        if (guard)
            guard->callContact(contact);
    });
    QObject::connect(card, &InvoiceFoldCard::skuCopyRequested, card, [guard](const QString &sku) {
        if (guard)
            guard->copySku(sku);
    });
    return card;
}

} // namespace

QWidget *row(PurchaseInvoiceChanges *changes, int index, QWidget *recycled)
{
    auto *card = qobject_cast<InvoiceFoldCard *>(recycled);
    if (!card)
        card = newPurchaseCard(changes);
    if (const PurchaseInvoice *invoice = changes ? changes->invoiceAt(index) : nullptr) {
        card->show(
            cardValues({changes->appContext(), changes->apiEnvironment()}, *invoice, changes->isExpanded(invoice->id)));
    } else {
        card->show(InvoiceFoldValues{});
    }
    return card;
}

} // namespace purchase_invoice_cards

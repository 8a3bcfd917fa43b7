/*
 * Builds and redraws the folding cards of "Vendor Purchase". row() reuses a recycled widget when
 * it is an InvoiceFoldCard, creates one otherwise, and fills it from
 * purchase_invoice_rows::cardValues for the invoice at the index. Each card sends its fold toggle,
 * actions, line delete, call and SKU copy to PurchaseInvoiceChanges through a QPointer, so
 * requests made after that object is destroyed are dropped.
 */
#include "modules/allPurchase/views/purchase_invoice_cards.h"

#include <QPointer>
#include <QToolButton>

#include "lockedFiles/cards/invoice_fold_card.h"
#include "lockedFiles/common_utils_forms.h"
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"
#include "modules/allPurchase/controllers/purchase_invoice_rows.h"

namespace purchase_invoice_cards {

namespace {

// The connections are made once, when the card is created, with the card as their context, so they
// end with the card. A recycled card keeps sending to the `changes` it was created with.
InvoiceFoldCard *newPurchaseCard(PurchaseInvoiceChanges *changes)
{
    auto *card = new InvoiceFoldCard;
    card->setObjectName(QStringLiteral("tab1Display"));
    // The date on the primary colour; the invoice number is shown, not a link.
    card->head()->dateBlock()->setFilled(true);
    card->head()->invoiceLink()->setCursor(Qt::ArrowCursor);
    QPointer<PurchaseInvoiceChanges> guard(changes);
    QObject::connect(card, &InvoiceFoldCard::toggleRequested, card, [guard, card](const QString &id) {
        if (!guard)
            return;
        guard->toggleExpanded(id);
        // A card outside a list (or one the list has not redrawn yet) follows the new state itself; drawing it
        // twice costs nothing.
        const PurchaseInvoice *invoice = guard->invoice(id);
        // A recycled card may have been redrawn for another invoice since it sent the toggle. The
        // id check keeps it from being overwritten with the toggled invoice; an id with no invoice
        // draws nothing.
        if (invoice && card->values().head.id == id)
            card->show(purchase_invoice_rows::cardValues({guard->appContext(), guard->apiEnvironment()}, *invoice,
                                                         guard->isExpanded(id)));
    });
    QObject::connect(card, &InvoiceFoldCard::actionTriggered, card, [guard](int action, const QString &id) {
        if (!guard)
            return;
        // The action arrives as a plain int and is matched against CardAction; any other value is
        // ignored.
        if (action == int(purchase_invoice_rows::CardAction::AddNew))
            guard->addItemLater(id);
        else if (action == int(purchase_invoice_rows::CardAction::Edit))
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
    // With no invoice at `index` (none left there, or no `changes`), an empty card is drawn, so a
    // recycled card never keeps an old invoice's content.
    if (const PurchaseInvoice *invoice = changes ? changes->invoiceAt(index) : nullptr) {
        card->show(purchase_invoice_rows::cardValues({changes->appContext(), changes->apiEnvironment()}, *invoice,
                                                     changes->isExpanded(invoice->id)));
    } else {
        card->show(InvoiceFoldValues{});
    }
    return card;
}

} // namespace purchase_invoice_cards

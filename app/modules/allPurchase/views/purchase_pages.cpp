/*
 * Opens the purchase cart page for a PurchaseEntry and wires it to that entry. The page gets the
 * item form as its cells and a billing panel for each panelWanted request. It also asks a
 * confirmation before saving temporary data. Every callback holds a QPointer to the entry, so a
 * page or dialog that outlives the entry builds nothing and saves nothing.
 */
#include "modules/allPurchase/views/purchase_pages.h"

#include <QApplication>

#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "modules/allPurchase/views/purchase_forms.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/cart_page.h"
#include "toolkit/confirmation.h"

namespace purchase_pages {

ShoppingController *openCart(PurchaseEntry *entry, const QString &title)
{
    if (!entry)
        return nullptr;
    QPointer<PurchaseEntry> guard(entry);
    ShoppingController *page = cart_page::open(
        title, CartHostRef::of(entry), CartRef::of(entry->purchaseCart),
        [guard]() -> QList<QWidget *> {
            if (!guard)
                return {};
            return {new PurchaseItemForm(guard)};
        },
        entry->list());
    if (!page)
        return nullptr;
    cart_page::buildPanels(entry, &PurchaseEntry::panelWanted, page, [guard](const purchase_entry::PanelSetup &setup) {
        return guard ? new PurchaseBillingForm(setup, guard) : nullptr;
    });
    // The page is the connection's receiver, so the question is asked only while the page exists.
    // Accepting it calls saveTempData only if the entry is still alive at that moment.
    QObject::connect(entry, &PurchaseEntry::temporaryConfirmWanted, page, [guard] {
        toolkit::Question question;
        question.message = QStringLiteral("You won't be able to revert this!");
        question.acceptText = QStringLiteral("Save Temporary");
        question.dialogName = QStringLiteral("temporaryConfirm");
        toolkit::confirmation::confirm(QApplication::activeWindow(), question, guard, [guard] {
            if (guard)
                guard->saveTempData();
        });
    });
    return page;
}

} // namespace purchase_pages

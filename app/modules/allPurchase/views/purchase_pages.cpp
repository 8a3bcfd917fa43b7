#include "modules/allPurchase/views/purchase_pages.h"

#include <QApplication>

#include "lockedFiles/app_context.h"
#include "lockedFiles/common_utils_forms.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "modules/allPurchase/views/purchase_forms.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "routes/app_pages.h"
#include "toolkit/confirmation.h"

namespace purchase_pages {

ShoppingController *openCart(PurchaseEntry *entry, const QString &title)
{
    AppContext *context = AppContext::current();
    if (!entry || !context || !context->navigator || !context->registry)
        return nullptr;
    QPointer<PurchaseEntry> guard(entry);
    ShoppingController::FieldsBuilder itemForm = [guard]() -> QList<QWidget *> {
        if (!guard)
            return {};
        return {new PurchaseItemForm(guard)};
    };
    // The cart page never runs this (its save is the billing panel's); kept for the page's contract.
    ShoppingController::FormAction trigger = [guard] {
        if (guard && guard->list())
            common_utils::innerPageValidation(guard->global(), guard->list());
    };
    const QVariantMap arguments =
        ShoppingController::arguments(title, QStringLiteral("NEW"), std::move(itemForm), std::move(trigger),
                                      CartHostRef::of(entry), CartRef::of(entry->purchaseCart));
    const QString route = QStringLiteral("/shopping");
    context->navigator->push(route, AppPages::factory(route), arguments);
    ShoppingController *page = context->registry->existing<ShoppingController>();
    if (!page || page->isClosed() || !page->isPageInFront())
        return nullptr;
    QPointer<ShoppingController> pageGuard(page);
    QObject::connect(entry, &PurchaseEntry::panelWanted, page,
                     [guard, pageGuard](const purchase_entry::PanelSetup &setup) {
                         if (!pageGuard)
                             return;
                         pageGuard->sideBarFields.set([guard, setup]() -> QList<QWidget *> {
                             if (!guard)
                                 return {};
                             return {new PurchaseBillingForm(setup, guard)};
                         });
                     });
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

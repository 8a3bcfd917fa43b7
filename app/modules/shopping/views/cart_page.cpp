#include "modules/shopping/views/cart_page.h"

#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/app_pages.h"

namespace cart_page {

ShoppingController *open(const QString &title, CartHostRef host, CartRef cart,
                         ShoppingController::FieldsBuilder itemForm, GlobalController *global, ModuleController *list)
{
    // The page opens on the navigator of the list's context.
    AppContext *context = list ? list->appContext() : nullptr;
    if (!host.get() || !context || !context->navigator || !context->registry)
        return nullptr;
    // The cart page never runs this (its save is the billing panel's); kept for the page's contract.
    ShoppingController::FormAction trigger = [global = QPointer<GlobalController>(global),
                                              list = QPointer<ModuleController>(list)] {
        if (list)
            common_utils::innerPageValidation(global, list);
    };
    const QVariantMap arguments = ShoppingController::arguments(title, QStringLiteral("NEW"), std::move(itemForm),
                                                                std::move(trigger), std::move(host), std::move(cart));
    const QString route = QStringLiteral("/shopping");
    context->navigator->push(route, AppPages::factory(route), arguments);
    ShoppingController *page = context->registry->existing<ShoppingController>();
    return page && !page->isClosed() && page->isPageInFront() ? page : nullptr;
}

} // namespace cart_page

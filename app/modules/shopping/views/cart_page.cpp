#include "modules/shopping/views/cart_page.h"

#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/app_pages.h"

namespace cart_page {

ShoppingController *open(const QString &title, CartHostRef host, CartRef cart,
                         ShoppingController::FieldsBuilder itemForm, ModuleController *list)
{
    // The page opens on the navigator of the list's context.
    AppContext *context = list ? list->appContext() : nullptr;
    if (!host.get() || !context || !context->navigator || !context->registry)
        return nullptr;
    // The page's arguments hold a save action like the form page's, but the cart page never runs it: a bill is saved
    // by the billing panel's button (the host's saveFormData1) alone. So the action does nothing.
    ShoppingController::FormAction trigger = [] {};
    const QVariantMap arguments = ShoppingController::arguments(title, QStringLiteral("NEW"), std::move(itemForm),
                                                                std::move(trigger), std::move(host), std::move(cart));
    const QString route = QStringLiteral("/shopping");
    context->navigator->push(route, AppPages::factory(route), arguments);
    ShoppingController *page = context->registry->existing<ShoppingController>();
    return page && !page->isClosed() && page->isPageInFront() ? page : nullptr;
}

} // namespace cart_page

/*
 * Builds the "All Other Sale" screen on an OtherAllSaleController. The filter drawer is bound to
 * the controller's date range, filter and Excel export through guarded callbacks. The screen's one
 * tab draws each row with the shared other-sale card, and the controller's new sale opens its cart
 * page through this screen.
 */
#include "modules/otherAllSale/views/other_all_sale_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/forms/date_range_field.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_sale_cards.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "modules/shopping/views/cart_page.h"

namespace {

RangeDrawer::Binding otherSaleBinding(OtherAllSaleController *controller)
{
    RangeDrawer::Binding out;
    if (!controller)
        return out;
    // The callbacks are stored in the drawer and can run after this call; the QPointer turns them
    // into no-ops once the controller is destroyed.
    QPointer<OtherAllSaleController> guard(controller);
    out.owner = controller;
    out.from = &controller->fromDate;
    out.to = &controller->toDate;
    out.rangeChanged = [guard] {
        if (guard)
            guard->filterHelper();
    };
    out.download = [guard] {
        if (guard)
            guard->downloadExcel();
    };
    if (GlobalController *global = controller->global()) {
        out.processingOwner = global;
        out.processing = &global->isProcessing;
    }
    return out;
}

} // namespace

OtherSaleFilterPanel::OtherSaleFilterPanel(OtherAllSaleController *controller, QWidget *parent)
    : RangeDrawer(otherSaleBinding(controller), parent)
{
    setObjectName(QStringLiteral("otherSaleFilterPanel"));
}

OtherAllSaleView::OtherAllSaleView(OtherAllSaleController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, true}}, QStringLiteral("Add New")},
                   parent)
{
    setObjectName(QStringLiteral("OtherAllSaleView"));
    // The shared processing flag is cleared as the screen is built, so the drawer starts without a
    // progress bar.
    if (controller && controller->global())
        controller->global()->isProcessing.set(false);
    if (!controller)
        return;
    setRowBuilder(0, rowsFrom(controller, [](OtherAllSaleController *source, int index, QWidget *recycled) {
                      return other_sale_cards::row(source, index, recycled);
                  }));
    // The new sale asks for its cart page; the screen opens it.
    cart_page::openOnRequest(&controller->newSale(), this, &other_sale_pages::openCart);
    setDrawer(new OtherSaleFilterPanel(controller));
}

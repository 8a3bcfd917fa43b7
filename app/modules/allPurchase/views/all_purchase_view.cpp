/*
 * Builds the Purchase screen on the module kit and ties it to its controller. The controller's
 * page requests (the entry's cart page, the later changes of an invoice and the edit of a
 * temporary unit) are connected here so their pages open from this screen. It also sets one row
 * builder per tab, the date-range drawer and the "Options" speed dial. Each callback holds a
 * QPointer to the controller and does nothing once the controller is destroyed. The screen keeps
 * no list state of its own.
 */
#include "modules/allPurchase/views/all_purchase_view.h"

#include <QMenu>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/kit/range_drawer.h"
#include "modules/allPurchase/views/purchase_invoice_cards.h"
#include "modules/allPurchase/views/purchase_invoice_forms.h"
#include "modules/allPurchase/views/purchase_pages.h"
#include "modules/allPurchase/views/temp_stock_cards.h"
#include "modules/allPurchase/views/temp_stock_forms.h"
#include "modules/shopping/views/cart_page.h"
#include "toolkit/widgets/icon_font.h"

namespace {

const ModuleScreen::Options purchaseOptions = {{{true, true}, {true, false}}, QStringLiteral("Options")};

} // namespace

AllPurchaseView::AllPurchaseView(AllPurchaseController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, purchaseOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllPurchaseView"));
    // Without a controller the screen stays a bare ModuleScreen: no page requests are answered,
    // and no rows, drawer or speed dial are set.
    if (!controller)
        return;
    // The purchase entry asks for its cart page; the screen opens it.
    cart_page::openOnRequest(&controller->entry(), this, &purchase_pages::openCart);
    // So do the later changes of an invoice and the edit of a temporary unit for their forms.
    purchase_invoice_forms::openOnRequest(&controller->invoiceChanges(), this);
    temp_stock_forms::openOnRequest(&controller->tempEdit(), this);
    // The drawer and menu callbacks can fire after the controller is gone. The QPointer turns null
    // then, so those calls are dropped and never reach a deleted object.
    QPointer<AllPurchaseController> guard(controller);
    // Tab 0 ("Vendor Purchase") draws invoice cards through the invoice changes; tab 1 ("Temp
    // Purchase") draws the temporary units.
    setRowBuilder(
        0, rowsFrom(&controller->invoiceChanges(), [](PurchaseInvoiceChanges *changes, int index, QWidget *recycled) {
            return purchase_invoice_cards::row(changes, index, recycled);
        }));
    setRowBuilder(1, temp_stock_cards::rowBuilder(controller));

    RangeDrawer::Binding range;
    range.owner = controller;
    range.from = &controller->filterFromDate;
    range.to = &controller->filterToDate;
    // Either end of the range changing reruns the controller's filter over the bound from and to
    // dates.
    range.rangeChanged = [guard] {
        if (guard)
            guard->filterHelper();
    };
    // "Download Excel" is in the "Options" speed dial, not in the drawer.
    auto *drawer = new RangeDrawer(std::move(range));
    drawer->setObjectName(QStringLiteral("filterDrawer"));
    // Kept so rangeField() can hand out the drawer's own date-range field.
    m_range = drawer->range();
    m_range->setObjectName(QStringLiteral("filterDateRange"));
    // Tab 1's filter button opens the drawer at the start side.
    setDrawer(drawer, DrawerSide::Start);

    m_options = new QMenu(this);
    m_options->setObjectName(QStringLiteral("purchaseOptions"));
    QAction *stock = m_options->addAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE145),
                                          QStringLiteral("Purchase Stock"));
    stock->setObjectName(QStringLiteral("purchaseStock"));
    // "Purchase Stock" opens the controller's input form in New mode.
    connect(stock, &QAction::triggered, this, [guard] {
        if (guard)
            common_utils::prepareInputForm(guard, FormMode::New);
    });
    QAction *excel = m_options->addAction(common_tabs_display::downloadSymbol(), QStringLiteral("Download Excel"));
    excel->setObjectName(QStringLiteral("downloadExcel"));
    connect(excel, &QAction::triggered, this, [guard] {
        if (guard)
            guard->downloadExcel();
    });
    setSpeedDial(m_options);
}

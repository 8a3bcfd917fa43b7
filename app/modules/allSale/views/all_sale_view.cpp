/*
 * Builds the Sale screen and its filter drawer. AllSaleView gives ModuleScreen the controller's
 * two row builders, opens the cart page and the invoice-change pages when the controller asks, and
 * puts one AllSaleFilterPanel in the end drawer. The panel's date range, Brand and Type fields
 * write straight to the controller (fromDate, toDate, brandFilter, financeFilter). The panel
 * redraws from the controller's subscriptions, so the filter state lives in the controller and the
 * panel only mirrors it.
 */
#include "modules/allSale/views/all_sale_view.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/sale_cards.h"
#include "modules/allSale/views/sale_pages.h"
#include "modules/shopping/views/cart_page.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

namespace {

// Shows the entry whose id is `id` ("All", the first entry, for "" or an id the list lacks).
void showChoice(toolkit::SearchableDropDownField *field, const QString &id)
{
    // record_form::showChoice can leave nothing selected for an empty or unknown id; falling back
    // to the first entry keeps "All" shown instead of a blank field.
    record_form::showChoice(field, id);
    if (!field->selectedEntry() && !field->entries().isEmpty())
        field->setSelectedEntry(field->entries().first());
}

} // namespace

// ---- AllSaleFilterPanel

AllSaleFilterPanel::Actions AllSaleFilterPanel::withDefaults(AllSaleController *controller, Actions actions)
{
    // The default actions capture a QPointer, so a drawer that outlives its controller does
    // nothing rather than call a deleted object.
    QPointer<AllSaleController> guard(controller);
    // Only an empty action is replaced; an action the caller supplied is kept as given.
    if (!actions.filterHelper) {
        actions.filterHelper = [guard](const QString &brandId) {
            if (guard)
                guard->filterHelper(brandId);
        };
    }
    if (!actions.downloadExcel) {
        actions.downloadExcel = [guard] {
            if (guard)
                guard->downloadExcel();
        };
    }
    return actions;
}

RangeDrawer::Binding AllSaleFilterPanel::binding(AllSaleController *controller, const Actions &actions)
{
    RangeDrawer::Binding out;
    // Without a controller, the binding's owner, date, processing owner and processing pointers
    // all stay unset.
    GlobalController *global = controller ? controller->global() : nullptr;
    if (controller) {
        out.owner = controller;
        out.from = &controller->fromDate;
        out.to = &controller->toDate;
    }
    // A new range shows every brand again.
    out.rangeChanged = [filter = actions.filterHelper] { filter(QString()); };
    out.download = actions.downloadExcel;
    if (global) {
        out.processingOwner = global;
        out.processing = &global->isProcessing;
    }
    return out;
}

// The public constructor fills in the defaults before delegating. The private constructor, told
// apart by its nullptr_t tag, therefore hands complete actions to binding(), whose rangeChanged
// calls filterHelper, and to m_actions.
AllSaleFilterPanel::AllSaleFilterPanel(AllSaleController *controller, Actions actions, QWidget *parent)
    : AllSaleFilterPanel(controller, withDefaults(controller, std::move(actions)), parent, nullptr)
{}

AllSaleFilterPanel::AllSaleFilterPanel(AllSaleController *controller, Actions actions, QWidget *parent, std::nullptr_t)
    : RangeDrawer(binding(controller, actions), parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("allSaleFilterPanel"));
    GlobalController *global = controller ? controller->global() : nullptr;

    // "All" always heads the brand list; the brand values are appended only when a
    // GlobalController is present.
    QList<SearchableDropDown> brands{common_utils::allOption()};
    if (global)
        brands += common_utils::singleValueOptions(global->brandValues);
    m_brand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter1Brand"), brands,
                                      [this](const QString &id) { m_actions.filterHelper(id); });
    addField(m_brand);

    const QList<SearchableDropDown> types{
        common_utils::allOption(),
        {QStringLiteral("Finance"), QStringLiteral("finance"), QStringLiteral("Finance"), QString()}};
    m_type = filter_fields::dropDown(QStringLiteral("Type"), QStringLiteral("filter1Finance"), types,
                                     [this](const QString &id) {
                                         // With the controller gone, a type choice does nothing.
                                         if (!m_controller)
                                             return;
                                         // The finance filter is set first, then the brand filter
                                         // is rerun with the unchanged brand id.
                                         m_controller->financeFilter.set(id);
                                         m_actions.filterHelper(m_controller->brandFilter());
                                     });
    addField(m_type);

    // The subscriptions keep both drop-downs in step with filter changes made elsewhere; the call
    // that follows shows the values the controller already holds.
    if (m_controller) {
        m_controller->brandFilter.subscribe(this, [this] { showFilters(); });
        m_controller->financeFilter.subscribe(this, [this] { showFilters(); });
    }
    showFilters();
}

QDateEdit *AllSaleFilterPanel::fromDate() const
{
    return range()->fromEdit();
}

QDateEdit *AllSaleFilterPanel::toDate() const
{
    return range()->toEdit();
}

void AllSaleFilterPanel::showFilters()
{
    // Once the controller is gone, the fields keep whatever they last showed.
    if (!m_controller)
        return;
    showChoice(m_brand, m_controller->brandFilter());
    showChoice(m_type, m_controller->financeFilter());
}

// ---- AllSaleView

AllSaleView::AllSaleView(AllSaleController *controller, QWidget *parent)
    : AllSaleView(controller, {}, parent)
{}

// The drawer sits at the end side with a "Sale Stock" add button; both tabs take the same flags.
AllSaleView::AllSaleView(AllSaleController *controller, AllSaleFilterPanel::Actions actions, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, true}, {true, true}}, QStringLiteral("Sale Stock")}, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllSaleView"));
    // Without a controller the screen stays an empty shell, with no row builders, pages or drawer,
    // so filterPanel() returns null.
    if (!controller)
        return;
    // Tab 0 draws Sale Records rows and tab 1 draws Sale Details rows; each builder may receive a
    // recycled row widget to reuse.
    setRowBuilder(0, rowsFrom(controller, [](AllSaleController *source, int index, QWidget *recycled) {
                      return all_sale_controller::tab1Row(source, index, recycled);
                  }));
    setRowBuilder(1, rowsFrom(controller, [](AllSaleController *source, int index, QWidget *recycled) {
                      return all_sale_controller::tab2Row(source, index, recycled);
                  }));
    // The new sale asks for its cart page; the screen opens it.
    cart_page::openOnRequest(&controller->newSale(), this, &sale_pages::openCart);
    // So do the later changes of a saved invoice for their forms.
    sale_pages::openOnRequest(&controller->invoiceChanges(), this);
    // Both filter buttons open the one panel, the end drawer.
    m_panel = new AllSaleFilterPanel(controller, std::move(actions));
    setDrawer(m_panel);
}

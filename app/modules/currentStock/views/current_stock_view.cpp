/*
 * Builds the "Current Stock" screen and the form that edits one unit in it. UnitForm lays out
 * three named fields, fills them from the controller's UnitFormValues in load and reads them back
 * in values. CurrentStockView connects the screen's download action, row builder, edit-form
 * factory and filter drawer to the controller. Each of these callbacks goes through a QPointer, so
 * it does nothing once the controller is gone. Subscriptions keep the brand and purchase-source
 * dropdowns in step with the controller's filter values.
 */
#include "modules/currentStock/views/current_stock_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/kit/stock_lines.h"

#include <QCheckBox>

using record_form::Cell;

namespace {

// Builds the four purchase-source choices. Each name fills the first and third fields and its
// lower-cased form the second, so "Vendor" gives {"Vendor", "vendor", "Vendor", {}}.
QList<toolkit::DropDownEntry> sourceEntries()
{
    QList<toolkit::DropDownEntry> entries;
    for (const char *source : {"All", "Temp", "Vendor", "Barter"}) {
        const QString text = QString::fromLatin1(source);
        entries.append({text, text.toLower(), text, {}});
    }
    return entries;
}

} // namespace

// ---- UnitForm

UnitForm::UnitForm(const QList<SingleValue> &colors, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("unitForm"));
    put(Cell::Half, QStringLiteral("pcolor"),
        record_form::dropDownField(QStringLiteral("Color"), common_utils::valueEntries(colors, false)))
        ->setRules({record_form::required()});
    common_utils::trimWhenLeft(put(Cell::Half, QStringLiteral("sku"),
                                   record_form::wordsField(QStringLiteral("SKU"), {form_validators::minLength(6)},
                                                           QStringLiteral("IMEI/Unique Code"))));
    put(Cell::Full, QStringLiteral("isDemo"), new QCheckBox(QStringLiteral("Mark as Demo")));
}

void UnitForm::load(const current_stock_controller::UnitFormValues &values)
{
    // The field names used here and in values must match the keys given to put in the constructor.
    choose(QStringLiteral("pcolor"), values.pcolor);
    setText(QStringLiteral("sku"), values.sku);
    setChecked(QStringLiteral("isDemo"), values.isDemo);
}

current_stock_controller::UnitFormValues UnitForm::values() const
{
    // The SKU is trimmed again on read, so leading and trailing spaces never reach the controller.
    return {chosenId(QStringLiteral("pcolor")), text(QStringLiteral("sku")).trimmed(),
            isChecked(QStringLiteral("isDemo"))};
}

// ---- CurrentStockView

CurrentStockView::CurrentStockView(CurrentStockController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, true}}, QStringLiteral("Add New")},
                   parent)
{
    setObjectName(QStringLiteral("CurrentStockView"));
    // Without a controller the screen gets no actions, rows, form or filters, and the three filter
    // getters return null.
    if (!controller)
        return;
    QPointer<CurrentStockController> guard(controller);
    setFloatingAction(common_tabs_display::downloadCodePoint, QStringLiteral("Download Excel"), [guard] {
        if (guard)
            guard->exportExcel();
    });
    addButton()->setIconSize({34, 34});
    setRowBuilder(0, stock_lines::rowBuilder(controller, {}, [guard](int line, bool badge) {
                      if (guard)
                          guard->unitTapped(line, badge);
                  }));
    // The row index and form mode are ignored: every form edits the controller's current unitForm
    // values and saves through saveFormData1. A vanished controller yields empty content.
    setFormFactory([guard](int, FormMode) -> FormContent {
        if (!guard)
            return {};
        GlobalController *global = guard->global();
        // A unit in stock is edited here, never deleted.
        FormContent content = loadedForm(new UnitForm(global ? global->colorValues : QList<SingleValue>{}),
                                         guard.data(), guard->unitForm(), &CurrentStockController::saveFormData1);
        content.offersDelete = false;
        return content;
    });

    GlobalController *global = controller->global();
    m_brand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter1Brand"), controller,
                                      &CurrentStockController::filterHelper);
    m_brand->setEntries(common_utils::valueEntries(global ? global->brandValues : QList<SingleValue>{}, false));
    m_color = stock_lines::colorFilter(controller);
    m_source = filter_fields::dropDown(QStringLiteral("Purchase Source"), QStringLiteral("filter1PurchaseSource"),
                                       controller, &CurrentStockController::setPurchaseSourceFilter);
    m_source->setEntries(sourceEntries());
    // Shows the controller's brand and source filters in their dropdowns. It is subscribed to both
    // values and also run once now, so the drawer starts out matching the controller.
    const auto showFilters = [this, guard] {
        if (!guard)
            return;
        record_form::showChoice(m_brand, guard->filterBrand());
        record_form::showChoice(m_source, guard->filterPurchaseSource());
    };
    controller->filterBrand.subscribe(this, showFilters);
    controller->filterPurchaseSource.subscribe(this, showFilters);
    showFilters();
    setDrawer(filterPanel({m_brand, m_color, m_source}), DrawerSide::Start);
}

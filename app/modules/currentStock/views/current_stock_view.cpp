#include "modules/currentStock/views/current_stock_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/form_validators.h"

#include <QCheckBox>

using record_form::Cell;

namespace {

QList<toolkit::DropDownEntry> valueEntries(const QList<SingleValue> &values, bool withAll)
{
    QList<SearchableDropDown> options;
    if (withAll)
        options << common_utils::allOption();
    options << common_utils::singleValueOptions(values);
    return common_utils::toDropDownEntries(options);
}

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
        record_form::dropDownField(QStringLiteral("Color"), valueEntries(colors, false)))
        ->setRules({record_form::required()});
    put(Cell::Half, QStringLiteral("sku"),
        record_form::wordsField(QStringLiteral("SKU"), {form_validators::minLength(6)},
                                QStringLiteral("IMEI/Unique Code")));
    put(Cell::Full, QStringLiteral("isDemo"), new QCheckBox(QStringLiteral("Mark as Demo")));
}

void UnitForm::load(const current_stock_controller::UnitFormValues &values)
{
    choose(QStringLiteral("pcolor"), values.pcolor);
    setText(QStringLiteral("sku"), values.sku);
    setChecked(QStringLiteral("isDemo"), values.isDemo);
}

current_stock_controller::UnitFormValues UnitForm::values() const
{
    return {chosenId(QStringLiteral("pcolor")), text(QStringLiteral("sku")), isChecked(QStringLiteral("isDemo"))};
}

// ---- CurrentStockView

CurrentStockView::CurrentStockView(CurrentStockController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, true}}, QStringLiteral("Add New")},
                   parent)
{
    setObjectName(QStringLiteral("CurrentStockView"));
    if (!controller)
        return;
    QPointer<CurrentStockController> guard(controller);
    setFloatingAction(0xF090, QStringLiteral("Download Excel"), [guard] {
        if (guard)
            guard->exportExcel();
    });
    *controller->tab(0).builder = stock_lines::rowBuilder(controller, {}, [guard](int line, bool badge) {
        if (guard)
            guard->unitTapped(line, badge);
    });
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
    const QList<SingleValue> brands = global ? global->brandValues : QList<SingleValue>{};
    const QList<SingleValue> colors = global ? global->colorValues : QList<SingleValue>{};
    m_brand = record_form::dropDownField(QStringLiteral("Brand"), valueEntries(brands, false));
    m_brand->setObjectName(QStringLiteral("filter1Brand"));
    m_color = record_form::dropDownField(QStringLiteral("Color"), valueEntries(colors, true));
    m_color->setObjectName(QStringLiteral("filter1Color"));
    m_source = record_form::dropDownField(QStringLiteral("Purchase Source"), sourceEntries());
    m_source->setObjectName(QStringLiteral("filter1PurchaseSource"));
    connect(m_brand, &toolkit::SearchableDropDownField::entrySelected, this,
            [guard](const toolkit::DropDownEntry &entry) {
                if (guard)
                    guard->filterHelper(entry.id);
            });
    connect(m_color, &toolkit::SearchableDropDownField::entrySelected, this,
            [guard](const toolkit::DropDownEntry &entry) {
                if (guard)
                    guard->setColorFilter(entry.id);
            });
    connect(m_source, &toolkit::SearchableDropDownField::entrySelected, this,
            [guard](const toolkit::DropDownEntry &entry) {
                if (guard)
                    guard->setPurchaseSourceFilter(entry.id);
            });
    const auto showFilters = [this, guard] {
        if (!guard)
            return;
        record_form::showChoice(m_brand, guard->filterBrand());
        record_form::showChoice(m_color, guard->filterColor());
        record_form::showChoice(m_source, guard->filterPurchaseSource());
    };
    controller->filterBrand.subscribe(this, showFilters);
    controller->filterColor.subscribe(this, showFilters);
    controller->filterPurchaseSource.subscribe(this, showFilters);
    showFilters();
    setDrawer(filterPanel({m_brand, m_color, m_source}));
}

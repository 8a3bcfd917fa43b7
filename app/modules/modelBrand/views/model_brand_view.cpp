/*
 * Builds the widgets of the Model & Brand screen. ModelForm is the model record form: load fills
 * it from ModelFormValues and values reads it back, with drop-downs fed from the global
 * controller's product types and brands and a chip selector of colours. ModelBrandView gives each
 * tab its own form (a ModelForm for models, a shared name-and-remarks form for brands) and adds a
 * start drawer whose product type choice calls the controller's filterHelper. The drawer's entries
 * are refilled whenever the global product type options notify, and its shown choice follows the
 * controller's productTypeFilter.
 */
#include "modules/modelBrand/views/model_brand_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/master_forms.h"
#include "lockedFiles/rules/master_labels.h"
#include "toolkit/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

using record_form::Cell;

namespace {

// Product types as the drop-downs show them (master_labels::productTypeLabel), valued by "_id".
QList<toolkit::DropDownEntry> typeEntries(const GlobalController *global)
{
    QList<toolkit::DropDownEntry> entries;
    // Without a global controller the list is empty, so the drop-downs offer no types.
    if (!global)
        return entries;
    for (const ProductType &type : global->productTypes) {
        const QString shown = master_labels::productTypeLabel(type.typeName, type.gstPercent);
        entries.append({type.id, shown.toLower(), shown, {}});
    }
    return entries;
}

QList<toolkit::DropDownEntry> valueEntries(const QList<SingleValue> &values)
{
    return common_utils::toDropDownEntries(common_utils::singleValueOptions(values));
}

} // namespace

// ---- ModelForm

ModelForm::ModelForm(GlobalController *global, ModuleController *uploader, QWidget *parent)
    : RecordForm(parent)
    , m_colors(new ChipSelector)
{
    setObjectName(QStringLiteral("modelForm"));
    putWidget(Cell::Full, new PictureUploader(uploader, global, QString::fromUtf16(common_utils::firstImageSlot),
                                              QString::fromUtf16(common_utils::profilePictureFolder)));
    // The keys given here are the ones load and values use, and the same names appear as JSON keys
    // in modelData; a renamed field has to change in all three places.
    put(Cell::Half, QStringLiteral("productType"),
        record_form::dropDownField(QStringLiteral("Product Type"), typeEntries(global)))
        ->setRules({record_form::required()});
    put(Cell::Half, QStringLiteral("brand"),
        record_form::dropDownField(QStringLiteral("Brand"),
                                   valueEntries(global ? global->brandValues : QList<SingleValue>{})))
        ->setRules({record_form::required()});
    // The colours are not a keyed field. They are a ChipSelector held in m_colors, which load and
    // values read and write directly; its choices are the colour values known when the form is
    // built.
    auto *colorsCard = new QWidget;
    auto *colorsColumn = new QVBoxLayout(colorsCard);
    colorsColumn->setContentsMargins(0, 0, 0, 0);
    colorsColumn->addWidget(new toolkit::TextLabel(QStringLiteral("Available Colors"), colorsCard));
    colorsColumn->addWidget(m_colors);
    m_colors->setObjectName(QStringLiteral("pcolors"));
    m_colors->setChoices(valueEntries(global ? global->colorValues : QList<SingleValue>{}));
    putWidget(Cell::Full, colorsCard);
    put(Cell::Half, QStringLiteral("modelName"),
        record_form::wordsField(QStringLiteral("Model Name"), {record_form::required()},
                                QStringLiteral("iPhone 12/S21")));
    put(Cell::Half, QStringLiteral("modelNumber"),
        record_form::wordsField(QStringLiteral("Model Number"), {}, QStringLiteral("SM-101")));
    // The prices and the quantity carry only the numeric rule, with no required rule, so they may
    // be left empty; they are passed on as the text typed.
    put(Cell::Third, QStringLiteral("dealerPrice"),
        record_form::decimalField(QStringLiteral("Dealer Price"), {form_validators::numeric()}));
    put(Cell::Third, QStringLiteral("sellingPrice"),
        record_form::decimalField(QStringLiteral("Selling Price"), {form_validators::numeric()}));
    put(Cell::Third, QStringLiteral("minQty"),
        record_form::digitsField(QStringLiteral("Stock Alert Qty"), {form_validators::numeric()}));
}

void ModelForm::load(const ModelFormValues &values)
{
    choose(QStringLiteral("productType"), values.productType);
    choose(QStringLiteral("brand"), values.brand);
    m_colors->setSelectedIds(values.pcolors);
    setText(QStringLiteral("modelName"), values.modelName);
    setText(QStringLiteral("modelNumber"), values.modelNumber);
    setText(QStringLiteral("dealerPrice"), values.dealerPrice);
    setText(QStringLiteral("sellingPrice"), values.sellingPrice);
    setText(QStringLiteral("minQty"), values.minQty);
}

ModelFormValues ModelForm::values() const
{
    ModelFormValues values;
    values.productType = chosenId(QStringLiteral("productType"));
    values.brand = chosenId(QStringLiteral("brand"));
    values.pcolors = m_colors->selectedIds();
    values.modelName = text(QStringLiteral("modelName"));
    values.modelNumber = text(QStringLiteral("modelNumber"));
    values.dealerPrice = text(QStringLiteral("dealerPrice"));
    values.sellingPrice = text(QStringLiteral("sellingPrice"));
    values.minQty = text(QStringLiteral("minQty"));
    return values;
}

// ---- ModelBrandView

ModelBrandView::ModelBrandView(ModelBrandController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, true}, {true, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("ModelBrandView"));
    // Without a controller the screen stays empty: no tab rows, forms or drawer.
    if (!controller)
        return;
    useTabRows(controller);
    // perTab takes one maker per tab. Tab 1 opens a ModelForm filled from modelForm() and saved
    // through the typed saveFormData1; tab 2 opens the shared name-and-remarks form for brands,
    // filled from brandForm().
    setFormFactory(master_forms::perTab(
        controller,
        [](ModelBrandController *c) {
            return loadedForm(new ModelForm(c->global(), c), c, c->modelForm(), &ModelBrandController::saveFormData1);
        },
        [](ModelBrandController *c) {
            return master_forms::nameRemarks(c,
                                             {.name = QStringLiteral("Brand Name"),
                                              .nameKey = QStringLiteral("valueName"),
                                              .hint = QStringLiteral("Samsung/Apple"),
                                              .remarksInWords = true},
                                             QString::fromUtf16(common_utils::secondImageSlot), c->brandForm(),
                                             &ModelBrandController::saveFormData2);
        }));

    // The start drawer, opened by the filter button of "Models": the product type whose models are listed. It offers
    // the product types as the master lists hold them now, so a type added since the screen opened (or every type,
    // when the screen opened before the lists had loaded) can be chosen.
    QPointer<ModelBrandController> guard(controller);
    QPointer<GlobalController> global = controller->global();
    // Choosing a type in this drop-down calls filterHelper on the controller, which retitles and
    // refetches the models.
    m_typeFilter = filter_fields::dropDown(QStringLiteral("Product Type"), QStringLiteral("filter1Type"), controller,
                                           &ModelBrandController::filterHelper);
    // Shows the controller's current filter in the drop-down; it checks the guard because it can
    // run after the controller is gone.
    const auto showFilter = [this, guard] {
        if (guard)
            record_form::showChoice(m_typeFilter, guard->productTypeFilter());
    };
    // Sets fresh entries from the global types (typeEntries gives none once the QPointer is null),
    // then shows the current filter again among them.
    const auto offerTypes = [this, global, showFilter] {
        m_typeFilter->setEntries(typeEntries(global));
        showFilter();
    };
    // A filter change, such as the first type chosen in onReady, updates the shown choice, while a
    // change of the global options rebuilds the entries.
    controller->productTypeFilter.subscribe(this, showFilter);
    if (global)
        global->productTypeOptions.subscribe(this, offerTypes);
    // Run once now, so the drawer opens with the types and filter as they stand.
    offerTypes();
    setDrawer(filterPanel({m_typeFilter}), DrawerSide::Start);
}

/*
 * Builds the "Type & Color" screen. ProductTypeForm lays out a product type record: a picture,
 * name, HSN code, a GST pick list and a pre-owned check box, each under a field key that load and
 * values use again. ProductTypeColorView gives each tab its own form through master_forms::perTab.
 * It also adds a start-side drawer whose GST pick list and the controller's gstPercentFilter are
 * kept in step both ways: picking a rate calls filterHelper, and each published filter change is
 * written back into the pick list.
 */
#include "modules/productTypeColor/views/product_type_color_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/master_forms.h"

#include <QCheckBox>

using record_form::Cell;

// ---- ProductTypeForm

ProductTypeForm::ProductTypeForm(GlobalController *global, ModuleController *uploader, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("productTypeForm"));
    putWidget(Cell::Full, new PictureUploader(uploader, global, QString::fromUtf16(common_utils::firstImageSlot),
                                              QString::fromUtf16(common_utils::profilePictureFolder)));
    put(Cell::Half, QStringLiteral("typeName"),
        record_form::wordsField(QStringLiteral("Product Type"), {record_form::required()},
                                QStringLiteral("Mobile/Tablet")));
    put(Cell::Half, QStringLiteral("hsn"),
        record_form::wordsField(QStringLiteral("HSN Code"), {record_form::required()}, QStringLiteral("-")));
    // The GST pick list is built directly rather than through a field helper, so its label and
    // required rule are set afterwards on the field that put returns.
    auto *gst =
        put(Cell::Full, QStringLiteral("gstPercent"), new PickListField(product_type_color_controller::gstRates()));
    gst->setLabel(QStringLiteral("GST %"));
    gst->setRules({record_form::required()});
    put(Cell::Full, QStringLiteral("useInPreOwned"), new QCheckBox(QStringLiteral("Show In Pre-Owned")));
}

// load and values address fields by the same keys the constructor passed to put; a key spelled
// differently in one place would leave that field out of step.
void ProductTypeForm::load(const ProductTypeFormValues &values)
{
    setText(QStringLiteral("typeName"), values.typeName);
    setText(QStringLiteral("hsn"), values.hsn);
    setText(QStringLiteral("gstPercent"), values.gstPercent);
    setChecked(QStringLiteral("useInPreOwned"), values.useInPreOwned);
}

ProductTypeFormValues ProductTypeForm::values() const
{
    // Brace order must follow the member order of ProductTypeFormValues, because aggregate
    // initialisation assigns by position, not by name.
    return {text(QStringLiteral("typeName")), text(QStringLiteral("hsn")), text(QStringLiteral("gstPercent")),
            isChecked(QStringLiteral("useInPreOwned"))};
}

// ---- ProductTypeColorView

ProductTypeColorView::ProductTypeColorView(ProductTypeColorController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, true}, {true, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("ProductTypeColorView"));
    // Without a controller the screen keeps its base setup only: no tabs, forms or drawer are
    // wired.
    if (!controller)
        return;
    useTabRows(controller);
    // Tab 0 gets a ProductTypeForm filled from productTypeForm() and saved by saveFormData1; tab 1
    // gets the shared name-and-remarks form for colors, using the second image slot and saved by
    // saveFormData2.
    setFormFactory(master_forms::perTab(
        controller,
        [](ProductTypeColorController *c) {
            return loadedForm(new ProductTypeForm(c->global(), c), c, c->productTypeForm(),
                              &ProductTypeColorController::saveFormData1);
        },
        [](ProductTypeColorController *c) {
            return master_forms::nameRemarks(
                c, {QStringLiteral("Color Name"), QStringLiteral("valueName"), QStringLiteral("White/Black/Gold")},
                QString::fromUtf16(common_utils::secondImageSlot), c->colorForm(),
                &ProductTypeColorController::saveFormData2);
        }));

    // The start drawer, opened by the filter button of "Product Type": the GST rate whose product types are listed.
    QPointer<ProductTypeColorController> guard(controller);
    m_gstFilter = new PickListField(product_type_color_controller::gstRates());
    m_gstFilter->setObjectName(QStringLiteral("filter1Gst"));
    m_gstFilter->setLabel(QStringLiteral("GST %"));
    // The guard keeps the lambda from touching a deleted controller. The comparison stops an echo:
    // if writing the controller's own value into the pick list emits textChanged, the rate already
    // equals the filter, so no refetch starts.
    connect(m_gstFilter, &toolkit::FormField::textChanged, this, [this, guard](const QString &rate) {
        if (guard && rate != guard->gstPercentFilter())
            guard->filterHelper(rate);
    });
    const auto showFilter = [this, guard] {
        if (guard)
            m_gstFilter->setText(guard->gstPercentFilter());
    };
    controller->gstPercentFilter.subscribe(this, showFilter);
    // Run once directly so the pick list shows the current filter before any change is published.
    showFilter();
    setDrawer(filterPanel({m_gstFilter}), DrawerSide::Start);
}

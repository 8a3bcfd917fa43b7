/*
 * Backs the "Model & Brand" master screen. Free functions turn a stored ProductModel into a list
 * row and into form values, and turn form values back into the JSON sent for a save. onInit sets
 * up tab 0 for models and tab 1 for brands, and onReady filters the models by the first loaded
 * product type. Each tab's fetch builds a list_query::Where from its search text (and, for models,
 * the type filter) and fetches page 0. A model with no colours is refused; otherwise both saves go
 * through m_masters with their tab's image name.
 */
#include "modules/modelBrand/controllers/model_brand_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/text_direction.h"

namespace model_brand_controller {

QString colorCount(qsizetype count)
{
    return QString::number(count) + (count > 1 ? QStringLiteral(" Colors") : QStringLiteral(" Color"));
}

RecordRowValues modelRow(const common_utils::MediaSource &media, const ProductModel &model)
{
    RecordRowValues row;
    row.id = model.id;
    row.title = model.modelName;
    row.lines = {model.modelNumber,
                 toolkit::isolated(model.brand.valueName) + QStringLiteral(" | ") + colorCount(model.pcolors.size())};
    row.prices = {common_utils::indianPriceFormat(model.dealerPrice),
                  common_utils::indianPriceFormat(model.sellingPrice)};
    row.picture = record_rows::pictureUrl(media, model.profileImage);
    // Rows show no edit button; tapping the row is what opens it for editing.
    row.showEdit = false;
    row.tapEdits = true;
    row.dense = true;
    return row;
}

ModelFormValues modelFormValues(const ProductModel &model)
{
    ModelFormValues values;
    values.productType = model.productType.id;
    values.brand = model.brand.id;
    values.pcolors = model.pcolors;
    values.modelName = model.modelName;
    values.modelNumber = model.modelNumber;
    // The stored amounts as their shortest decimal texts ("13049.0", "54999.5"), as every amount field shows them.
    values.dealerPrice = money::shortestText(model.dealerPrice);
    values.sellingPrice = money::shortestText(model.sellingPrice);
    // The whole number goes out as its decimal text: a minQty of 5 gives "5", the same as a new
    // form's preset.
    values.minQty = QString::number(model.minQty);
    return values;
}

nlohmann::ordered_json modelData(const QString &profileImage, const ModelFormValues &values)
{
    // ordered_json keeps keys in insertion order, so the body lists "profileImage" first, then the
    // fields in the order they are assigned below.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = profileImage.toStdString();
    data["productType"] = values.productType.toStdString();
    data["brand"] = values.brand.toStdString();
    // An empty colour list would go out as an empty array, but saveFormData1 refuses that case
    // before calling.
    nlohmann::ordered_json colors = nlohmann::ordered_json::array();
    for (const QString &color : values.pcolors)
        colors.push_back(color.toStdString());
    data["pcolors"] = std::move(colors);
    data["modelName"] = values.modelName.toStdString();
    data["modelNumber"] = values.modelNumber.toStdString();
    // The texts typed; the server reads them by its amount rule and stores the numbers.
    data["dealerPrice"] = values.dealerPrice.toStdString();
    data["sellingPrice"] = values.sellingPrice.toStdString();
    data["minQty"] = values.minQty.toStdString();
    return data;
}

} // namespace model_brand_controller

ModelBrandController::ModelBrandController(const AppDeps &deps, QObject *parent)
    : MasterController<ProductModel, SingleValue>(deps, parent)
{
    setObjectName(QStringLiteral("ModelBrandController"));
}

void ModelBrandController::onInit()
{
    // Tab index 0 is models and 1 is brands; every later setUpTab, fetchPage, openForm and save
    // call uses these same indices.
    tab1Title.set(QStringLiteral("Models"));
    tab2Title.set(QStringLiteral("Brands"));
    tab1DataModel = product_model::productModelFromJson;
    tab2DataModel = single_type::singleValueFromJson;
    setUpTab(0, QStringLiteral("ProductModel"), "modelName", QStringLiteral("Model Info"));
    setUpTab(1, QStringLiteral("SingleValue"), "valueName", QStringLiteral("Brand Info"));
}

void ModelBrandController::onReady()
{
    // With no product type loaded yet there is nothing to list the models of.
    if (m_global && !m_global->productTypes.isEmpty())
        filterHelper(m_global->productTypes.first().id);
}

void ModelBrandController::fetchDataTab1(const QString &)
{
    // The reason argument is ignored. Models are matched on the chosen product type and searched
    // in name and number, and the fetch always starts again at page 0.
    list_query::Where where;
    where.equalsChosen(QStringLiteral("productType"), productTypeFilter())
        .search({QStringLiteral("modelName"), QStringLiteral("modelNumber")}, tab1SearchText)
        .live();
    fetchPage(0, where);
}

void ModelBrandController::fetchDataTab2(const QString &)
{
    // Brands are kept apart from other single values by valueType "brand", which is also the type
    // saveFormData2 stores them under.
    list_query::Where where;
    where.search({QStringLiteral("valueName"), QStringLiteral("remarks")}, tab2SearchText)
        .equals(QStringLiteral("valueType"), QStringLiteral("brand"))
        .live();
    fetchPage(1, where);
}

void ModelBrandController::filterHelper(const QString &typeId)
{
    QString typeName;
    if (m_global) {
        // No break: if two types share an id, the last one's name wins. An unknown id leaves the
        // title as "Models @ " alone.
        for (const ProductType &type : std::as_const(m_global->productTypes)) {
            if (type.id == typeId)
                typeName = type.typeName;
        }
    }
    tab1Title.set(QStringLiteral("Models @ ") + toolkit::isolated(typeName));
    // The filter is set before resetThenFetchNewData, so the new data is fetched under the new
    // type.
    productTypeFilter.set(typeId);
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void ModelBrandController::myFormTab1(FormMode formMode, const QString &editReference)
{
    openForm(0, formMode, editReference, QString::fromUtf16(common_utils::firstImageSlot));
}

void ModelBrandController::myFormTab2(FormMode formMode, const QString &editReference)
{
    openForm(1, formMode, editReference, QString::fromUtf16(common_utils::secondImageSlot));
}

ModelFormValues ModelBrandController::modelForm() const
{
    const std::optional<ProductModel> model = editedTab1();
    // With no record being edited, this gives a default ModelFormValues, whose minQty is "5".
    return model ? model_brand_controller::modelFormValues(*model) : ModelFormValues{};
}

master_records::NameRemarks ModelBrandController::brandForm() const
{
    const std::optional<SingleValue> brand = editedTab2();
    return brand ? master_records::NameRemarks{brand->valueName, brand->remarks} : master_records::NameRemarks{};
}

void ModelBrandController::saveFormData1(const ModelFormValues &values)
{
    // Nothing is saved; the refusal goes to m_masters instead, and the toast appears only when a
    // global controller exists.
    if (values.pcolors.isEmpty()) {
        if (m_global)
            m_global->showToast(QStringLiteral("No Color Selected"), toolkit::MessageKind::Error);
        m_masters.refuse();
        return;
    }
    m_masters.save(0, model_brand_controller::modelData(firstImageName, values));
}

void ModelBrandController::saveFormData2(const master_records::NameRemarks &values)
{
    m_masters.save(1, master_records::valueEntryData(secondImageName, QStringLiteral("brand"), values));
}

RecordRowValues ModelBrandController::rowOfTab1(const ProductModel &model) const
{
    return model_brand_controller::modelRow(mediaSource(), model);
}

RecordRowValues ModelBrandController::rowOfTab2(const SingleValue &brand) const
{
    return record_rows::valueEntryRow(mediaSource(), brand);
}

/*
 * Runs the "Type & Color" master screen: product types on tab 1, filtered by GST rate, and colours
 * on tab 2. The free functions turn a ProductType into its row, its form values and its save JSON.
 * The controller sets up both tabs, builds each tab's query, opens forms with their image slots
 * and saves through m_masters. onReady applies the "18" filter, which sets tab 1's title and
 * starts its first fetch.
 */
#include "modules/productTypeColor/controllers/product_type_color_controller.h"

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"

namespace product_type_color_controller {

QStringList gstRates()
{
    return {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("18"), QStringLiteral("28")};
}

RecordRowValues productTypeRow(const common_utils::MediaSource &media, const ProductType &type)
{
    RecordRowValues row;
    row.id = type.id;
    row.title = type.typeName;
    row.titleShrinks = false;
    // One line of hsn, a space, the rate and "%": hsn "1234" with gstPercent 18 gives "1234 18%".
    row.lines = {type.hsn + QStringLiteral(" ") + QString::number(type.gstPercent) + QStringLiteral("%")};
    row.picture = record_rows::pictureUrl(media, type.profileImage);
    return row;
}

ProductTypeFormValues productTypeFormValues(const ProductType &type)
{
    // The stored number becomes text, 18 → "18", which matches an entry of gstRates() so the form
    // can select it.
    return {type.typeName, type.hsn, QString::number(type.gstPercent), type.useInPreOwned};
}

nlohmann::ordered_json productTypeData(const QString &profileImage, const ProductTypeFormValues &values)
{
    // ordered_json keeps the keys in the order they are set here when the data is serialized.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = profileImage.toStdString();
    data["typeName"] = values.typeName.toStdString();
    data["hsn"] = values.hsn.toStdString();
    // The chosen rate as its text, as the list filters by it; the server stores the number.
    data["gstPercent"] = values.gstPercent.toStdString();
    data["useInPreOwned"] = values.useInPreOwned;
    return data;
}

} // namespace product_type_color_controller

ProductTypeColorController::ProductTypeColorController(const AppDeps &deps, QObject *parent)
    : MasterController<ProductType, SingleValue>(deps, parent)
{
    setObjectName(QStringLiteral("ProductTypeColorController"));
}

void ProductTypeColorController::onInit()
{
    tab1Title.set(QStringLiteral("Product Type"));
    tab2Title.set(QStringLiteral("Colors"));
    tab1DataModel = product_type::productTypeFromJson;
    tab2DataModel = single_type::singleValueFromJson;
    setUpTab(0, QStringLiteral("ProductType"), "typeName", QStringLiteral("Product Type Info"));
    setUpTab(1, QStringLiteral("SingleValue"), "valueName", QStringLiteral("Color Info"));
}

void ProductTypeColorController::onReady()
{
    filterHelper(QStringLiteral("18"));
}

void ProductTypeColorController::fetchDataTab1(const QString &)
{
    list_query::Where where;
    where.equalsChosen(QStringLiteral("gstPercent"), gstPercentFilter())
        .search({QStringLiteral("typeName"), QStringLiteral("hsn")}, tab1SearchText)
        .live();
    fetchPage(0, where);
}

void ProductTypeColorController::fetchDataTab2(const QString &)
{
    list_query::Where where;
    where.search({QStringLiteral("valueName"), QStringLiteral("remarks")}, tab2SearchText)
        .equals(QStringLiteral("valueType"), QStringLiteral("color"))
        .live();
    fetchPage(1, where);
}

void ProductTypeColorController::filterHelper(const QString &gstPercent)
{
    // For example, "12" titles the tab "Product Type @ 12". The filter is set before the reset, so
    // the refetch already reads the new rate.
    tab1Title.set(QStringLiteral("Product Type @ ") + gstPercent);
    gstPercentFilter.set(gstPercent);
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void ProductTypeColorController::myFormTab1(FormMode formMode, const QString &editReference)
{
    // Each tab's form gets its own image slot, and each save later sends the matching image name,
    // firstImageName or secondImageName.
    openForm(0, formMode, editReference, QString::fromUtf16(common_utils::firstImageSlot));
}

void ProductTypeColorController::myFormTab2(FormMode formMode, const QString &editReference)
{
    openForm(1, formMode, editReference, QString::fromUtf16(common_utils::secondImageSlot));
}

ProductTypeFormValues ProductTypeColorController::productTypeForm() const
{
    const std::optional<ProductType> type = editedTab1();
    // With no edited product type, as on a new form, the form gets empty texts, no chosen rate and
    // useInPreOwned false.
    return type ? product_type_color_controller::productTypeFormValues(*type) : ProductTypeFormValues{};
}

master_records::NameRemarks ProductTypeColorController::colorForm() const
{
    const std::optional<SingleValue> color = editedTab2();
    return color ? master_records::NameRemarks{color->valueName, color->remarks} : master_records::NameRemarks{};
}

void ProductTypeColorController::saveFormData1(const ProductTypeFormValues &values)
{
    m_masters.save(0, product_type_color_controller::productTypeData(firstImageName, values));
}

void ProductTypeColorController::saveFormData2(const master_records::NameRemarks &values)
{
    // Colours are saved as value entries with valueType "color", the type that tab 2's query
    // filters on.
    m_masters.save(1, master_records::valueEntryData(secondImageName, QStringLiteral("color"), values));
}

RecordRowValues ProductTypeColorController::rowOfTab1(const ProductType &type) const
{
    return product_type_color_controller::productTypeRow(mediaSource(), type);
}

RecordRowValues ProductTypeColorController::rowOfTab2(const SingleValue &color) const
{
    return record_rows::valueEntryRow(mediaSource(), color);
}

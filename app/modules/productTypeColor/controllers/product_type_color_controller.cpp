#include "modules/productTypeColor/controllers/product_type_color_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/list_query.h"
#include "lockedFiles/record_form.h"

namespace product_type_color_controller {

QStringList gstRates()
{
    return {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("18"), QStringLiteral("28")};
}

RecordRowValues productTypeRow(const ProductType &type)
{
    RecordRowValues row;
    row.id = type.id;
    row.title = type.typeName;
    row.lines = {type.hsn + QStringLiteral(" ") + QString::number(type.gstPercent) + QStringLiteral("%")};
    row.picture = master_records::pictureUrl(type.profileImage);
    return row;
}

ProductTypeFormValues productTypeFormValues(const ProductType &type)
{
    return {type.typeName, type.hsn, QString::number(type.gstPercent), type.useInPreOwned};
}

nlohmann::ordered_json productTypeData(const QString &profileImage, const ProductTypeFormValues &values)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = profileImage.toStdString();
    data["typeName"] = values.typeName.toStdString();
    data["hsn"] = values.hsn.toStdString();
    data["gstPercent"] = record_form::wholeOf(values.gstPercent);
    data["useInPreOwned"] = values.useInPreOwned;
    return data;
}

} // namespace product_type_color_controller

ProductTypeColorController::ProductTypeColorController(GlobalController *global, QObject *parent)
    : TabbedModuleController<ProductType, SingleValue>(parent)
    , m_global(global ? global : common_tabs_display::findGlobalController())
    , m_masters(this, m_global)
{
    setObjectName(QStringLiteral("ProductTypeColorController"));
    totalTabs = 2;
}

void ProductTypeColorController::onInit()
{
    tab1Title.set(QStringLiteral("Product Type"));
    tab2Title.set(QStringLiteral("Colors"));
    tab1DataModel = product_type::productTypeFromJson;
    tab2DataModel = single_type::singleValueFromJson;
    fetchTab1 = list_query::initialRequest(QStringLiteral("ProductType"), "typeName", pageSize,
                                           QStringLiteral("Product Type Info"));
    fetchTab2 =
        list_query::initialRequest(QStringLiteral("SingleValue"), "valueName", pageSize, QStringLiteral("Color Info"));
}

void ProductTypeColorController::onReady()
{
    filterHelper(QStringLiteral("18"));
}

void ProductTypeColorController::fetchDataTab1(const QString &)
{
    if (!tab1MoreData())
        return;
    list_query::Where where;
    where.equalsChosen(QStringLiteral("gstPercent"), gstPercentFilter())
        .search({QStringLiteral("typeName"), QStringLiteral("hsn")}, tab1SearchText)
        .live();
    api_utils::fetchBodyData(this, 0, list_query::pageRequest(fetchTab1, where, pageSize, tab1UsePage()));
}

void ProductTypeColorController::fetchDataTab2(const QString &)
{
    if (!tab2MoreData())
        return;
    list_query::Where where;
    where.search({QStringLiteral("valueName"), QStringLiteral("remarks")}, tab2SearchText)
        .equals(QStringLiteral("valueType"), QStringLiteral("color"))
        .live();
    api_utils::fetchBodyData(this, 1, list_query::pageRequest(fetchTab2, where, pageSize, tab2UsePage()));
}

void ProductTypeColorController::filterHelper(const QString &gstPercent)
{
    tab1Title.set(QStringLiteral("Product Type @ ") + gstPercent);
    gstPercentFilter.set(gstPercent);
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void ProductTypeColorController::myFormTab1(const QString &formMode, const QString &editReference)
{
    const FormMode mode = formModeFromName(formMode);
    const std::optional<ProductType> type = master_records::findById(tab1Data, editReference);
    const QString picture = mode == FormMode::Edit && type ? type->profileImage : QString();
    if (m_masters.openForm(mode, editReference, QString::fromUtf16(common_utils::firstImageSlot), picture))
        emit formRequested(0, mode);
}

void ProductTypeColorController::myFormTab2(const QString &formMode, const QString &editReference)
{
    const FormMode mode = formModeFromName(formMode);
    const std::optional<SingleValue> color = master_records::findById(tab2Data, editReference);
    const QString picture = mode == FormMode::Edit && color ? color->profileImage : QString();
    if (m_masters.openForm(mode, editReference, QString::fromUtf16(common_utils::secondImageSlot), picture))
        emit formRequested(1, mode);
}

ProductTypeFormValues ProductTypeColorController::productTypeForm() const
{
    const std::optional<ProductType> type = master_records::findById(tab1Data, formEditReference());
    return type ? product_type_color_controller::productTypeFormValues(*type) : ProductTypeFormValues{};
}

master_records::NameRemarks ProductTypeColorController::colorForm() const
{
    const std::optional<SingleValue> color = master_records::findById(tab2Data, formEditReference());
    return color ? master_records::NameRemarks{color->valueName, color->remarks} : master_records::NameRemarks{};
}

void ProductTypeColorController::saveFormData1(const ProductTypeFormValues &values)
{
    m_masters.save(0, product_type_color_controller::productTypeData(firstImageName, values));
}

void ProductTypeColorController::saveFormData2(const master_records::NameRemarks &values)
{
    m_masters.save(1, master_records::valueEntryData(secondImageName, QStringLiteral("color"), values));
}

RecordRowValues ProductTypeColorController::tab1Row(int index)
{
    return m_masters.row(tab1Data, index, product_type_color_controller::productTypeRow);
}

RecordRowValues ProductTypeColorController::tab2Row(int index)
{
    return m_masters.row(tab2Data, index, master_records::valueEntryRow);
}

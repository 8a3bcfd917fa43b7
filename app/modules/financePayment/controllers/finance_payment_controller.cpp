#include "modules/financePayment/controllers/finance_payment_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/list_query.h"

namespace finance_payment_controller {

RecordRowValues paymentMethodRow(const PaymentMethods &method)
{
    RecordRowValues row;
    row.id = method.id;
    row.title = method.methodName;
    row.lines = {method.remarks};
    return row;
}

nlohmann::ordered_json paymentMethodData(const master_records::NameRemarks &values)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["methodName"] = values.name.toStdString();
    data["remarks"] = values.remarks.toStdString();
    return data;
}

} // namespace finance_payment_controller

FinancePaymentController::FinancePaymentController(GlobalController *global, QObject *parent)
    : TabbedModuleController<SingleValue, PaymentMethods>(parent)
    , m_global(global ? global : common_tabs_display::findGlobalController())
    , m_masters(this, m_global)
{
    setObjectName(QStringLiteral("FinancePaymentController"));
    totalTabs = 2;
}

void FinancePaymentController::onInit()
{
    tab1Title.set(QStringLiteral("Finance Company"));
    tab2Title.set(QStringLiteral("Payment Methods"));
    tab1DataModel = single_type::singleValueFromJson;
    tab2DataModel = payment_methods::paymentMethodsFromJson;
    fetchTab1 = list_query::initialRequest(QStringLiteral("SingleValue"), "valueName", pageSize,
                                           QStringLiteral("Finance Company Info"));
    fetchTab2 = list_query::initialRequest(QStringLiteral("PaymentMethod"), "methodName", pageSize,
                                           QStringLiteral("Payment Method"));
}

void FinancePaymentController::onReady()
{
    // Straight to the first page: the constructed state is page 1 with more to come.
    fetchDataTab1(QStringLiteral("init"));
}

void FinancePaymentController::fetchDataTab1(const QString &)
{
    if (!tab1MoreData())
        return;
    list_query::Where where;
    where.search({QStringLiteral("valueName"), QStringLiteral("remarks")}, tab1SearchText)
        .equals(QStringLiteral("valueType"), QStringLiteral("finance"))
        .live();
    api_utils::fetchBodyData(this, 0, list_query::pageRequest(fetchTab1, where, pageSize, tab1UsePage()));
}

void FinancePaymentController::fetchDataTab2(const QString &)
{
    if (!tab2MoreData())
        return;
    list_query::Where where;
    where.search({QStringLiteral("methodName"), QStringLiteral("remarks")}, tab2SearchText).live();
    api_utils::fetchBodyData(this, 1, list_query::pageRequest(fetchTab2, where, pageSize, tab2UsePage()));
}

void FinancePaymentController::myFormTab1(const QString &formMode, const QString &editReference)
{
    const FormMode mode = formModeFromName(formMode);
    const std::optional<SingleValue> company = master_records::findById(tab1Data, editReference);
    const QString picture = mode == FormMode::Edit && company ? company->profileImage : QString();
    if (m_masters.openForm(mode, editReference, QString::fromUtf16(common_utils::firstImageSlot), picture))
        emit formRequested(0, mode);
}

void FinancePaymentController::myFormTab2(const QString &formMode, const QString &editReference)
{
    // The payment method form has no picture: the picture slot is left as it is.
    const FormMode mode = formModeFromName(formMode);
    if (m_masters.openForm(mode, editReference, QString(), QString()))
        emit formRequested(1, mode);
}

master_records::NameRemarks FinancePaymentController::financeForm() const
{
    const std::optional<SingleValue> company = master_records::findById(tab1Data, formEditReference());
    return company ? master_records::NameRemarks{company->valueName, company->remarks} : master_records::NameRemarks{};
}

master_records::NameRemarks FinancePaymentController::paymentMethodForm() const
{
    const std::optional<PaymentMethods> method = master_records::findById(tab2Data, formEditReference());
    return method ? master_records::NameRemarks{method->methodName, method->remarks} : master_records::NameRemarks{};
}

void FinancePaymentController::saveFormData1(const master_records::NameRemarks &values)
{
    m_masters.save(0, master_records::valueEntryData(firstImageName, QStringLiteral("finance"), values));
}

void FinancePaymentController::saveFormData2(const master_records::NameRemarks &values)
{
    m_masters.save(1, finance_payment_controller::paymentMethodData(values));
}

RecordRowValues FinancePaymentController::tab1Row(int index)
{
    return m_masters.row(tab1Data, index, master_records::valueEntryRow);
}

RecordRowValues FinancePaymentController::tab2Row(int index)
{
    return m_masters.row(tab2Data, index, finance_payment_controller::paymentMethodRow);
}

/*
 * Drives the two-tab "Finance & Methods" master screen. Tab index 0 lists finance companies, kept
 * as SingleValue records of valueType "finance", and index 1 lists PaymentMethods. onInit sets the
 * titles, JSON parsers and tab set-up, and onReady loads the first tab. The fetch methods turn
 * each tab's search text into a query for fetchPage, the save methods turn typed NameRemarks form
 * values into JSON for m_masters.save, and the rowOf methods turn records into list rows.
 */
#include "modules/financePayment/controllers/finance_payment_controller.h"

#include "lockedFiles/common_utils_forms.h"

namespace finance_payment_controller {

// The row lines hold only the remarks, and titleShrinks is off, so a long name keeps its font
// size.
RecordRowValues paymentMethodRow(const PaymentMethods &method)
{
    RecordRowValues row;
    row.id = method.id;
    row.title = method.methodName;
    row.titleShrinks = false;
    row.lines = {method.remarks};
    return row;
}

nlohmann::ordered_json paymentMethodData(const master_records::NameRemarks &values)
{
    // ordered_json keeps insertion order, so methodName is written before remarks.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["methodName"] = values.name.toStdString();
    data["remarks"] = values.remarks.toStdString();
    return data;
}

} // namespace finance_payment_controller

FinancePaymentController::FinancePaymentController(const AppDeps &deps, QObject *parent)
    : MasterController<SingleValue, PaymentMethods>(deps, parent)
{
    setObjectName(QStringLiteral("FinancePaymentController"));
}

void FinancePaymentController::onInit()
{
    tab1Title.set(QStringLiteral("Finance Company"));
    tab2Title.set(QStringLiteral("Payment Methods"));
    tab1DataModel = single_type::singleValueFromJson;
    tab2DataModel = payment_methods::paymentMethodsFromJson;
    // Index 0 here belongs to tab1's model and fetchDataTab1, and index 1 to tab2's; every call in
    // this file keeps that pairing.
    setUpTab(0, QStringLiteral("SingleValue"), "valueName", QStringLiteral("Finance Company Info"));
    setUpTab(1, QStringLiteral("PaymentMethod"), "methodName", QStringLiteral("Payment Method"));
}

void FinancePaymentController::onReady()
{
    // Straight to the first page: the constructed state is page 1 with more to come.
    fetchDataTab1(QStringLiteral("init"));
}

void FinancePaymentController::fetchDataTab1(const QString &)
{
    // Searches valueName and remarks for tab1SearchText. The valueType condition keeps SingleValue
    // records of other kinds out of the finance list.
    list_query::Where where;
    where.search({QStringLiteral("valueName"), QStringLiteral("remarks")}, tab1SearchText)
        .equals(QStringLiteral("valueType"), QStringLiteral("finance"))
        .live();
    fetchPage(0, where);
}

void FinancePaymentController::fetchDataTab2(const QString &)
{
    // Payment methods have a table of their own, so only the search text filters them.
    list_query::Where where;
    where.search({QStringLiteral("methodName"), QStringLiteral("remarks")}, tab2SearchText).live();
    fetchPage(1, where);
}

void FinancePaymentController::myFormTab1(FormMode formMode, const QString &editReference)
{
    openForm(0, formMode, editReference, QString::fromUtf16(common_utils::firstImageSlot));
}

void FinancePaymentController::myFormTab2(FormMode formMode, const QString &editReference)
{
    // The payment method form has no picture: the picture slot is left as it is.
    openForm(1, formMode, editReference, QString());
}

master_records::NameRemarks FinancePaymentController::financeForm() const
{
    // With no record being edited, as when a new one is added, the form starts from empty
    // NameRemarks.
    const std::optional<SingleValue> company = editedTab1();
    return company ? master_records::NameRemarks{company->valueName, company->remarks} : master_records::NameRemarks{};
}

master_records::NameRemarks FinancePaymentController::paymentMethodForm() const
{
    const std::optional<PaymentMethods> method = editedTab2();
    return method ? master_records::NameRemarks{method->methodName, method->remarks} : master_records::NameRemarks{};
}

void FinancePaymentController::saveFormData1(const master_records::NameRemarks &values)
{
    // The record is tagged "finance", matching the valueType condition in fetchDataTab1, so the
    // saved company shows up in that tab.
    m_masters.save(0, master_records::valueEntryData(firstImageName, QStringLiteral("finance"), values));
}

void FinancePaymentController::saveFormData2(const master_records::NameRemarks &values)
{
    m_masters.save(1, finance_payment_controller::paymentMethodData(values));
}

RecordRowValues FinancePaymentController::rowOfTab1(const SingleValue &company) const
{
    return record_rows::valueEntryRow(mediaSource(), company);
}

RecordRowValues FinancePaymentController::rowOfTab2(const PaymentMethods &method) const
{
    return finance_payment_controller::paymentMethodRow(method);
}

#pragma once

#include "dataModels/payment_methods.h"
#include "dataModels/single_type.h"
#include "lockedFiles/master_controller.h"
#include "lockedFiles/values/record_row_values.h"

struct AppDeps;

namespace finance_payment_controller {

// The row of a payment method: always its initials, the name (cut short, not shrunk, when too long), the remarks,
// "Edit Data".
RecordRowValues paymentMethodRow(const PaymentMethods &method);
// "useData" of a payment method: the form's "methodName" and "remarks" alone.
nlohmann::ordered_json paymentMethodData(const master_records::NameRemarks &values);

} // namespace finance_payment_controller

// The "Finance & Methods" screen: finance companies (tab "Finance Company") and payment methods (tab "Payment
// Methods"), without filters.
class FinancePaymentController : public MasterController<SingleValue, PaymentMethods> {
    Q_OBJECT
public:
    explicit FinancePaymentController(const AppDeps &deps, QObject *parent = nullptr);

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;

    master_records::NameRemarks financeForm() const;
    master_records::NameRemarks paymentMethodForm() const;
    // The saves take the forms' typed values; the untyped members stay for the shared machinery.
    using ModuleController::saveFormData1;
    using ModuleController::saveFormData2;
    void saveFormData1(const master_records::NameRemarks &values);
    void saveFormData2(const master_records::NameRemarks &values);

protected:
    void onInit() override;
    void onReady() override;
    RecordRowValues rowOfTab1(const SingleValue &company) const override;
    RecordRowValues rowOfTab2(const PaymentMethods &method) const override;
};

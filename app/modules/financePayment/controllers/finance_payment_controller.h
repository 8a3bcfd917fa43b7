#pragma once

#include "dataModels/payment_methods.h"
#include "dataModels/single_type.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/master_records.h"
#include "lockedFiles/record_row.h"

#include <QPointer>

class GlobalController;

namespace finance_payment_controller {

// The row of a payment method: always its initials, the name, the remarks, "Edit Data".
RecordRowValues paymentMethodRow(const PaymentMethods &method);
// "useData" of a payment method: the form's "methodName" and "remarks" alone.
nlohmann::ordered_json paymentMethodData(const master_records::NameRemarks &values);

} // namespace finance_payment_controller

// The "Finance & Methods" screen: finance companies (tab "Finance Company") and payment methods (tab "Payment
// Methods"), without filters.
class FinancePaymentController : public TabbedModuleController<SingleValue, PaymentMethods> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    explicit FinancePaymentController(GlobalController *global = nullptr, QObject *parent = nullptr);

    GlobalController *global() const { return m_global; }
    int globalListsReloaded() const { return m_masters.globalListsReloaded(); }

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;

    void myFormTab1(const QString &formMode, const QString &editReference = {}) override;
    void myFormTab2(const QString &formMode, const QString &editReference = {}) override;
    master_records::NameRemarks financeForm() const;
    master_records::NameRemarks paymentMethodForm() const;

    using ModuleController::saveFormData1;
    using ModuleController::saveFormData2;
    void saveFormData1(const master_records::NameRemarks &values);
    void saveFormData2(const master_records::NameRemarks &values);

    RecordRowValues tab1Row(int index);
    RecordRowValues tab2Row(int index);

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
    MasterRecords m_masters;
};

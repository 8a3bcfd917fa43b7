#pragma once

#include "dataModels/single_type.h"
#include "dataModels/stock_audit.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/save_guard.h"

#include <QDate>
#include <QPointer>

class GlobalController;

namespace stock_audit_controller {

// The audit form: date, brand, remarks and, when editing, the completion mark.
struct AuditFormValues {
    QDate auditDate;
    QString auditBrand;
    QString auditRemarks;
    bool isComplete = false;
    friend bool operator==(const AuditFormValues &, const AuditFormValues &) = default;
};

// "useData" of a save: "auditDate" ("y-MM-dd"), "auditBrand", "auditRemarks"; "isComplete" only when editing.
nlohmann::ordered_json auditData(const AuditFormValues &values, FormMode mode);

// The brand's name among `brands`; "Brand" for a brand no longer there.
QString brandName(const QList<SingleValue> &brands, const QString &brandId);

} // namespace stock_audit_controller

// "Stock Audit": the audits of brands, newest audit date first; an open audit can be edited and completed; a card
// opens the brand's stock (the audit details page).
class StockAuditController : public TabbedModuleController<StockAudit> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    explicit StockAuditController(const AppDeps &deps, QObject *parent = nullptr);
    GlobalController *global() const { return m_global; }

    void fetchDataTab1(const QString &reason) override;
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    // What the open form starts with.
    stock_audit_controller::AuditFormValues auditForm() const { return m_form; }
    FormMode formMode() const { return m_mode; }
    using ModuleController::saveFormData1;
    void saveFormData1(const stock_audit_controller::AuditFormValues &values);

    // Pushes the details page of the audit's brand.
    void openDetails(int index);

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
    SaveGuard m_guard;
    stock_audit_controller::AuditFormValues m_form;
    FormMode m_mode = FormMode::New;
};

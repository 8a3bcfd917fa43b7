/*
 * Drives the single-tab audit list and its form. onInit sets up the request, ordered by audit date
 * descending, and onReady fetches the first page. myFormTab1 fills m_form and m_mode for the form
 * to read, and saveFormData1 sends the result through the SaveGuard. A save tells new from edit by
 * formEditReference, which myFormTab1 sets, so a form must have been opened before it is saved.
 */
#include "modules/stockAudit/controllers/stock_audit_controller.h"

#include "dataModels/single_type.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/record_requests.h"

namespace stock_audit_controller {

nlohmann::ordered_json auditData(const AuditFormValues &values, FormMode mode)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // An unset date is sent as an empty string, so the key is always present.
    data["auditDate"] = values.auditDate.isValid() ? values.auditDate.toString(u"yyyy-MM-dd").toStdString() : "";
    data["auditBrand"] = values.auditBrand.toStdString();
    data["auditRemarks"] = values.auditRemarks.toStdString();
    // Only an edit carries isComplete; a new audit never sends the mark.
    if (mode == FormMode::Edit)
        data["isComplete"] = values.isComplete;
    return data;
}

QString brandName(const QList<SingleValue> &brands, const QString &brandId)
{
    for (const SingleValue &brand : brands) {
        if (brand.id == brandId)
            return brand.valueName;
    }
    return QStringLiteral("Brand");
}

} // namespace stock_audit_controller

StockAuditController::StockAuditController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<StockAudit>(deps, parent)
    , m_global(deps.global)
    , m_guard(m_global)
{
    setObjectName(QStringLiteral("StockAuditController"));
    totalTabs = 1;
}

void StockAuditController::onInit()
{
    tab1Title.set(QStringLiteral("Stock Audit"));
    tab1DataModel = stock_audit::stockAuditFromJson;
    fetchTab1 = list_query::initialRequest(QStringLiteral("StockAudit"), {{"auditDate", -1}}, pageSize,
                                           QStringLiteral("Audit Info"));
}

void StockAuditController::onReady()
{
    fetchDataTab1(QStringLiteral("init"));
}

void StockAuditController::fetchDataTab1(const QString &)
{
    // Once the last page is in, no request is sent and only the loading flag is cleared.
    if (!tab1MoreData()) {
        isLoadingTab1.set(false);
        return;
    }
    list_query::Where where;
    // The search text filters the remarks only.
    if (!tab1SearchText.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("auditRemarks"), tab1SearchText));
    where.live();
    api_utils::fetchBodyData(this, 0, list_query::pageRequest(fetchTab1, where, pageSize, tab1UsePage()));
}

void StockAuditController::myFormTab1(FormMode formMode, const QString &editReference)
{
    if (!form_opening::rightGranted(m_global, formMode))
        return;
    if (formMode == FormMode::Edit) {
        const StockAudit *audit = nullptr;
        // An id that is not among the loaded rows leaves audit null, and no form opens.
        for (const StockAudit &record : tab1Data.items()) {
            if (record.id == editReference)
                audit = &record;
        }
        // A completed audit is closed: it is never edited again.
        if (!audit || audit->isComplete)
            return;
        formEditReference.set(editReference);
        // The date-time is turned to local time before its date is taken, so a time near midnight
        // lands on the local day. The mark starts unchecked.
        m_form = {audit->auditDate.toLocalTime().date(), audit->auditBrand, audit->auditRemarks, false};
    } else {
        formEditReference.set(QStringLiteral("0"));
        const QDateTime now =
            m_global->services().clock ? m_global->services().clock->now() : QDateTime::currentDateTime();
        m_form = {now.date(), {}, {}, false};
    }
    m_mode = formMode;
    emit formRequested(0, formMode);
}

void StockAuditController::saveFormData1(const stock_audit_controller::AuditFormValues &values)
{
    if (!m_guard.begin())
        return;
    const QString reference = formEditReference();
    // The mode is taken from the reference, not from m_mode, so isComplete is sent only for a
    // reference that isNewRecord rejects.
    const FormMode mode = record_requests::isNewRecord(reference) ? FormMode::New : FormMode::Edit;
    const nlohmann::ordered_json body =
        record_requests::saveBody(fetchTab1, stock_audit_controller::auditData(values, mode), reference);
    record_requests::sendSave(
        apiEnvironment(), body, reference, this,
        [this](const ApiReply &reply) { m_guard.formSaved(this, 0, reply, QStringLiteral("Server")); },
        [this] { m_guard.failed(); });
}

void StockAuditController::openDetails(int index)
{
    if (index < 0 || index >= tab1Data.size())
        return;
    AppContext *context = appContext();
    if (!context || !context->routes)
        return;
    // Only the brand id is passed, under "useBrand", which the details page reads to narrow its
    // stock.
    context->routes->push(QStringLiteral("/stock-audit-details"),
                          {{QStringLiteral("useBrand"), tab1Data.at(index).auditBrand}});
}

#include "modules/stockAudit/controllers/stock_audit_details_controller.h"

#include "lockedFiles/kit/app_context.h"

StockAuditDetailsController::StockAuditDetailsController(const AppDeps &deps, QObject *parent)
    : StockListController(deps, parent)
{
    setObjectName(QStringLiteral("StockAuditDetailsController"));
}

void StockAuditDetailsController::setArguments(const QVariantMap &arguments)
{
    m_args = arguments;
    m_hasArgs = true;
}

void StockAuditDetailsController::onInit()
{
    if (!m_hasArgs) {
        AppContext *context = appContext();
        if (context && context->routes)
            m_args = context->routes->currentArguments();
    }
    setUpStockTab();
}

void StockAuditDetailsController::onReady()
{
    const QString brand = m_args.value(QStringLiteral("useBrand")).toString();
    if (brand.isEmpty()) {
        // Nothing to audit: the page goes back at once rather than showing an empty list that cannot be filled.
        emit closeRequested();
        filterHelper(QString());
        return;
    }
    filterHelper(brand);
}

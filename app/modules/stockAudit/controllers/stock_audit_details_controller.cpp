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
    // Opened with no arguments at all, the page has nothing to show and goes back at once. Arguments without a brand
    // (or with one no longer among the brands) show the empty stock of no brand, as an unknown brand does.
    if (m_args.isEmpty())
        emit closeRequested();
    filterHelper(m_args.value(QStringLiteral("useBrand")).toString());
}

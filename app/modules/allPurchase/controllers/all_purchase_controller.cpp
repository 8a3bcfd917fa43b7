/*
 * Drives the Purchase screen's two lists and routes its forms and exports. Each tab's page body is
 * built by the free functions from that tab's last request (seeded in onInit), the current filters
 * and the page number, and sent through api_utils::fetchBodyData. "Vendor Purchase" also starts
 * over when a new day begins. "Temp Purchase" retitles itself with its loaded count from the fetch
 * callback. Forms are handed to PurchaseEntry or TempStockEdit, and exports are built from the
 * rows each tab holds.
 */
#include "modules/allPurchase/controllers/all_purchase_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/list_query.h"
#include "modules/allPurchase/controllers/purchase_export.h"

namespace all_purchase_controller {

nlohmann::ordered_json vendorPageBody(const nlohmann::ordered_json &previous, const QString &from, const QString &to,
                                      const QString &search, int page)
{
    list_query::Where where;
    // With either date empty, no date bound is added and invoices of all dates match.
    if (!from.isEmpty() && !to.isEmpty())
        where.bounds(QStringLiteral("invDate"), from, to);
    where.search({QStringLiteral("invNumber"), QStringLiteral("gstType")}, search).live();
    return list_query::pageRequest(previous, where, AllPurchaseController::pageSize, page);
}

nlohmann::ordered_json tempPageBody(const nlohmann::ordered_json &previous, const QString &search, int page)
{
    list_query::Where where;
    where.search({QStringLiteral("sku")}, search)
        .equals(QStringLiteral("purchaseSource"), QStringLiteral("Temp"))
        .live();
    return list_query::pageRequest(previous, where, AllPurchaseController::pageSize, page);
}

QString tempTitle(qsizetype loaded)
{
    // For example, 37 loaded units give "Temp Purchase [37 PC]".
    return QStringLiteral("Temp Purchase [%1 PC]").arg(loaded);
}

} // namespace all_purchase_controller

using namespace all_purchase_controller;

AllPurchaseController::AllPurchaseController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<PurchaseInvoice, StockProduct>(deps, parent)
    , m_global(deps.global)
    , m_today(deps, filterFromDate, filterToDate, filterDay)
    , m_entry(new PurchaseEntry(this))
    , m_tempEdit(new TempStockEdit(this, m_entry))
    , m_changes(new PurchaseInvoiceChanges(this))
{
    setObjectName(QStringLiteral("AllPurchaseController"));
    totalTabs = 2;
    m_today.startToday();
}

AllPurchaseController::~AllPurchaseController() = default;

void AllPurchaseController::onInit()
{
    tab1Title.set(QStringLiteral("Vendor Purchase"));
    tab2Title.set(QStringLiteral("Temp Purchase"));
    tab1DataModel = purchase_invoice::purchaseInvoiceFromJson;
    tab2DataModel = stock_product::stockProductFromJson;
    // ordered_json keeps createdAt before invDate in the sort that is sent.
    nlohmann::ordered_json sort = nlohmann::ordered_json::object();
    sort["createdAt"] = 1;
    sort["invDate"] = 1;
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("PurchaseInvoice"), sort, pageSize, QStringLiteral("Purchase Info"));
    // "Temp Purchase" sends a null sort.
    fetchTab2 = list_query::initialRequest(QStringLiteral("PurchaseStock"), nlohmann::ordered_json(), pageSize,
                                           QStringLiteral("Temp Purchase Info"));
}

void AllPurchaseController::onReady()
{
    filterHelper();
}

void AllPurchaseController::filterHelper()
{
    // Always vendorTab, whichever tab is in front, because the date range narrows only invoices.
    common_utils::resetThenFetchNewData(this, vendorTab, QStringLiteral("filter"));
}

void AllPurchaseController::fetchDataTab1(const QString &)
{
    // Runs before the more-data check. On a new day the tab's paging variables are prepared again,
    // so a load that was at its end can start anew.
    m_today.startOverOnNewDay([this] { common_utils::preparePageVariables(this, vendorTab); });
    if (!tab1MoreData())
        return;
    api_utils::fetchBodyData(
        this, vendorTab, vendorPageBody(fetchTab1, filterFromDate(), filterToDate(), tab1SearchText, tab1UsePage()));
}

void AllPurchaseController::fetchDataTab2(const QString &)
{
    if (!tab2MoreData())
        return;
    QPointer<AllPurchaseController> self(this);
    api_utils::fetchBodyData(this, tempTab, tempPageBody(fetchTab2, tab2SearchText, tab2UsePage()),
                             QStringLiteral("common/getAll"), [self] {
                                 if (self)
                                     self->tab2Title.set(tempTitle(self->tab2Data.size()));
                             });
}

void AllPurchaseController::myFormTab1(FormMode, const QString &)
{
    // Both arguments are ignored; this tab opens only the new entry.
    m_entry->myFormTab1();
}

void AllPurchaseController::myFormTab2(FormMode formMode, const QString &editReference)
{
    // "Purchase Stock" opens the entry on either tab; a card opens its unit's edit.
    if (formMode == FormMode::New)
        m_entry->myFormTab1();
    else
        m_tempEdit->myFormTab2(editReference);
}

QList<toolkit::XlsxRow> AllPurchaseController::exportRows(int tab) const
{
    // Any tab other than vendorTab exports temporary stock; only the bills export takes the date
    // range.
    if (tab == vendorTab)
        return purchase_export::purchaseBillsRows(tab1Data.items(), filterFromDate(), filterToDate());
    return purchase_export::temporaryStockRows(tab2Data.items());
}

void AllPurchaseController::downloadExcel()
{
    // Read once, so the rows and the file name come from the same tab even if the tab changes
    // during the save.
    const int tab = selectedTab();
    api_utils::saveXlsx(m_global, exportRows(tab),
                        tab == vendorTab ? QStringLiteral("purchaseBills") : QStringLiteral("temporaryStock"));
}

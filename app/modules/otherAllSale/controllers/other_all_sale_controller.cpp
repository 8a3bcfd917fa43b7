/*
 * Drives the "All Other Sale" list: it sets up the tab's request, fetches pages for the date
 * range, rebuilds the export rows after each fetched page and hands the new-sale actions to the
 * NewOtherSale it creates. m_today is built over fromDate, toDate and fetchDay and started in the
 * constructor, so the range is set before any fetch. onReady() loads page 1 through
 * filterHelper().
 */
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/list_query.h"

OtherAllSaleController::OtherAllSaleController(const AppDeps &deps, QObject *parent)
    : OtherSaleList(deps, parent)
    , m_today(deps, fromDate, toDate, fetchDay)
    , m_newSale(new NewOtherSale(this))
{
    setObjectName(QStringLiteral("OtherAllSaleController"));
    m_today.startToday();
}

OtherAllSaleController::~OtherAllSaleController() = default;

void OtherAllSaleController::onInit()
{
    tab1Title.set(QStringLiteral("All Other Sale"));
    tab1DataModel = other_sale::otherSaleFromJson;
    nlohmann::ordered_json sort = nlohmann::ordered_json::object();
    sort["createdAt"] = 1;
    sort["invDate"] = 1;
    // Sorted by createdAt, then invDate, both ascending, with pages of listPageSize.
    fetchTab1 = list_query::initialRequest(QStringLiteral("OtherSale"), sort, other_sale_calculation::listPageSize,
                                           QStringLiteral("Other Sale Info"));
}

void OtherAllSaleController::onReady()
{
    filterHelper();
}

// ---- the list

void OtherAllSaleController::filterHelper()
{
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

void OtherAllSaleController::fetchDataTab1(const QString &)
{
    // On a new day the range moves to that day and paging restarts before the request is built.
    m_today.startOverOnNewDay([this] { common_utils::preparePageVariables(this, 0); });
    // Returns once the tab has no more pages to fetch.
    if (!tab1MoreData())
        return;
    const nlohmann::ordered_json body =
        other_sale_calculation::listBody(fetchTab1, fromDate(), toDate(), tab1SearchText, tab1UsePage());
    // The QPointer lets the reply skip prepareExcel() when this controller has been destroyed
    // meanwhile.
    QPointer<OtherAllSaleController> self(this);
    api_utils::fetchBodyData(this, 0, body, QStringLiteral("common/getAll"), [self] {
        if (self)
            self->prepareExcel();
    });
}

void OtherAllSaleController::prepareExcel()
{
    // Built from all rows loaded so far, so after each page the export covers every fetched page.
    excelRows = other_sale_calculation::excelRows(tab1Data.items(), fromDate(), toDate());
}

void OtherAllSaleController::downloadExcel()
{
    api_utils::saveXlsx(m_global, excelRows, QStringLiteral("otherSale"));
}

// ---- the new sale

void OtherAllSaleController::myFormTab1(FormMode, const QString &)
{
    m_newSale->myFormTab1();
}

void OtherAllSaleController::saveFormData1()
{
    m_newSale->saveFormData1();
}

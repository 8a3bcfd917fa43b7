/*
 * Fetches the "Other Search" list. onInit sets the tab title, the JSON parser and the base
 * request; onReady clears the list and asks for data; each fetchDataTab1 sends a search body built
 * from that request, the search text and the page.
 */
#include "modules/otherSearch/controllers/other_search_controller.h"

#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/list_query.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"

OtherSearchController::OtherSearchController(const AppDeps &deps, QObject *parent)
    : OtherSaleList(deps, parent)
{
    setObjectName(QStringLiteral("OtherSearchController"));
}

void OtherSearchController::onInit()
{
    tab1Title.set(QStringLiteral("Other Search SKU"));
    tab1DataModel = other_sale::otherSaleFromJson;
    fetchTab1 = list_query::initialRequest(QStringLiteral("OtherSale"), other_sale_calculation::searchPageSize,
                                           QStringLiteral("SKU Info"));
}

void OtherSearchController::onReady()
{
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void OtherSearchController::fetchDataTab1(const QString &)
{
    const std::optional<nlohmann::ordered_json> body =
        tab1MoreData() ? other_sale_calculation::searchBody(fetchTab1, tab1SearchText, tab1UsePage()) : std::nullopt;
    // With no more data, or no body from searchBody, nothing is sent and the loading flag is
    // cleared so the list does not stay loading.
    if (!body) {
        isLoadingTab1.set(false);
        return;
    }
    api_utils::fetchBodyData(this, 0, *body);
}

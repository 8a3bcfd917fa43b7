/*
 * Runs the single-tab "Search Pre-Owned" list. onInit sets the title, the JSON parser and the base
 * request for "SecondStock". onReady clears the tab and asks for data. fetchDataTab1 combines the
 * base request with a live-only search over seven fields for each page. tab1Card turns a loaded
 * SecondStock into the lines of its card. onInit must run before fetchDataTab1, because each page
 * request is built from fetchTab1.
 */
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/rules/pre_owned.h"
#include "toolkit/text_direction.h"

namespace search_pre_owned_controller {

const QStringList &searchFields()
{
    // Built once on the first call and shared by every search after that.
    static const QStringList fields = {
        QStringLiteral("invNumberDisplay"), QStringLiteral("modelName"),   QStringLiteral("sku"),
        QStringLiteral("purchaseContact"),  QStringLiteral("saleContact"), QStringLiteral("purchaseName"),
        QStringLiteral("saleName")};
    return fields;
}

list_query::Where searchWhere(const QString &search)
{
    // search and live are chained on the same Where. The text is matched in the fields above, and
    // only live units are returned.
    list_query::Where where;
    where.search(searchFields(), search).live();
    return where;
}

PreOwnedCardValues unitCard(const SecondStock &unit, const QDateTime &now)
{
    using Kind = PreOwnedPart::Kind;
    // preOwnedUnitCard fills the card's other values from the unit and the time passed in. The
    // lines are then replaced as a whole.
    PreOwnedCardValues card = preOwnedUnitCard(unit, now);
    // Three lines: brand | SKU, sticker | cost price | status badge, and then the seller's name |
    // contact.
    card.lines = {
        {{Kind::Text, toolkit::isolated(unit.brand.valueName) + QStringLiteral(" | ")}, {Kind::Sku, unit.sku}},
        {{Kind::Bold, toolkit::isolated(unit.invNumberDisplay) + QStringLiteral(" | ")},
         {Kind::Text, common_utils::indianPriceFormat(unit.costPrice) + QStringLiteral(" | ")},
         {Kind::Status, unit.currentStatus}},
        {{Kind::Text, toolkit::isolated(unit.purchaseMember.memberName) + QStringLiteral(" | ") +
                          toolkit::isolated(unit.purchaseMember.memberContact)}}};
    // Only an exact "soldOut" status adds the two bold sale lines. A sold unit's card has five
    // lines, and any other unit's card has three.
    if (unit.currentStatus == u"soldOut") {
        card.lines.append(
            {{Kind::Bold, QStringLiteral("Sale : ") + pre_owned::shownDate(unit.saleDate) + QStringLiteral(" | ") +
                              common_utils::indianPriceFormat(unit.sellingPrice)}});
        card.lines.append({{Kind::Bold, pre_owned::saleMemberText(unit)}});
    }
    // The price is on its line already: no price of its own.
    return card;
}

} // namespace search_pre_owned_controller

SearchPreOwnedController::SearchPreOwnedController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<SecondStock>(deps, parent)
    , m_global(deps.global)
{
    setObjectName(QStringLiteral("SearchPreOwnedController"));
    // One tab only: every tab1 member below is the whole list.
    totalTabs = 1;
}

GlobalController *SearchPreOwnedController::global() const
{
    return m_global;
}

void SearchPreOwnedController::onInit()
{
    tab1Title.set(QStringLiteral("Search Pre-Owned"));
    tab1DataModel = second_stock::secondStockFromJson;
    // The base request: model "SecondStock", 200 a page, message "SKU Info". Each page is built
    // from it by pageRequest.
    fetchTab1 = list_query::initialRequest(QStringLiteral("SecondStock"), search_pre_owned_controller::pageSize,
                                           QStringLiteral("SKU Info"));
}

void SearchPreOwnedController::onReady()
{
    // Clears tab 0 and fetches it again, with "filter" as the reason.
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void SearchPreOwnedController::fetchDataTab1(const QString &)
{
    // Nothing is sent when there are no more pages or the search box is empty. The loading flag is
    // still cleared, so the tab is not left marked as loading.
    if (!tab1MoreData() || tab1SearchText.isEmpty()) {
        isLoadingTab1.set(false);
        return;
    }
    // No sort: the server's order stands (pageRequest copies only what the first body holds).
    api_utils::fetchBodyData(this, 0,
                             list_query::pageRequest(fetchTab1,
                                                     search_pre_owned_controller::searchWhere(tab1SearchText),
                                                     search_pre_owned_controller::pageSize, tab1UsePage()));
}

PreOwnedCardValues SearchPreOwnedController::tab1Card(int index) const
{
    // An index outside the loaded rows gives an empty card instead of reading out of range. The
    // current time is read once for each card built.
    return index >= 0 && index < tab1Data.size()
               ? search_pre_owned_controller::unitCard(tab1Data.at(index), date_time_handler::currentDateTime())
               : PreOwnedCardValues{};
}

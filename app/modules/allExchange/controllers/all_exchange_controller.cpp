/*
 * Runs the barter exchange register: two tabs, exchanges in and out, paged from the server's
 * Barter model for a date range and optionally one barter firm. Each load also asks for the list
 * of barter firms until it has arrived once. Choosing a firm or a range rewrites both tab titles
 * and restarts paging through common_utils::resetThenFetchNewData. Rows are built per tab by
 * exchangeRow; cancelling an entry posts to custom/cancelExchange once the delete permission and
 * m_cancel allow it, then reloads that tab.
 */
#include "modules/allExchange/controllers/all_exchange_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/values/stock_status.h"
#include "toolkit/text_direction.h"

namespace all_exchange_controller {

// The firm list: live members of type "Barter", sorted by name.
nlohmann::ordered_json firmsBody()
{
    list_query::Where where;
    where.equals(QStringLiteral("memberType"), QStringLiteral("Barter")).live();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "MemberInfo";
    body["useWhere"] = where.toJson();
    body["useSort"] = "memberName";
    return body;
}

nlohmann::ordered_json pageBody(const nlohmann::ordered_json &previous, int tab, const QString &from, const QString &to,
                                const QString &firm, int page)
{
    list_query::Where where;
    // Dates filter only when both ends are set; one end alone filters no dates.
    if (!from.isEmpty() && !to.isEmpty())
        where.bounds(QStringLiteral("barterDate"), from, to);
    where.equalsChosen(QStringLiteral("memberId"), firm)
        .equals(QStringLiteral("barterType"), tab == inTab ? QStringLiteral("IN") : QStringLiteral("OUT"))
        .live();
    return list_query::pageRequest(previous, where, AllExchangeController::pageSize, page);
}

nlohmann::ordered_json cancelBody(const BarterInfo &entry, int tab)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["invId"] = entry.id.toStdString();
    body["stockId"] = entry.stock.id.toStdString();
    body["transaction"] = entry.transaction.toJson();
    // This request spells the direction "In"/"Out", while the page filter uses "IN"/"OUT".
    body["exchangeType"] = tab == inTab ? "In" : "Out";
    return body;
}

bool canCancel(const BarterInfo &entry, int tab)
{
    // An outgoing exchange can always be cancelled; an incoming one only while its unit is still
    // in stock, so a unit since sold keeps its entry.
    return tab != inTab || entry.stock.currentStatus == QLatin1String("inStock");
}

ExchangeRowValues exchangeRow(const BarterInfo &entry, int tab)
{
    ExchangeRowValues row;
    row.id = entry.id;
    const QString when = entry.barterDate.toIsoString();
    row.day = date_time_handler::myNowOnlyDateForUser(when).value_or(QString());
    row.monthYear = date_time_handler::myNowOnlyMonthForUser(when).value_or(QString()) + QStringLiteral(" - ") +
                    date_time_handler::myNowOnlyYearForUser(when).value_or(QString());
    row.name = entry.memberId.memberName;
    row.contact = entry.memberId.memberContact;
    // An exchange in is one ledger entry for the whole barter bill, shared by every unit on it: a unit's row shows
    // what that unit was bought for. An exchange out has an entry of its own per unit.
    row.amount = common_utils::indianPriceFormat(tab == inTab ? entry.stock.costPrice : entry.transaction.transAmount);
    // Only incoming rows carry a stock status; outgoing rows leave it empty.
    if (tab == inTab) {
        row.status = stock_status::text(entry.stock.currentStatus);
        row.stockStatus = entry.stock.currentStatus;
    }
    row.sku = entry.stock.sku;
    // Details read brand | model | colour, each part wrapped by toolkit::isolated.
    row.details = toolkit::isolated(entry.stock.product.brand.valueName) + QStringLiteral(" | ") +
                  toolkit::isolated(entry.stock.product.modelName) + QStringLiteral(" | ") +
                  toolkit::isolated(entry.stock.pcolor.valueName);
    row.cancellable = canCancel(entry, tab);
    return row;
}

} // namespace all_exchange_controller

using namespace all_exchange_controller;

AllExchangeController::AllExchangeController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<BarterInfo, BarterInfo>(deps, parent)
    , m_global(deps.global)
    , m_cancel(m_global)
{
    setObjectName(QStringLiteral("AllExchangeController"));
    // Tab 1 is inTab and tab 2 is outTab, as fetchDataTab1 and fetchDataTab2 show.
    totalTabs = 2;
}

void AllExchangeController::onInit()
{
    tab1Title.set(QStringLiteral("Exchange In"));
    tab2Title.set(QStringLiteral("Exchange Out"));
    // Both tabs read the same model from the same first request; pageBody tells them apart by
    // barterType.
    tab1DataModel = barter_info::barterInfoFromJson;
    tab2DataModel = barter_info::barterInfoFromJson;
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("Barter"), "barterDate", pageSize, QStringLiteral("Barter Info"));
    fetchTab2 = fetchTab1;
    // The register opens on today alone.
    const QString today = date_time_handler::myTodayDate();
    fromDate.set(today);
    toDate.set(today);
}

void AllExchangeController::onReady()
{
    // The register does not wait for the firms: a first load that fails says so with its retry, and the firms are
    // asked for again with each load until they have come.
    filterHelper(QString());
}

void AllExchangeController::fetchDropData()
{
    // Once the firms have loaded, this controller never asks for them again.
    if (m_firmsLoaded)
        return;
    if (m_firmsAsked) {
        // A load (a Retry, say) asked while the firms are on their way: should that answer fail, they are asked for
        // once more rather than waiting for a load that may never come.
        m_firmsWantedAgain = true;
        return;
    }
    m_firmsAsked = true;
    m_firmsWantedAgain = false;
    QPointer<AllExchangeController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, firmsBody(), true, this,
            [self](const ApiReply &reply) {
                if (!self)
                    return;
                // Cleared before the reply is read, so a reply that cannot be read lets the next
                // load ask again, with m_firmsLoaded still false.
                self->m_firmsAsked = false;
                try {
                    // A reply apiJsonHelper cannot read arrives as an exception: the list is
                    // emptied and a toast reports it.
                    self->barterFirms.reset(api_utils::apiJsonHelper(member_info::memberInfoFromJson, reply));
                    self->m_firmsLoaded = true;
                } catch (const std::exception &) {
                    self->barterFirms.clear();
                    if (self->m_global)
                        self->m_global->showToast(QStringLiteral("Barter firms could not be read"),
                                                  toolkit::MessageKind::Error);
                }
            },
            [self](const ApiFailure &) {
                // Reported by the REST client; the next load asks again, or this one when it came meanwhile.
                if (!self)
                    return;
                self->m_firmsAsked = false;
                // Asks again only when a load came while this request was out.
                if (self->m_firmsWantedAgain)
                    self->fetchDropData();
            });
}

// An id not among the loaded firms, the empty id included, means all firms: the titles end in "@
// All" and the filter clears. Before the firms arrive, any id reads this way.
void AllExchangeController::filterHelper(const QString &memberId)
{
    QString firmName;
    bool found = false;
    for (const MemberInfo &firm : barterFirms.items()) {
        if (firm.id == memberId) {
            firmName = firm.memberName;
            found = true;
            break;
        }
    }
    const QString shown = found ? firmName : QStringLiteral("All");
    tab1Title.set(QStringLiteral("Exchange In @ ") + shown);
    tab2Title.set(QStringLiteral("Exchange Out @ ") + shown);
    barterFilter.set(found ? memberId : QString());
    // Restarts paging on whichever tab is shown.
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

void AllExchangeController::chooseRange(const QString &from, const QString &to)
{
    fromDate.set(from);
    toDate.set(to);
    // A new range drops any firm filter, since filterHelper gets no id.
    filterHelper(QString());
}

void AllExchangeController::fetchDataTab1(const QString &)
{
    fetchTab(inTab);
}

void AllExchangeController::fetchDataTab2(const QString &)
{
    fetchTab(outTab);
}

void AllExchangeController::fetchTab(int index)
{
    const TabMembers members = tab(index);
    // A tab whose moreData is false asks for nothing, not even the firms.
    if (!members.moreData->value())
        return;
    // Each load also asks for the firms while they are missing.
    fetchDropData();
    api_utils::fetchBodyData(
        this, index,
        pageBody(*members.fetchBody, index, fromDate(), toDate(), barterFilter(), members.usePage->value()));
}

void AllExchangeController::cancelExchange(int index, const QString &entryId)
{
    // Any other index is ignored.
    if (index != inTab && index != outTab)
        return;
    const toolkit::RxList<BarterInfo> &list = index == inTab ? tab1Data : tab2Data;
    std::optional<BarterInfo> entry;
    // If ids repeat, the last match wins.
    for (const BarterInfo &candidate : list.items()) {
        if (candidate.id == entryId)
            entry = candidate;
    }
    // An unknown or non-cancellable entry, a missing global controller, a refused delete
    // permission, or m_cancel saying no: each ends the call silently, with nothing sent.
    if (!entry || !canCancel(*entry, index))
        return;
    if (!m_global || !m_global->isDeleteAllowed())
        return;
    if (!m_cancel.begin())
        return;
    QPointer<AllExchangeController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/cancelExchange"), HttpMethod::Post, cancelBody(*entry, index), true, this,
            [self, index](const ApiReply &reply) {
                if (!self)
                    return;
                self->m_cancel.succeeded();
                if (self->m_global)
                    self->m_global->showToast(reply.message(), toolkit::MessageKind::Success);
                common_utils::resetThenFetchNewData(self, index, QStringLiteral("topTabBar"));
            },
            [self](const ApiFailure &) {
                if (self)
                    self->m_cancel.failed();
            });
}

void AllExchangeController::callMember(const QString &contact) const
{
    callOrCopy(m_global, contact);
}

ExchangeRowValues AllExchangeController::tab1Row(int index) const
{
    // An index out of range gives an empty row instead of reading past the list.
    return index >= 0 && index < tab1Data.size() ? exchangeRow(tab1Data.at(index), inTab) : ExchangeRowValues{};
}

ExchangeRowValues AllExchangeController::tab2Row(int index) const
{
    return index >= 0 && index < tab2Data.size() ? exchangeRow(tab2Data.at(index), outTab) : ExchangeRowValues{};
}

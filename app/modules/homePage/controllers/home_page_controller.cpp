/*
 * Holds the home page's pure helpers and the controller that loads its figures. isHomeAllowed
 * reads the staff member's page controls. analyticInfos and collectionBars turn a DashboardData
 * into what the figure cards and the chart show. Each fetchDataTab1 call takes a ticket from
 * m_replies and posts one request, and only the reply of the newest ticket is applied. Every
 * ending of the current request, whether refused, loaded or failed, passes through finish(), which
 * sets figuresState before clearing isLoading.
 */
#include "modules/homePage/controllers/home_page_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "toolkit/icon_family.h"

#include <QDate>
#include <QLocale>

#include <exception>

namespace home_page {

bool isHomeAllowed(const GlobalController &global)
{
    if (!global.staffInfo)
        return false;
    const nlohmann::ordered_json &controls = global.staffInfo->accessLevel.pageControls;
    // Page controls that are not a JSON object, null included, restrict nothing.
    if (!controls.is_object())
        return true;
    const auto found = controls.find(pageKey);
    // An absent key allows. A present key allows only when it is the boolean true, so a string
    // "true" or the number 1 refuses.
    if (found == controls.end())
        return true;
    return found->is_boolean() && found->get<bool>();
}

QList<AnalyticInfo> analyticInfos(const DashboardData &data, qint64 whatsAppBalance)
{
    using Family = toolkit::IconFamily;
    // This list fixes the order of the cards in the view's grid. The collection figure goes
    // through indianPriceFormat, while the counts are plain numbers.
    return {
        {QStringLiteral("Today's Collection"), common_utils::indianPriceFormat(data.allPayments),
         Family::MaterialDesignIcons, 983489},
        // The symbols of the "Purchase" and "Sale" tabs, as the menu draws them.
        {QStringLiteral("Temp Purchase"), QString::number(data.allPatients), menu_icons::purchase().family,
         menu_icons::purchase().codePoint},
        {QStringLiteral("Half Saved"), QString::number(data.allWaiting), menu_icons::sale().family,
         menu_icons::sale().codePoint},
        {QStringLiteral("Whatsapp Balance"), QString::number(whatsAppBalance), Family::FontAwesome, 62002},
    };
}

QList<CollectionBar> collectionBars(const QList<VisitGraph> &visitGraph)
{
    constexpr qsizetype first = 1;
    constexpr qsizetype last = 7;
    QList<CollectionBar> bars;
    qint64 sum = 0;
    // The loop stops early on shorter lists: with 4 entries, only positions 1 to 3 become bars.
    for (qsizetype position = first; position <= last && position < visitGraph.size(); ++position) {
        const VisitGraph &entry = visitGraph.at(position);
        // Only the calendar date of the entry is kept. The C locale gives month names independent
        // of the system language, e.g. 5 January becomes 05-Jan.
        const QDate date(entry.date.year(), entry.date.month(), entry.date.day());
        bars.append({int(position), entry.count, QLocale::c().toString(date, u"dd-MMM")});
        sum += entry.count;
    }
    // Counts of 0, 0 and 0 sum to 0, so no bars are returned and the view shows no chart.
    if (sum < 1)
        return {};
    return bars;
}

} // namespace home_page

HomePageController::HomePageController(const AppDeps &deps, QObject *parent)
    : toolkit::Controller(parent)
    , m_global(deps.global)
    , m_api(deps.api)
{
    setObjectName(QStringLiteral("HomePageController"));
}

void HomePageController::onInit()
{
    fetchDataTab1();
}

void HomePageController::fetchDataTab1(std::function<void()> done)
{
    // The ticket is taken before the refusal check, so even a refused call overtakes a request
    // still in flight.
    const LatestReplyGate::Ticket ticket = m_replies.next();
    if (!m_global || !home_page::isHomeAllowed(*m_global)) {
        finish(FiguresState::Refused, std::nullopt);
        if (done)
            done();
        return;
    }
    isLoading.set(true);
    // An environment passed in through the deps wins; otherwise the global controller's is used.
    ApiEnvironment *api = m_api ? m_api : m_global->apiEnvironment();
    auto onReply = [this, ticket, done](const ApiReply &reply) {
        // A reply whose ticket was overtaken is dropped, and its done callback is not run.
        if (!m_replies.isCurrent(ticket))
            return;
        try {
            // A reply the parser rejects by throwing counts as a failed load, so older figures are
            // kept.
            finish(FiguresState::Loaded, api_utils::apiSingleJsonHelper(&dashboard_data::dashboardDataFromJson, reply));
        } catch (const std::exception &) {
            failed();
        }
        if (done)
            done();
    };
    auto onFailure = [this, ticket, done](const ApiFailure &) {
        if (!m_replies.isCurrent(ticket))
            return;
        failed();
        if (done)
            done();
    };
    BasicApiProvider(api).jsonApi(QString::fromLatin1(dashboardDataPath), HttpMethod::Post,
                                  nlohmann::ordered_json::object(), true, this, onReply, onFailure);
}

void HomePageController::failed()
{
    // The held figures are handed back to finish(), so the state is Loaded again and the view
    // redraws with them.
    if (dashboardData)
        finish(FiguresState::Loaded, std::move(dashboardData));
    else
        finish(FiguresState::Failed, std::nullopt);
}

void HomePageController::finish(FiguresState state, std::optional<DashboardData> data)
{
    dashboardData = std::move(data);
    // The state is set before the flag is cleared: the view redraws on either and must find both final.
    if (figuresState.value() == state)
        figuresState.update([](FiguresState &) {});
    else
        figuresState.set(state);
    isLoading.set(false);
}

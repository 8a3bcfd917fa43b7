/*
 * Shows the in-stock units of one brand as a list of models, each followed by its units unless it
 * is collapsed. fetchDataTab1 builds a filter body from the controller's filter values and loads
 * everything in one request. stockReceived stores the models, clears the collapsed set and
 * rebuilds tab1Lines through flatten. The tab's size and notifier come from tab1Lines rather than
 * tab1Data, so the view counts header and unit lines together; modelOf and unitOf map a line back
 * to its data. The gate and the tab generation together make a reply that was overtaken, or that
 * outlived a reset, do nothing.
 */
#include "lockedFiles/requests/stock_list.h"

#include "lockedFiles/api_service.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/values/app_deps.h"
#include "toolkit/text_direction.h"

namespace stock_lines {

QList<StockLine> flatten(const QList<CurrentStock> &models, const QSet<int> &collapsed)
{
    QList<StockLine> lines;
    // Reserves one line per model plus one per unit, the most the list can hold; two models with 3
    // and 0 units reserve 5.
    qsizetype count = models.size();
    for (const CurrentStock &model : models)
        count += model.nowStock.size();
    lines.reserve(count);
    for (int m = 0; m < models.size(); ++m) {
        // A unit index of -1 marks the model's header line, which is added even when the model is
        // collapsed. Two models of 2 and 1 units with model 1 collapsed give
        // {0,-1},{0,0},{0,1},{1,-1}.
        lines.append({m, -1});
        if (collapsed.contains(m))
            continue;
        for (int u = 0; u < models.at(m).nowStock.size(); ++u)
            lines.append({m, u});
    }
    return lines;
}

AgeBadge ageBadge(const records::DateTimeValue &purchaseDate, const QDateTime &now)
{
    const QString text = purchaseDate.toIsoString();
    AgeBadge badge;
    badge.age =
        QString::number(date_time_handler::daysBetween(purchaseDate.toLocalTime(), now)) + QStringLiteral(" Days");
    badge.day = date_time_handler::myNowOnlyDateForUser(text).value_or(QString());
    badge.monthYear = date_time_handler::myNowOnlyMonthForUser(text).value_or(QString()) + QStringLiteral(" - ") +
                      date_time_handler::myNowOnlyYearForUser(text).value_or(QString());
    return badge;
}

nlohmann::ordered_json request(const StockFilter &filter)
{
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    // "All" adds no source condition, so every source matches.
    if (filter.purchaseSource != u"All")
        parts.push_back({{"purchaseSource", filter.purchaseSource.toStdString()}});
    // Typed text matches literally: a "+" or "(" in a SKU is looked for as such, never run as a pattern.
    if (!filter.search.isEmpty())
        parts.push_back(common_utils::regexFilter(QStringLiteral("sku"), filter.search));
    // The text "null" counts as no colour, the same as empty text.
    if (!filter.color.isEmpty() && filter.color != u"null")
        parts.push_back({{"pcolor", filter.color.toStdString()}});
    // These two conditions are always present, so the "$and" list is never empty.
    parts.push_back({{"currentStatus", "inStock"}});
    parts.push_back({{"status", 1}});
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "PurchaseStock";
    body["useSort"] = nullptr;
    body["useMessage"] = "Stock Info";
    body["useWhere"] = {{"$and", std::move(parts)}};
    body["useBrandFilter"] = filter.brand.toStdString();
    return body;
}

} // namespace stock_lines

// ---- StockListController

StockListController::StockListController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<CurrentStock>(deps, parent)
    , m_global(deps.global)
{}

void StockListController::setUpStockTab()
{
    tab1Title.set(QStringLiteral("Current Stock"));
    tab1DataModel = current_stock::currentStockFromJson;
    fetchTab1 = list_query::initialRequest(QStringLiteral("PurchaseStock"), 100, QStringLiteral("Stock Info"));
}

void StockListController::filterHelper(const QString &brandId)
{
    QString name;
    bool found = false;
    // An unknown or empty brand id leaves found false. The title then shows "-" and filterBrand is
    // cleared, so fetchDataTab1 asks for nothing.
    if (m_global && !brandId.isEmpty()) {
        for (const SingleValue &brand : m_global->brandValues) {
            if (brand.id == brandId) {
                name = brand.valueName;
                found = true;
                break;
            }
        }
    }
    tab1Title.set(QStringLiteral("Current Stock @ ") + (found ? toolkit::isolated(name) : QStringLiteral("-")) +
                  QStringLiteral(" | ") + filterPurchaseSource());
    filterBrand.set(found ? brandId : QString());
    // Every filter change resets tab 0 and reloads it from the start with the reason "filter".
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void StockListController::setColorFilter(const QString &colorId)
{
    // The colour is stored first, so the reload that filterHelper starts uses it. filterHelper
    // gets the current brand, so only the colour changes.
    filterColor.set(colorId == u"null" ? QString() : colorId);
    filterHelper(filterBrand());
}

void StockListController::fetchDataTab1(const QString &)
{
    // Without a brand nothing is asked. After a readable reply tab1MoreData is false, so further
    // calls also end here: the whole stock comes in one reply.
    if (filterBrand().isEmpty() || !tab1MoreData()) {
        isLoadingTab1.set(false);
        return;
    }
    stock_lines::StockFilter filter;
    filter.purchaseSource = filterPurchaseSource();
    filter.search = tab1SearchText;
    filter.color = filterColor();
    filter.brand = filterBrand();
    const nlohmann::ordered_json body = stock_lines::request(filter);
    // The new ticket makes every earlier reply stale. The generation records tab 0 as it is now,
    // so a reset in between also silences this reply.
    const LatestReplyGate::Ticket ticket = m_gate.next();
    const quint64 generation = tabGeneration(0);
    isLoadingTab1.set(true);
    // The flag drops only for the newest request, so an overtaken reply cannot end the loading
    // shown for a newer one.
    const auto finish = [this, ticket] {
        if (m_gate.isCurrent(ticket))
            isLoadingTab1.set(false);
    };
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/getCurrentStock"), HttpMethod::Post, body, true, this,
            [this, ticket, generation, finish](const ApiReply &reply) {
                if (!m_gate.isCurrent(ticket) || generation != tabGeneration(0))
                    return;
                // A filter changed while this ran: its reset follows as the loading flag drops, and this reply,
                // made for the old filter, is not shown even for a moment.
                if (!pendingReset(0)) {
                    // A readable reply marks the tab complete before the models are stored, so no
                    // further page is asked.
                    try {
                        QList<CurrentStock> models =
                            api_utils::apiSingleJsonHelper(current_stock::currentStockFromJson, reply);
                        tab1MoreData.set(false);
                        stockReceived(std::move(models));
                    } catch (const std::exception &) {
                        // An unreadable reply is a failed load, never a brand without stock.
                        tabLoadFailed(0);
                    }
                }
                finish();
            },
            [this, ticket, generation, finish](const ApiFailure &) {
                // A failure counts only for the current request and tab generation, while finish
                // still checks its own ticket.
                if (m_gate.isCurrent(ticket) && generation == tabGeneration(0))
                    tabLoadFailed(0);
                finish();
            });
}

void StockListController::stockReceived(QList<CurrentStock> models)
{
    // Collapsed indexes name positions in the old model list, so they are cleared before the new
    // models arrive.
    m_collapsed.clear();
    tab1Data.reset(std::move(models));
    relayout();
    stockArrived();
}

void StockListController::toggleModel(int model)
{
    if (model < 0 || model >= tab1Data.size())
        return;
    // remove() returns false when the model was not collapsed, so the toggle collapses it; a
    // collapsed model is expanded.
    if (!m_collapsed.remove(model))
        m_collapsed.insert(model);
    relayout();
}

const CurrentStock *StockListController::modelOf(int line) const
{
    if (line < 0 || line >= tab1Lines.size())
        return nullptr;
    const int model = tab1Lines.at(line).model;
    // Header and unit lines both name their model; an index past tab1Data gives null.
    return model < tab1Data.size() ? &tab1Data.at(model) : nullptr;
}

const NowStock *StockListController::unitOf(int line) const
{
    const CurrentStock *model = modelOf(line);
    if (!model)
        return nullptr;
    const int unit = tab1Lines.at(line).unit;
    // A header line has unit -1 and so gives null here, as does a unit index outside the model.
    return unit >= 0 && unit < model->nowStock.size() ? &model->nowStock.at(unit) : nullptr;
}

void StockListController::clearTabData(int index)
{
    // Tab 0 also drops its collapsed set and lines, so the view's count, taken from tab1Lines,
    // falls to zero with the data.
    TabbedModuleController<CurrentStock>::clearTabData(index);
    if (index == 0) {
        m_collapsed.clear();
        tab1Lines.clear();
    }
}

qsizetype StockListController::tabDataSize(int index) const
{
    // Tab 0 is counted in lines, headers included: models of 3 and 2 units with the second
    // collapsed give 5.
    return index == 0 ? tab1Lines.size() : TabbedModuleController<CurrentStock>::tabDataSize(index);
}

const toolkit::RxListNotifier *StockListController::tabDataNotifier(int index) const
{
    return index == 0 ? tab1Lines.notifier() : TabbedModuleController<CurrentStock>::tabDataNotifier(index);
}

QDateTime StockListController::now() const
{
    // Uses the services' clock when there is one, and the system time otherwise.
    if (m_global && m_global->services().clock)
        return m_global->services().clock->now();
    return QDateTime::currentDateTime();
}

void StockListController::relayout()
{
    // Rebuilt from the whole data each time, so m_collapsed must index tab1Data as it is now.
    tab1Lines.reset(stock_lines::flatten(tab1Data.items(), m_collapsed));
}

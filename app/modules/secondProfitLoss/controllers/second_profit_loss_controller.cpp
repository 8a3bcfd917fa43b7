/*
 * Builds the paged query for sold pre-owned units and turns each unit into display strings for the
 * Profit/Loss list. The range starts at today, the first fetch runs on ready, and every range
 * change resets the list and fetches from page one through filterHelper. Each page goes through
 * pageBody with the current dates, search text and page, and rows are read by index through
 * tab1Row.
 */
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"

#include <QLocale>

namespace second_profit_loss_controller {

namespace {

money::Paise paiseOf(double amount)
{
    // A price that toPaise cannot convert counts as 0 paise rather than failing the row.
    return money::toPaise(amount).value_or(0);
}

QString saleDay(const SecondStock &unit, const QString &format)
{
    // Shown in local time so the day matches the user's calendar; an invalid sale date gives an
    // empty string, and the English locale keeps month names fixed.
    const QDateTime local = unit.saleDate.toLocalTime();
    return local.isValid() ? QLocale(QLocale::English).toString(local.date(), format) : QString();
}

} // namespace

nlohmann::ordered_json pageBody(const nlohmann::ordered_json &previous, const QString &from, const QString &to,
                                const QString &searchText, int page)
{
    list_query::Where where;
    // The date bounds are added only when both ends are set; with either end empty the query
    // covers every sale date.
    if (!from.isEmpty() && !to.isEmpty())
        where.bounds(QStringLiteral("saleDate"), from, to);
    where.search({QStringLiteral("invNumberDisplay"), QStringLiteral("modelName"), QStringLiteral("sku"),
                  QStringLiteral("purchaseContact"), QStringLiteral("saleContact")},
                 searchText);
    where.equals(QStringLiteral("currentStatus"), QStringLiteral("soldOut")).live();
    return list_query::pageRequest(previous, where, SecondProfitLossController::pageSize, page);
}

money::Paise differenceOf(const SecondStock &unit)
{
    // Subtracting whole paise avoids floating error: a selling price of 12000.50 less a cost of
    // 10000 gives 1200050 − 1000000 = 200050 paise.
    return paiseOf(unit.sellingPrice) - paiseOf(unit.costPrice);
}

RowValues rowValues(const SecondStock &unit)
{
    RowValues row;
    row.day = saleDay(unit, QStringLiteral("dd"));
    row.monthYear = saleDay(unit, QStringLiteral("MMM - yyyy"));
    row.title = unit.modelName;
    row.sku = unit.sku;
    row.sticker = unit.invNumberDisplay;
    row.brand = unit.brand.valueName;
    row.purchase = common_utils::indianPriceFormat(money::fromPaise(paiseOf(unit.costPrice)));
    row.sale = common_utils::indianPriceFormat(money::fromPaise(paiseOf(unit.sellingPrice)));
    const money::Paise difference = differenceOf(unit);
    row.difference = common_utils::indianPriceFormat(money::fromPaise(difference));
    // A difference of exactly 0 counts as a gain.
    row.gain = difference >= 0;
    return row;
}

} // namespace second_profit_loss_controller

using namespace second_profit_loss_controller;

SecondProfitLossController::SecondProfitLossController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<SecondStock>(deps, parent)
    , m_global(deps.global)
{
    setObjectName(QStringLiteral("SecondProfitLossController"));
    totalTabs = 1;
}

void SecondProfitLossController::onInit()
{
    tab1Title.set(QStringLiteral("Profit/Loss"));
    tab1DataModel = second_stock::secondStockFromJson;
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("SecondStock"), "saleDate", pageSize, QStringLiteral("Sale Info"));
    const QString today = date_time_handler::myTodayDate();
    fromDate.set(today);
    toDate.set(today);
}

void SecondProfitLossController::onReady()
{
    filterHelper();
}

void SecondProfitLossController::filterHelper()
{
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

void SecondProfitLossController::chooseRange(const QString &from, const QString &to)
{
    // Both dates are set before filterHelper, so the reset fetch already uses the new range.
    fromDate.set(from);
    toDate.set(to);
    filterHelper();
}

void SecondProfitLossController::fetchDataTab1(const QString &)
{
    // Nothing is sent once the list reports no further pages.
    if (!tab1MoreData())
        return;
    api_utils::fetchBodyData(this, 0, pageBody(fetchTab1, fromDate(), toDate(), tab1SearchText, tab1UsePage()));
}

RowValues SecondProfitLossController::tab1Row(int index) const
{
    // An index outside the loaded data gives empty values rather than failing.
    return index >= 0 && index < tab1Data.size() ? rowValues(tab1Data.at(index)) : RowValues{};
}

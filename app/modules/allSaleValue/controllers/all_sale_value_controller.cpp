/*
 * Builds the Sale Value report. The live product models are read first. Then every page of units
 * sold in the chosen date range is fetched, and their selling prices are summed per brand and per
 * model. Control runs from onReady to fetchDropData (the models), then filterHelper, fetchDataTab1
 * and loadPage, one page per reply, and ends in finishLoad, which groups the units, refills both
 * tabs and rebuilds the export rows. Pages collect in m_loading under a ticket from m_gate, so
 * only the newest load reaches m_soldUnits, which is grouped again when the global master lists
 * finish loading. A failed or unreadable reply of the current load ends in endLoading, which marks
 * both tabs failed.
 */
#include "modules/allSaleValue/controllers/all_sale_value_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/rules/money.h"

#include <QHash>

namespace all_sale_value_controller {

namespace {

// A line being summed: its count and its value in paise.
struct Tally {
    qint64 count = 0;
    money::Paise paise = 0;
};

// Turns the integer paise total into the line's double value only once, after every unit has been
// added, so no per-unit rounding builds up.
SaleBrandWise lineOf(const QString &name, const Tally &tally)
{
    return {name, tally.count, money::fromPaise(tally.paise)};
}

} // namespace

// Works in two passes. The units are first summed into hashes keyed by brand id and by product id.
// Then the brand and model lists are walked, so rows come out in those lists' order, not the
// units' order. Example: units (brand b1, model m1, 100.50) and (b1, m2, 200) give b1 a count of 2
// and 30050 paise, shown as 300.50, plus m1 at 1 and 100.50 and m2 at 1 and 200.00.
Grouped groupSales(const QList<StockProduct> &units, const QList<SingleValue> &brands,
                   const QList<ProductModel> &models, const QString &brandFilter)
{
    QHash<QString, Tally> byBrand;
    QHash<QString, Tally> byModel;
    for (const StockProduct &unit : units) {
        // A price toPaise cannot read still counts its unit but adds 0 to the value.
        const money::Paise price = money::toPaise(unit.sellingPrice).value_or(0);
        // operator[] inserts a zeroed Tally the first time a brand id is met, so the first unit
        // starts from count 0 and 0 paise.
        Tally &brand = byBrand[unit.product.brand.id];
        ++brand.count;
        brand.paise += price;
        // The unit's product id is the key that is looked up against each model's id below.
        Tally &model = byModel[unit.product.id];
        ++model.count;
        model.paise += price;
    }
    Grouped grouped;
    // Units of brands outside the filter are still summed above, but their rows are skipped here;
    // an empty filter lets every brand through.
    for (const SingleValue &brand : brands) {
        if (!brandFilter.isEmpty() && brand.id != brandFilter)
            continue;
        const auto found = byBrand.constFind(brand.id);
        if (found != byBrand.cend() && found->count > 0)
            grouped.brands.append(lineOf(brand.valueName, *found));
    }
    for (const ProductModel &model : models) {
        // Models are filtered by their own brand id, and a model gets a row only if byModel holds
        // a tally for its id.
        if (!brandFilter.isEmpty() && model.brand.id != brandFilter)
            continue;
        const auto found = byModel.constFind(model.id);
        if (found != byModel.cend() && found->count > 0)
            grouped.models.append(lineOf(model.modelName, *found));
    }
    return grouped;
}

// Builds the rows in display order; the TOTAL row adds up the lines' shown values rather than
// going back to the units.
QList<toolkit::XlsxRow> exportRows(const QList<SaleBrandWise> &lines, bool modelWise)
{
    QList<toolkit::XlsxRow> rows;
    rows.append({modelWise ? QStringLiteral("Sale Value @ Model-Wise") : QStringLiteral("Sale Value @ Brand-Wise")});
    rows.append({modelWise ? QStringLiteral("Model Name") : QStringLiteral("Brand Name"), QStringLiteral("Sale Qty"),
                 QStringLiteral("Sale Value")});
    qint64 quantity = 0;
    money::Paise value = 0;
    for (const SaleBrandWise &line : lines) {
        rows.append({line.name, line.saleQty, line.saleValue});
        quantity += line.saleQty;
        // Each line's value goes back to paise before it is added, so the total is an exact
        // integer sum: 300.50 and 200.00 give 30050 + 20000 = 50050 paise, shown as 500.50.
        value += money::toPaise(line.saleValue).value_or(0);
    }
    // Three empty cells separate the lines from the TOTAL row.
    rows.append({QString(), QString(), QString()});
    rows.append({QStringLiteral("TOTAL"), quantity, money::fromPaise(value)});
    return rows;
}

// Starts from the base request held in fetchTab1. With either date empty no sale-date bound is
// set, so the query covers every unit matching the status and live conditions. Each request asks
// for pageSize (1000) units of the given page.
nlohmann::ordered_json unitsBody(const nlohmann::ordered_json &base, const QString &from, const QString &to, int page)
{
    list_query::Where where;
    if (!from.isEmpty() && !to.isEmpty())
        where.bounds(QStringLiteral("saleDate"), from, to);
    where.equals(QStringLiteral("currentStatus"), QStringLiteral("soldOut")).live();
    return list_query::pageRequest(base, where, AllSaleValueController::pageSize, page);
}

// The modelName sort sets the Model-Wise row order, because groupSales emits model rows in the
// order of this list.
nlohmann::ordered_json modelsBody()
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "ProductModel";
    body["useWhere"] = {{"status", 1}};
    body["useSort"] = "modelName";
    return body;
}

// Example: a line with saleQty 3 shows as "3 PC | " followed by its value in indianPriceFormat; a
// report row offers no edit.
RecordRowValues lineRow(const SaleBrandWise &line)
{
    RecordRowValues row;
    row.title = line.name;
    row.lines = {QString::number(line.saleQty) + QStringLiteral(" PC | ") +
                 common_utils::indianPriceFormat(line.saleValue)};
    row.showEdit = false;
    return row;
}

} // namespace all_sale_value_controller

using namespace all_sale_value_controller;

AllSaleValueController::AllSaleValueController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<SaleBrandWise, SaleBrandWise>(deps, parent)
    , m_global(deps.global)
{
    setObjectName(QStringLiteral("AllSaleValueController"));
    // One tab for the Brand-Wise rows and one for the Model-Wise rows.
    totalTabs = 2;
}

void AllSaleValueController::onInit()
{
    tab1Title.set(QStringLiteral("Brand-Wise"));
    tab2Title.set(QStringLiteral("Model-Wise"));
    // The base request for the sold units; unitsBody adds the range, the status and the page to it
    // on every page request.
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("PurchaseStock"), nullptr, pageSize, QStringLiteral("Sale Info"));
    // Both ends of the range start at today, so the first report covers today's sales.
    const QString today = date_time_handler::myTodayDate();
    fromDate.set(today);
    toDate.set(today);
    // The brands arrive with the master lists: lines built before them are built again from the same units.
    if (m_global) {
        // Regroups only when the master lists have finished, the models are in and no page load is
        // running. A running load reads the brands itself in finishLoad when its last page
        // arrives.
        m_global->isRecordsLoading.subscribe(this, [this] {
            if (m_global && !m_global->isRecordsLoading() && m_modelsLoaded && !isLoadingTab1())
                finishLoad();
        });
    }
}

void AllSaleValueController::onReady()
{
    fetchDropData();
}

void AllSaleValueController::fetchDropData()
{
    // While a models request is in flight a second call does nothing; both reply handlers clear
    // the flag so a later call can ask again.
    if (m_modelsAsked)
        return;
    m_modelsAsked = true;
    // The tabs wait for the models as they wait for their units.
    isLoadingTab1.set(true);
    isLoadingTab2.set(true);
    // The reply may arrive after the controller is destroyed; the guarded pointer lets the
    // handlers return instead.
    QPointer<AllSaleValueController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, modelsBody(), true, this,
            [self](const ApiReply &reply) {
                if (!self)
                    return;
                self->m_modelsAsked = false;
                try {
                    // If apiJsonHelper throws on an unreadable reply, the catch below empties the
                    // models and fails both tabs.
                    self->productModels = api_utils::apiJsonHelper(product_model::productModelFromJson, reply);
                } catch (const std::exception &) {
                    self->productModels.clear();
                    if (self->m_global)
                        self->m_global->showToast(QStringLiteral("Product models could not be read"),
                                                  toolkit::MessageKind::Error);
                    self->endLoading();
                    return;
                }
                // Set only after a successful read; fetchDataTab1 waits for it before loading any
                // units.
                self->m_modelsLoaded = true;
                // An empty model list still goes on: brand rows can fill while the Model-Wise tab
                // stays empty.
                if (self->productModels.isEmpty() && self->m_global)
                    self->m_global->showToast(QStringLiteral("No Product Models Found"), toolkit::MessageKind::Warning);
                // The first load runs with every brand, and the titles end in "@ All".
                self->filterHelper(QString());
            },
            [self](const ApiFailure &) {
                // The REST client has shown why (once); the tabs say the load failed and offer the retry, which asks
                // for the models again.
                if (!self)
                    return;
                self->m_modelsAsked = false;
                self->endLoading();
            });
}

// Looks the id up in the global brand list. An empty id, an unknown id or no global controller all
// mean every brand. Example: an id not in the list gives the titles "Brand-Wise @ All" and
// "Model-Wise @ All" and an empty brandFilter.
void AllSaleValueController::filterHelper(const QString &brandId)
{
    QString brandName;
    bool found = false;
    if (m_global) {
        for (const SingleValue &brand : std::as_const(m_global->brandValues)) {
            if (brand.id == brandId) {
                brandName = brand.valueName;
                found = true;
                break;
            }
        }
    }
    const QString shown = found ? brandName : QStringLiteral("All");
    tab1Title.set(QStringLiteral("Brand-Wise @ ") + shown);
    tab2Title.set(QStringLiteral("Model-Wise @ ") + shown);
    brandFilter.set(found ? brandId : QString());
    // Both tabs are emptied and their paging reset before the load, so nothing of the earlier
    // filter stays on screen while it runs.
    tab1Data.clear();
    tab2Data.clear();
    tab1UsePage.set(1);
    tab2UsePage.set(1);
    tab1MoreData.set(true);
    tab2MoreData.set(true);
    fetchDataTab1(QStringLiteral("filter"));
}

void AllSaleValueController::chooseRange(const QString &from, const QString &to)
{
    fromDate.set(from);
    toDate.set(to);
    // A new range always returns the brand to all.
    filterHelper(QString());
}

void AllSaleValueController::fetchDataTab1(const QString &)
{
    // The values are grouped by model: without the models there is nothing to show them by yet.
    if (!m_modelsLoaded) {
        // Without the models there is no load. The models' reply calls filterHelper, which comes
        // back here; if the models are already being asked for, this call does nothing.
        fetchDropData();
        return;
    }
    // Every load takes a new ticket: the pages of a load started earlier are dropped as they arrive.
    const LatestReplyGate::Ticket ticket = m_gate.next();
    // Pages gathered by a superseded load are thrown away, and the new load starts from page 1.
    m_loading.clear();
    tab1UsePage.set(1);
    tab2UsePage.set(1);
    isLoadingTab1.set(true);
    isLoadingTab2.set(true);
    loadPage(ticket, 1);
}

void AllSaleValueController::fetchDataTab2(const QString &)
{
    // Goes through filterHelper with the current brand, so tab 2 is never reloaded alone: both
    // tabs are emptied and refilled by one load.
    filterHelper(brandFilter());
}

// Each successful reply asks for the next page, so the pages come one after another in order, all
// under the same ticket.
void AllSaleValueController::loadPage(LatestReplyGate::Ticket ticket, int page)
{
    QPointer<AllSaleValueController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, unitsBody(fetchTab1, fromDate(), toDate(), page), true,
            this,
            [self, ticket](const ApiReply &reply) {
                // Replies for a destroyed controller or an older ticket are dropped before
                // anything is read.
                if (!self || !self->m_gate.isCurrent(ticket))
                    return;
                QList<StockProduct> units;
                common_utils::PageInfo info;
                try {
                    units = api_utils::apiJsonHelper(stock_product::stockProductFromJson, reply);
                    info = common_utils::readPageInfo(reply.body());
                } catch (const std::exception &) {
                    if (self->m_global)
                        self->m_global->showToast(QStringLiteral("Sold units could not be read"),
                                                  toolkit::MessageKind::Error);
                    self->endLoading();
                    return;
                }
                self->m_loading.append(units);
                // More pages follow only when the reply reports a next page and names it; the page
                // counters show the page now asked for.
                if (info.hasNextPage && info.nextPage) {
                    self->tab1UsePage.set(*info.nextPage);
                    self->tab2UsePage.set(*info.nextPage);
                    self->loadPage(ticket, *info.nextPage);
                    return;
                }
                // Every page is in: the tabs hold the whole range, so there is nothing more to page.
                self->m_soldUnits = std::move(self->m_loading);
                // clear() leaves m_loading empty for the next load, whatever the move left in it.
                self->m_loading.clear();
                self->tab1MoreData.set(false);
                self->tab2MoreData.set(false);
                self->finishLoad();
            },
            [self, ticket](const ApiFailure &) {
                // A failure of a superseded load changes nothing.
                if (self && self->m_gate.isCurrent(ticket))
                    self->endLoading();
            });
}

void AllSaleValueController::finishLoad()
{
    // Groups with whatever brands, models and filter are current now; without a global controller
    // there are no brand rows.
    const Grouped grouped =
        groupSales(m_soldUnits, m_global ? m_global->brandValues : QList<SingleValue>{}, productModels, brandFilter());
    tab1Data.reset(grouped.brands);
    tab2Data.reset(grouped.models);
    isLoadingTab1.set(false);
    isLoadingTab2.set(false);
    // The export is rebuilt from the fresh tab data.
    prepareExcel();
}

void AllSaleValueController::endLoading()
{
    // The load failed (the REST client or the toast above has said so): the tabs show it, never an empty report.
    m_loading.clear();
    tabLoadFailed(0);
    tabLoadFailed(1);
    isLoadingTab1.set(false);
    isLoadingTab2.set(false);
    // Nothing of the range or brand before may be exported under the one chosen now: the export is the empty
    // lists' until a load of this filter comes in.
    prepareExcel();
}

void AllSaleValueController::prepareExcel()
{
    // Tab 0 exports the brand rows; any other tab index exports the model rows.
    const bool modelWise = selectedTab() != 0;
    excelRows = exportRows(modelWise ? tab2Data.items() : tab1Data.items(), modelWise);
}

void AllSaleValueController::downloadExcel()
{
    // The export follows the tab on screen, also when the tab changed after the last load.
    prepareExcel();
    api_utils::saveXlsx(m_global, excelRows, QStringLiteral("saleValue"));
}

RecordRowValues AllSaleValueController::tab1Row(int index) const
{
    // An index outside the tab's data gives an empty row instead of reading past the list.
    return index >= 0 && index < tab1Data.size() ? lineRow(tab1Data.at(index)) : RecordRowValues{};
}

RecordRowValues AllSaleValueController::tab2Row(int index) const
{
    return index >= 0 && index < tab2Data.size() ? lineRow(tab2Data.at(index)) : RecordRowValues{};
}

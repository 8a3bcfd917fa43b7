/*
 * Serves the current-stock list: the sheet export, the unit edit and SKU copying. A fetch ends in
 * stockArrived(), which records the tab title and marks the sheet stale; the first call to
 * excelRows() after that builds the rows, and later calls reuse them. Clearing the first tab drops
 * the rows. A badge tap stores the unit's values and asks for the edit form. saveFormData1 then
 * sends a PUT of "common/updateOne" built on the list's own fetch body, with SaveGuard deciding
 * whether the request starts and handling the reply.
 */
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils_xlsx.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/requests/record_requests.h"
#include "toolkit/text_direction.h"

namespace current_stock_controller {

QList<toolkit::XlsxRow> excelRows(const QString &title, const QList<CurrentStock> &models)
{
    const QString none;
    QList<toolkit::XlsxRow> rows;
    rows.append({title});
    rows.append({QStringLiteral("Description"), QStringLiteral("Product Type"), QStringLiteral("Quantity"),
                 QStringLiteral("SKU"), QStringLiteral("Color"), QStringLiteral("Purchase Date"),
                 QStringLiteral("Price")});
    // units counts unit rows only; the model rows are not counted.
    qint64 units = 0;
    // Summed in paise, so the total is exact whatever the number of units.
    qint64 totalPaise = 0;
    for (const CurrentStock &model : models) {
        // The model row carries the unit count in its quantity column and leaves the unit columns
        // empty.
        rows.append({toolkit::isolated(model.brand) + QStringLiteral(" | ") + toolkit::isolated(model.modelName),
                     model.productType, qint64(model.nowStock.size()), none, none, none, none});
        for (const NowStock &unit : model.nowStock) {
            const QString sku = unit.sku + QStringLiteral(" ") + (unit.isDemo ? QStringLiteral(" - [D]") : none);
            rows.append({none, none, none, sku, unit.pcolor,
                         date_time_handler::myNowDateForUser(unit.purchaseDate.toIsoString()).value_or(none),
                         unit.trueValue});
            ++units;
            // Each value is rounded to whole paise before it is added: 10.10 and 20.20 give 1010 +
            // 2020 = 3030, printed as 30.30. This avoids carrying the error of summing doubles.
            totalPaise += qRound64(unit.trueValue * 100.0);
        }
    }
    rows.append({none, none, none, none, none, none, none});
    rows.append({QStringLiteral("TOTAL"), none, units, none, none, none,
                 common_utils::indianPriceFormat(double(totalPaise) / 100.0)});
    return rows;
}

nlohmann::ordered_json unitData(const UnitFormValues &values)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["pcolor"] = values.pcolor.toStdString();
    data["sku"] = values.sku.toStdString();
    data["isDemo"] = values.isDemo;
    return data;
}

} // namespace current_stock_controller

CurrentStockController::CurrentStockController(const AppDeps &deps, QObject *parent)
    : StockListController(deps, parent)
    , m_guard(StockListController::global())
{
    setObjectName(QStringLiteral("CurrentStockController"));
    totalTabs = 1;
}

void CurrentStockController::onInit()
{
    setUpStockTab();
}

void CurrentStockController::onReady()
{
    // The list opens on the first brand known to the global controller; with no brands nothing is
    // fetched.
    if (global() && !global()->brandValues.isEmpty())
        filterHelper(global()->brandValues.first().id);
}

void CurrentStockController::setPurchaseSourceFilter(const QString &source)
{
    // An empty source or the text "null" both mean "All"; each change refetches the current brand.
    filterPurchaseSource.set(source.isEmpty() || source == u"null" ? QStringLiteral("All") : source);
    filterHelper(filterBrand());
}

void CurrentStockController::stockArrived()
{
    // Only the title is captured here; the rows are built later from tab1Data when first asked
    // for.
    m_excelTitle = tab1Title();
    m_excelStale = true;
}

void CurrentStockController::prepareExcel()
{
    m_excelRows = current_stock_controller::excelRows(m_excelTitle, tab1Data.items());
    m_excelStale = false;
}

const QList<toolkit::XlsxRow> &CurrentStockController::excelRows()
{
    if (m_excelStale)
        prepareExcel();
    return m_excelRows;
}

void CurrentStockController::exportExcel()
{
    api_utils::saveXlsx(global(), excelRows(), QStringLiteral("currentStock"));
}

void CurrentStockController::clearTabData(int index)
{
    StockListController::clearTabData(index);
    // The rows of the list that was just dropped must not be exported under the new title.
    if (index == 0) {
        m_excelRows.clear();
        m_excelStale = false;
    }
}

void CurrentStockController::myFormTab1(bool isDemo, const QString &pcolorId, const QString &sku, const QString &id)
{
    if (!form_opening::rightGranted(global(), FormMode::Edit))
        return;
    formEditReference.set(id);
    // The unit's values are stored before the form is requested, so unitForm() already holds them
    // when the form opens.
    m_unitForm = {pcolorId, sku, isDemo};
    emit formRequested(0, FormMode::Edit);
}

void CurrentStockController::saveFormData1(const current_stock_controller::UnitFormValues &values)
{
    // Nothing is sent when the guard's begin() refuses.
    if (!m_guard.begin())
        return;
    // The body starts from a copy of the tab's fetch body, which leaves the fetch request itself
    // unchanged. Only the update fields are added on top.
    nlohmann::ordered_json body = fetchTab1;
    body["skipMiddleWare"] = true;
    body["useData"] = current_stock_controller::unitData(values);
    body["useUpdateWhere"] = formEditReference().toStdString();
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, this,
            [this](const ApiReply &reply) { m_guard.formSaved(this, selectedTab(), reply, QStringLiteral("Server")); },
            [this](const ApiFailure &) { m_guard.failed(); });
}

void CurrentStockController::unitTapped(int line, bool badge)
{
    // A line that maps to no unit is ignored.
    const NowStock *unit = unitOf(line);
    if (!unit)
        return;
    if (badge)
        myFormTab1(unit->isDemo, unit->pcolorId, unit->sku, unit->id);
    else
        copySku(unit->sku);
}

void CurrentStockController::copySku(const QString &sku)
{
    invoice_links::copySku(global(), this, sku);
}

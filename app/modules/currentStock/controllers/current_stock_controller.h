#pragma once

#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/requests/stock_list.h"
#include "toolkit/xlsx_writer.h"

#include <QList>
#include <QString>

struct AppDeps;

namespace current_stock_controller {

// The values of the unit edit ("Edit Stock Info").
struct UnitFormValues {
    QString pcolor;
    QString sku;
    bool isDemo = false;
    friend bool operator==(const UnitFormValues &, const UnitFormValues &) = default;
};

// The rows of the "currentStock" sheet: the title, the headings, a row per model and per unit, an empty row and
// the TOTAL row with the unit count and the sum of the units' values.
QList<toolkit::XlsxRow> excelRows(const QString &title, const QList<CurrentStock> &models);

// "useData" of the unit edit: "pcolor", "sku", "isDemo".
nlohmann::ordered_json unitData(const UnitFormValues &values);

} // namespace current_stock_controller

// The "Current Stock" screen: the in-stock units of one brand by model, narrowed by colour, purchase source and a
// part of the SKU; a unit's colour, SKU and demo mark can be edited; the list exports as "currentStock".
class CurrentStockController : public StockListController {
    Q_OBJECT
public:
    explicit CurrentStockController(const AppDeps &deps, QObject *parent = nullptr);

    // The sheet of the last fetch, under the caption it was fetched with; emptied with the list. Built when first
    // asked for after a fetch (a brand of many thousand units would otherwise hold up the list's first paint), then
    // kept until the next fetch.
    const QList<toolkit::XlsxRow> &excelRows();
    void prepareExcel();
    // "Download Excel".
    void exportExcel();

    void setPurchaseSourceFilter(const QString &source);

    // Opens the unit edit for a unit of the list (edit right needed).
    void myFormTab1(bool isDemo, const QString &pcolorId, const QString &sku, const QString &id);
    using ModuleController::myFormTab1;
    // The unit the open edit form starts with.
    current_stock_controller::UnitFormValues unitForm() const { return m_unitForm; }
    using ModuleController::saveFormData1;
    void saveFormData1(const current_stock_controller::UnitFormValues &values);

    // A tap on a unit line: the badge opens the edit, the rest copies the SKU.
    void unitTapped(int line, bool badge);
    void copySku(const QString &sku);

    void clearTabData(int index) override;

protected:
    void onInit() override;
    void onReady() override;
    void stockArrived() override;

private:
    SaveGuard m_guard;
    QList<toolkit::XlsxRow> m_excelRows;
    QString m_excelTitle;
    bool m_excelStale = false;
    current_stock_controller::UnitFormValues m_unitForm;
};

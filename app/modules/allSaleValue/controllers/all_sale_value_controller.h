#pragma once

#include "dataModels/product_model.h"
#include "dataModels/single_type.h"
#include "dataModels/stock_product.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

class GlobalController;

// One line of a sale-value tab: a brand (Brand-Wise) or a model (Model-Wise), the units of it sold in the range and
// the total of their selling prices.
struct SaleBrandWise {
    QString name;
    qint64 saleQty = 0;
    double saleValue = 0;
    friend bool operator==(const SaleBrandWise &, const SaleBrandWise &) = default;
};

namespace all_sale_value_controller {

// Both tabs from the sold units of a range. Brand rows follow `brands` (only the one of `brandFilter` when it is
// set), model rows follow `models` (only the models of that brand); a brand or model without a sold unit gets no
// row, and a unit whose model is not among `models` (no longer live) counts in its brand's row only. Values are
// summed in paise, so a row's value is the exact sum of its units' prices.
struct Grouped {
    QList<SaleBrandWise> brands;
    QList<SaleBrandWise> models;
};
Grouped groupSales(const QList<StockProduct> &units, const QList<SingleValue> &brands,
                   const QList<ProductModel> &models, const QString &brandFilter);

// The export of one tab: the title row "Sale Value @ Brand-Wise" or "… @ Model-Wise", the header, one row per line,
// three empty texts and "TOTAL" with the summed quantity and value.
QList<toolkit::XlsxRow> exportRows(const QList<SaleBrandWise> &lines, bool modelWise);

// One page of the sold units of a range: the sale date between `from` and `to` (when both are set), sold, live.
nlohmann::ordered_json unitsBody(const nlohmann::ordered_json &base, const QString &from, const QString &to, int page);
// Every live product model by name.
nlohmann::ordered_json modelsBody();

// The row of a line: initials of the name, the name, "<qty> PC | <value>".
RecordRowValues lineRow(const SaleBrandWise &line);

} // namespace all_sale_value_controller

// "Sale Value": the units sold in a date range, summed per brand (tab "Brand-Wise") and per model (tab
// "Model-Wise"), optionally of one brand. One load fetches every page of the range and builds both tabs from all
// of them; a load started later (a new filter) makes the replies of an earlier one count for nothing.
class AllSaleValueController : public TabbedModuleController<SaleBrandWise, SaleBrandWise> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    explicit AllSaleValueController(const AppDeps &deps, QObject *parent = nullptr);

    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    // "_id" of the brand shown, "" for all.
    toolkit::Rx<QString> brandFilter;
    QList<ProductModel> productModels;
    QList<toolkit::XlsxRow> excelRows;

    GlobalController *global() const { return m_global; }

    // Loads the models, then the first filter step; a failure shows on both tabs with their retry, which loads the
    // models again (as does any load of the tabs before they have come).
    void fetchDropData();
    // Titles and brand, both tabs emptied, then a load of the range.
    void filterHelper(const QString &brandId);
    // A date range from the drawer: the brand returns to all.
    void chooseRange(const QString &from, const QString &to);
    // The load that fills both tabs.
    void fetchDataTab1(const QString &reason) override;
    // A reset of tab 2 reloads both tabs with the current brand.
    void fetchDataTab2(const QString &reason) override;
    void prepareExcel();
    // Saves the export rows as "saleValue".
    void downloadExcel();

    RecordRowValues tab1Row(int index) const;
    RecordRowValues tab2Row(int index) const;

protected:
    void onInit() override;
    void onReady() override;

private:
    void loadPage(LatestReplyGate::Ticket ticket, int page);
    void finishLoad();
    void endLoading();

    QPointer<GlobalController> m_global;
    LatestReplyGate m_gate;
    // The sold units of the last complete load: regrouped when the master lists arrive later.
    QList<StockProduct> m_soldUnits;
    QList<StockProduct> m_loading;
    bool m_modelsLoaded = false;
    bool m_modelsAsked = false;
};

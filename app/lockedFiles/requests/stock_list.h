#pragma once

#include "dataModels/current_stock.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/reply_gate.h"
#include "toolkit/rx.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

// The in-stock units of one brand grouped by model, as "custom/getCurrentStock" answers them: what the current
// stock screen and the stock audit page both show. A list of a few hundred models can hold tens of thousands of
// units, so the list is flattened into lines (a model's heading, then its units) and each line is one row of the
// virtual list: only the lines in view have widgets.
namespace stock_lines {

// One line of the flattened list: the model at `model`, and `unit` within its units (-1: the model's heading).
struct StockLine {
    int model = 0;
    int unit = -1;
    bool isHeading() const { return unit < 0; }
    friend bool operator==(const StockLine &, const StockLine &) = default;
};

// The lines of `models` in the order received; the units of a model in `collapsed` are left out.
QList<StockLine> flatten(const QList<CurrentStock> &models, const QSet<int> &collapsed);

// What the age badge of a unit shows: the age in days ("12 Days"), the purchase day ("05") and "Mar - 2024".
struct AgeBadge {
    QString age;
    QString day;
    QString monthYear;
    friend bool operator==(const AgeBadge &, const AgeBadge &) = default;
};
// Whole calendar days from the purchase date to `now` (a unit bought today is 0 days old).
AgeBadge ageBadge(const records::DateTimeValue &purchaseDate, const QDateTime &now);

// The filter of the stock list: a purchase source ("All" for any), a typed part of the SKU (matched literally and
// case-insensitively), a colour `_id` ("" for any) and the brand `_id`.
struct StockFilter {
    QString purchaseSource = QStringLiteral("All");
    QString search;
    QString color;
    QString brand;
};
// The body of "custom/getCurrentStock": "useModel", "useSort" (null), "useMessage", "useWhere" {"$and": [source,
// sku, colour, in stock, live]} and "useBrandFilter".
nlohmann::ordered_json request(const StockFilter &filter);

} // namespace stock_lines

// The controller of a brand's in-stock list (tab 1). tab1Data holds the models as received; the list areas draw
// tab1Lines, the flattened lines, through tabDataSize/tabDataNotifier. One fetch runs at a time: a filter change
// while one runs is applied when it ends, and the reply of the older filter is then dropped unseen, so the list
// never shows one brand under the caption of another.
class StockListController : public TabbedModuleController<CurrentStock> {
    Q_OBJECT
public:
    toolkit::Rx<QString> filterBrand;
    toolkit::Rx<QString> filterColor;
    toolkit::Rx<QString> filterPurchaseSource{QStringLiteral("All")};
    toolkit::RxList<stock_lines::StockLine> tab1Lines;

    GlobalController *global() const { return m_global; }

    // Chooses the brand (an `_id` among the global brand values; any other leaves none), puts it and the purchase
    // source into the title, and reloads the list.
    void filterHelper(const QString &brandId);
    void setColorFilter(const QString &colorId);
    void fetchDataTab1(const QString &reason) override;

    // Shows the models of a fetch: the list, its lines and what follows from them (the sheet).
    void stockReceived(QList<CurrentStock> models);

    // A model heading's tap folds or unfolds its units.
    void toggleModel(int model);
    bool isCollapsed(int model) const { return m_collapsed.contains(model); }
    // The model and unit of a line; null when the line is gone.
    const CurrentStock *modelOf(int line) const;
    const NowStock *unitOf(int line) const;

    void clearTabData(int index) override;
    qsizetype tabDataSize(int index) const override;
    const toolkit::RxListNotifier *tabDataNotifier(int index) const override;

    // The time the ages count to.
    QDateTime now() const;

protected:
    explicit StockListController(const AppDeps &deps, QObject *parent = nullptr);
    void setUpStockTab();
    // Runs after a fetch has filled the list (the export rows are built here).
    virtual void stockArrived() {}

private:
    void relayout();

    QPointer<GlobalController> m_global;
    LatestReplyGate m_gate;
    QSet<int> m_collapsed;
};

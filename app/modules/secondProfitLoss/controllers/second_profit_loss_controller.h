#pragma once

#include "dataModels/second_stock.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/rx.h"

#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

class GlobalController;

namespace second_profit_loss_controller {

// One page of the pre-owned units sold in the range: the sale dates when both are set, the five-field search, sold
// and live.
nlohmann::ordered_json pageBody(const nlohmann::ordered_json &previous, const QString &from, const QString &to,
                                const QString &searchText, int page);

// What a pre-owned unit made or lost: its selling price less what the shop paid for it, in paise.
money::Paise differenceOf(const SecondStock &unit);

// One row as shown.
struct RowValues {
    QString day;
    QString monthYear;
    QString title; // the model's name
    QString sku;
    QString sticker;
    QString brand;
    QString purchase; // price format
    QString sale;
    QString difference;
    bool gain = true; // the difference is 0 or more
    friend bool operator==(const RowValues &, const RowValues &) = default;
};
RowValues rowValues(const SecondStock &unit);

} // namespace second_profit_loss_controller

// "Profit/Loss" of the pre-owned units: those sold in a sale-date range (today at first), each with what it cost
// and what it sold for. Searchable, 1000 a page; no export and no total.
class SecondProfitLossController : public TabbedModuleController<SecondStock> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    explicit SecondProfitLossController(const AppDeps &deps, QObject *parent = nullptr);

    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;

    GlobalController *global() const { return m_global; }
    void filterHelper();
    void chooseRange(const QString &from, const QString &to);
    void fetchDataTab1(const QString &reason) override;
    second_profit_loss_controller::RowValues tab1Row(int index) const;

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
};

#pragma once

#include "dataModels/barter_info.h"
#include "dataModels/member_info.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/save_guard.h"
#include "toolkit/rx.h"

#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

class GlobalController;

namespace all_exchange_controller {

// The tab of an exchange kind: 0 "Exchange In" ("IN"), 1 "Exchange Out" ("OUT").
inline constexpr int inTab = 0;
inline constexpr int outTab = 1;

// The live barter firms by name.
nlohmann::ordered_json firmsBody();
// One page of a tab: barter dates between `from` and `to` (both set), the firm when one is chosen, the tab's kind,
// live; the model, sort and message carried from the tab's last request.
nlohmann::ordered_json pageBody(const nlohmann::ordered_json &previous, int tab, const QString &from, const QString &to,
                                const QString &firm, int page);
// The cancel of an entry: "skipMiddleWare", "invId", "stockId", the entry's ledger transaction whole, and
// "exchangeType" "In" or "Out". The server goes by its own record of the entry; the transaction is what it has
// always been sent.
nlohmann::ordered_json cancelBody(const BarterInfo &entry, int tab);
// An exchange in can be undone only while its unit is still in stock; an exchange out always.
bool canCancel(const BarterInfo &entry, int tab);

// One row as shown.
struct ExchangeRowValues {
    QString id;
    QString day;
    QString monthYear;
    QString name;
    QString contact;
    QString amount;
    // The unit's status word, shown on "Exchange In" rows only ("" on the others).
    QString status;
    QString stockStatus; // the unit's currentStatus, for the word's colour
    QString sku;
    QString details; // "<brand> | <model> | <colour>"
    bool cancellable = false;
    friend bool operator==(const ExchangeRowValues &, const ExchangeRowValues &) = default;
};
ExchangeRowValues exchangeRow(const BarterInfo &entry, int tab);

} // namespace all_exchange_controller

using all_exchange_controller::ExchangeRowValues;

// "All Exchange": the exchange entries of a date range, units taken in on "Exchange In" and given out on
// "Exchange Out", optionally of one barter firm; a row's tap cancels its exchange after a confirmation.
class AllExchangeController : public TabbedModuleController<BarterInfo, BarterInfo> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    explicit AllExchangeController(const AppDeps &deps, QObject *parent = nullptr);

    toolkit::RxList<MemberInfo> barterFirms;
    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    // "_id" of the firm shown, "" for all.
    toolkit::Rx<QString> barterFilter;

    GlobalController *global() const { return m_global; }

    // Loads the barter firms for the firm drop-down, unless they have come or are on their way; each load of a tab
    // asks, so firms that failed to come arrive with the next load (a retry) once the server answers.
    void fetchDropData();
    // Titles and firm ("" or an unknown id: all), then the tab in front starts over.
    void filterHelper(const QString &memberId);
    // A date range from the drawer: the firm returns to all.
    void chooseRange(const QString &from, const QString &to);
    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    // Cancels the exchange of an entry of a tab, once its confirmation was given: checks the delete right (a
    // refused one shows "Limited Access!" and sends nothing), sends the cancel and starts that tab over. One cancel
    // at a time; an entry that cannot be cancelled is left alone.
    void cancelExchange(int tab, const QString &entryId);
    void callMember(const QString &contact) const;

    ExchangeRowValues tab1Row(int index) const;
    ExchangeRowValues tab2Row(int index) const;

protected:
    void onInit() override;
    void onReady() override;

private:
    void fetchTab(int tab);

    QPointer<GlobalController> m_global;
    SaveGuard m_cancel;
    bool m_firmsLoaded = false;
    bool m_firmsAsked = false;
    bool m_firmsWantedAgain = false;
};

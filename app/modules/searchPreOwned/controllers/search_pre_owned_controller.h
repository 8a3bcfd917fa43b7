#pragma once

#include "dataModels/second_stock.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/values/pre_owned_card_values.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

class GlobalController;

namespace search_pre_owned_controller {

inline constexpr int pageSize = 200;

// The fields a search looks in: sticker number, model, SKU and the seller's and buyer's contacts and names.
const QStringList &searchFields();
// Live units matching the typed text in any of those fields, taken literally and ignoring case.
list_query::Where searchWhere(const QString &search);
// The card of a found unit: the warranty left over the purchase date, the model, "<brand> | <SKU>" (a tap on the SKU
// copies it), "<sticker> | <price> | <status badge>", the seller and, for a sold unit, "Sale : <date> | <selling
// price>" and its buyer ("-" when the record names none), both in bold.
PreOwnedCardValues unitCard(const SecondStock &unit, const QDateTime &now);

} // namespace search_pre_owned_controller

// "Search Pre-Owned": finds pre-owned units, whatever their status, by a typed text; 200 a page. Nothing is asked
// for while the search box is empty.
class SearchPreOwnedController : public TabbedModuleController<SecondStock> {
    Q_OBJECT
public:
    explicit SearchPreOwnedController(const AppDeps &deps, QObject *parent = nullptr);

    GlobalController *global() const;

    void fetchDataTab1(const QString &reason) override;
    PreOwnedCardValues tab1Card(int index) const;

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
};

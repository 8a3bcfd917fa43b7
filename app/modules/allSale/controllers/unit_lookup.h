#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "dataModels/stock_product.h"
#include "lockedFiles/reply_gate.h"

class AllSaleController;

namespace toolkit {
class Clock;
class Debouncer;
} // namespace toolkit

// The unit in stock an item form's SKU names: looked up once the typing pauses, held as a value and forgotten the
// moment the SKU changes, so a line never goes in with a unit the SKU no longer names. The item form shows what
// this finds; this part knows no widget.
class UnitLookup : public QObject {
    Q_OBJECT
public:
    // The SKU is looked up this long after the last change.
    static constexpr int lookupDelayMs = 200;

    // `list`: the Sale screen whose REST client, clock and toasts the look-up uses.
    UnitLookup(AllSaleController *list, QObject *parent);
    ~UnitLookup() override;

    // The unit found by the last look-up; cleared when it goes into a line, when a form with a SKU field opens,
    // and when a look-up starts or finds nothing.
    std::optional<StockProduct> selectedUnit;

    // The SKU as the user left it (typed, or a chosen suggestion): the unit is forgotten at once and the SKU
    // looked up once the typing has paused.
    void skuEdited(const QString &sku);
    // Looks the SKU up among the units in stock now; only the reply to the latest look-up counts, and only a unit
    // whose SKU equals the text (ignoring case) is taken.
    void searchStockData(const QString &sku);
    // Forgets the unit and drops a look-up in flight (an item form opened or closed, a line gone in).
    void forget();

signals:
    void unitFound(const StockProduct &unit);
    void unitForgotten();

private:
    QPointer<AllSaleController> m_list;
    QString m_sku;
    LatestReplyGate m_gate;
    std::unique_ptr<toolkit::Debouncer> m_typing;
};

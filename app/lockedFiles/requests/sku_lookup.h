#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/requests/reply_record.h"
#include "lockedFiles/values/stock_status.h"

class ApiEnvironment;
class ApiReply;

namespace toolkit {
class Clock;
class Debouncer;
} // namespace toolkit

// The unit in stock a form's SKU names (a unit sold, held or added to an invoice): looked up ("common/getOne") once
// the typing pauses, held as a value and forgotten the moment the SKU changes, so a record never goes in with a unit
// the SKU no longer names. Only the reply to the latest look-up counts, and only a unit whose SKU equals the typed
// text (ignoring case and the spaces around it) is taken. The form shows what this finds; this part knows no widget.
//
// A barcode scanner types the SKU and presses Enter at once: skuEntered() looks the SKU up without waiting for the
// pause (or takes the unit already found) and then says unitEntered(), so one Enter puts the unit in. "Not found" is
// said after Enter always, but after a pause only when the SKU looks complete: not while the form's suggestions
// still offer longer SKUs holding the text (setStillTyping).
//
// A SKU with no unit to take is looked up once more among the live units in any state (Setup::whyBody), so the
// warning says why: the unit is on hold (for whom, so the clerk returns the hold first), sold, exchanged out or
// returned; "<SKU> SKU Not Found" only when no live unit has the SKU at all.
// SkuLookup<Unit> below is the piece a screen holds; this base carries the timing, the replies and the signals.
class SkuLookupBase : public QObject {
    Q_OBJECT
public:
    // The SKU is looked up this long after the last change.
    static constexpr int lookupDelayMs = 200;

    struct Setup {
        // The body of the look-up of `sku` (trimmed, never empty): which units count.
        std::function<nlohmann::ordered_json(const QString &sku)> body = {};
        // The screen's REST client (null: the current one) and clock (null: a typed SKU is never looked up;
        // searchStockData() still is). Asked at each use, as the screen may get them late.
        std::function<ApiEnvironment *()> environment = {};
        std::function<toolkit::Clock *()> clock = {};
        // The look-up of `sku` (trimmed, never empty) in any state, asked when `body` found no unit to take
        // (sku_lookup::anyStateBody); empty: no second look-up, the warning is "<SKU> SKU Not Found".
        std::function<nlohmann::ordered_json(const QString &sku)> whyBody = {};
        // Told the warning to show when the latest look-up finds no unit of exactly the SKU to take: why the unit of
        // that SKU cannot be taken (stock_status::notForSale), or "<SKU> SKU Not Found"; empty: nothing is said.
        std::function<void(const QString &warning)> notFound = {};
    };

    ~SkuLookupBase() override;

    // The SKU as the user left it (typed, or a chosen suggestion): the unit is forgotten at once and the SKU looked
    // up once the typing has paused.
    void skuEdited(const QString &sku);
    // Looks the SKU up now; the unit held so far is forgotten.
    void searchStockData(const QString &sku);
    // Enter in the SKU field: the unit of exactly this SKU, found already or looked up now, then unitEntered().
    // Nothing is entered when no unit has this SKU (notFound is told), or when the SKU changes before the reply.
    void skuEntered(const QString &sku);
    // Whether the user may still be typing `sku` (the suggestions offer longer SKUs that hold it): a look-up after
    // a pause then finds nothing silently. Unset: every SKU is taken as complete.
    void setStillTyping(std::function<bool(const QString &sku)> stillTyping) { m_stillTyping = std::move(stillTyping); }
    // Forgets the unit and drops a look-up pending or in flight (a form opened or closed, a unit gone in).
    void forget();

signals:
    // A unit was found: selectedUnit holds it.
    void unitFound();
    // After Enter: the unit of the SKU entered is held (unitFound came first when it was looked up for the Enter).
    void unitEntered();
    // The unit held was forgotten.
    void unitForgotten();
    // After Enter: no unit of the SKU entered can be taken (notFound says why), so the form offers the SKU for the
    // next scan.
    void entryRefused();

protected:
    SkuLookupBase(Setup setup, QObject *parent);
    // Keeps the unit of `reply` when its SKU is `sku`; false when the reply holds no such unit.
    virtual bool take(const ApiReply &reply, const QString &sku) = 0;
    // Forgets the unit held; false when there was none.
    virtual bool drop() = 0;
    // Whether a unit's SKU is the typed one.
    static bool isTyped(const QString &unitSku, const QString &sku);

    // The SKU of the unit held; empty when none is.
    virtual QString heldSku() const = 0;

private:
    enum class Asked { Pause, Now, Enter };
    void dropUnit();
    void lookUp(const QString &sku, Asked asked);
    // The SKU found no unit to take: says why, after the second look-up when there is one.
    void sayWhy(const QString &sku, LatestReplyGate::Ticket ticket);

    Setup m_setup;
    std::function<bool(const QString &sku)> m_stillTyping;
    QString m_sku;
    LatestReplyGate m_gate;
    std::unique_ptr<toolkit::Debouncer> m_typing;
};

// The look-up of units parsed as `Unit` (a record with a `sku`).
template <class Unit>
class SkuLookup final : public SkuLookupBase {
public:
    SkuLookup(Setup setup, QObject *parent)
        : SkuLookupBase(std::move(setup), parent)
    {}

    // The unit found by the last look-up; empty once it is forgotten. A host may clear it (a unit gone in).
    std::optional<Unit> selectedUnit;

protected:
    bool take(const ApiReply &reply, const QString &sku) override
    {
        std::optional<Unit> unit = reply_record::recordInData<Unit>(reply);
        if (!unit || !isTyped(unit->sku, sku))
            return false;
        selectedUnit = std::move(unit);
        return true;
    }
    QString heldSku() const override { return selectedUnit ? selectedUnit->sku : QString(); }
    bool drop() override
    {
        const bool had = selectedUnit.has_value();
        selectedUnit.reset();
        return had;
    }
};

namespace sku_lookup {

// The look-up of the newest live unit of `model` ("PurchaseStock", "SecondStock") whose SKU is `sku` (the whole SKU,
// ignoring case), whatever its state: the unit whose state changed last, so a unit held now is found before an
// older one of the same SKU that was sold.
nlohmann::ordered_json anyStateBody(const char *model, const QString &sku);

// The look-up of the live unit of `model` that holds `sku` (the same text, letter case included, as the server
// compares SKUs): one not sold and not exchanged out, which the server refuses a new unit of the same SKU for.
nlohmann::ordered_json holderBody(const char *model, const QString &sku);

// The unit in a look-up's reply ("data"), read loosely (a unit's sale party is no field of the records): its SKU,
// state and party. Nothing when "data" is null or holds no SKU.
std::optional<stock_status::UnitState> unitStateInData(const ApiReply &reply);

} // namespace sku_lookup

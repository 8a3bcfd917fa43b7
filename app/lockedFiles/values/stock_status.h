#pragma once

#include <QString>

namespace stock_status {

// A stock unit's `currentStatus` as the lists say it: "In-Stock", "Sold Out", "Returned", "Exchanged-Out", and
// "On-Hold" for any other.
QString text(const QString &currentStatus);

// A unit found by its SKU, as a look-up's reply gives it: its state and the party it was sold, held or exchanged
// to (the stored unit's "saleName" and "saleContact"; empty when the reply has none).
struct UnitState {
    QString sku;
    QString currentStatus;
    QString partyName;
    QString partyContact;
};

// Why a unit found by its SKU cannot go on a bill, said so the clerk knows what to do: "SKU 3567 is on hold for Ravi
// Kumar (9876543210): return the hold first", "SKU 3567 is already sold to …", "… is exchanged out to …",
// "… is returned", "… is not in stock (status)". A unit in stock is none of these: "<SKU> SKU Not Found" (the unit
// came back to stock between two look-ups; looking it up again finds it).
QString notForSale(const UnitState &unit);

// What the server says of a SKU another live unit holds when it refuses a purchase, without its "; nothing was
// saved", for the check before a line goes into a purchase cart: "SKU 3567 is already in stock", "… on hold",
// "… a live unit (returned)".
QString skuTaken(const QString &sku, const QString &currentStatus);

} // namespace stock_status

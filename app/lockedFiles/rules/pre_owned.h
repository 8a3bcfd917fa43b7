#pragma once

#include "dataModels/second_stock.h"

#include <QDateTime>
#include <QString>

// What every screen of pre-owned units (buying, stock, search, selling) says about a unit the same way.
namespace pre_owned {

// Whole days from `now` to the unit's warranty date, taken by its calendar date (the date part of the stored
// date-time), so a warranty stored at midnight UTC ends on that day wherever the shop is. 0 on the last day,
// negative once it has passed.
int warrantyDaysLeft(const QDateTime &now, const records::DateTimeValue &warrantyDate);

// A card's warranty: "Expired" below 1 day (the last day counts as expired), else "<n> Days".
QString warrantyCardText(int daysLeft);
// A sheet's warranty cell: "-" once the date has passed, else the number of days ("0" on the last day).
QString warrantySheetText(int daysLeft);

// A record's date as the cards show it ("dd-MMM-y"), from the date part of its stored date-time.
QString shownDate(const records::DateTimeValue &date);

// "<brand> | <model>".
QString productText(const SecondStock &unit);

// The buyer of a sold unit as "<name> | <contact>"; "-" when the record names none (an older or damaged record),
// so the card still shows the sale.
QString saleMemberText(const SecondStock &unit);

} // namespace pre_owned

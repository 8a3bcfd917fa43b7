#pragma once

#include "core/json.h"
#include "core/schema.h"
#include "core/store.h"

#include <optional>
#include <string>

// The date fields of the records (the schema's date-time keys: invDate, transDate, memberDob, purchaseDate, …) hold
// dates of the business, kept as the shop's calendar and clock without a zone (see core/date_time.h); the stamps
// createdAt and updatedAt are instants in UTC and are never touched here.
namespace localserver::shop_dates {

// Brings every date field of a document about to be stored into that form, whoever wrote it: a date with a zone
// becomes the shop's wall-clock time of its instant, a bare day its midnight. A value that is no date is left as it
// is (the write rules refuse it where a client sent it).
void keepShopForm(const ModelSchema &schema, Json &doc);
// Whether every date field of a document already is in that form (keepShopForm would change nothing).
bool inShopForm(const ModelSchema &schema, const Json &doc);

// How an older server's value of a date field is kept now, or nothing when it is not such a value. Those servers
// kept every date as a UTC instant: a bare day (sent by the app, or a temporary unit's day) as UTC midnight of that
// day ("…T00:00:00.000Z"), which means that day; any other instant (the days and times of the demo seed) as what
// the shop's clock showed then, in the zone that server ran in (`formerOffsetMinutes`).
std::optional<std::string> mendedFormerDate(const std::string &text, int formerOffsetMinutes);

// Mends, once, the date fields a data folder written by an older server holds (see mendedFormerDate); every other
// key, the stamps included, stays as it was. A folder already in the present form is not written to, so this is
// run at every start. Runs inside the caller's write transaction.
void mendFormerDates(Store &store, int formerOffsetMinutes);

} // namespace localserver::shop_dates

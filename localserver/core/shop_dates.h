#pragma once

#include "core/json.h"
#include "core/schema.h"

// The date fields of the records (the schema's date-time keys: invDate, transDate, memberDob, purchaseDate, …) hold
// dates of the business, kept as the shop's calendar and clock without a zone (see core/date_time.h); the stamps
// createdAt and updatedAt are instants in UTC and are never touched here.
namespace localserver::shop_dates {

// Brings every date field of a document about to be stored into that form, whoever wrote it: a date with a zone
// becomes the shop's wall-clock time of its instant, a bare day its midnight. A value that is no date is left as it
// is (the write rules refuse it where a client sent it).
void keepShopForm(const ModelSchema &schema, Json &doc);

} // namespace localserver::shop_dates

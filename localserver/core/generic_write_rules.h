#pragma once

#include "core/json.h"

#include <string>

// The server's own rules under the generic writes (common/insertOne, common/updateOne and its soft delete): the
// fields that only the sale, purchase, payment and hold endpoints keep consistent with each other cannot be
// changed around them. A stock unit's status and sale amounts follow its invoice, hold or exchange; an invoice's
// number, units, totals and status follow its units and ledger. Everything else of these records, and every other
// record, is written as before.
namespace localserver::generic_write_rules {

// Throws ApiError (400) naming the field and what changes it, when an insert of `data` into `model` is refused.
void checkInsert(const std::string &model, const Json &data);

// The same for an update of the stored record `existing` with `data`. A key sent with its stored value is no change.
void checkUpdate(const std::string &model, const Json &existing, const Json &data);

} // namespace localserver::generic_write_rules

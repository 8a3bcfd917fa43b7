#pragma once

#include "core/json.h"
#include "core/repository.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The rules that read the tenant's other records, for an insert (`existing` null) or an update: a model, brand,
// colour or product type still named by units in stock or on hold is not deleted (409 with their count); a member's
// contact stays unique among the live members of its type (409), and a member with live ledger entries keeps its
// type (409); a colour, brand, product type, model, finance
// company or payment method the write sets must name a live entry of its own list (400). Throws ApiError.
void checkAgainstRecords(Repository &repo, const std::string &model, const Json *existing, const Json &data);

// A limit on one field of a record kind written by the generic writes: a text that must not be blank, or a whole
// number within a range (sent as a number or as the text of one). A record kind of its own names its fields' limits
// in valueRules() (generic_write_rules.cpp), the same limits its form checks in the app.
struct ValueRule {
    const char *model;
    const char *field;
    enum class Kind { Filled, WholeNumber } kind;
    std::int64_t min = 0;
    std::int64_t max = 0;
};

// The limits kept on the fields of the record kinds.
const std::vector<ValueRule> &valueRules();

// Throws ApiError (400) naming the field and its limit when `data` breaks one of `rules` for `model`: an insert
// (`existing` null) must send every limited field, an update is checked on the fields it sends.
void checkValues(const std::string &model, const Json *existing, const Json &data,
                 const std::vector<ValueRule> &rules = valueRules());

// What a generic update brings along so that the books stay whole, once `existing` became `doc`: a deleted
// other-sale invoice retires its customer's ledger entry; a pre-owned unit returned from hold drops the buyer,
// price, date and remarks of the hold.
void applyFollowUps(Repository &repo, const std::string &model, const Json &existing, const Json &doc);

} // namespace localserver::generic_write_rules

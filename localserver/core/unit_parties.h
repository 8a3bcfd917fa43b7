#pragma once

#include "core/json.h"

#include <cstdint>
#include <map>
#include <string>

namespace localserver {

class Repository;
class Store;

// The parties a unit carries for the searches of the stock and pre-owned lists: "purchaseContact" and
// "purchaseName" of whom it was bought from, "saleContact" and "saleName" of whom it was sold or held for (empty
// while it is in stock). Written by every purchase and sale; a unit back in stock drops its sale party.
namespace unit_parties {

// {"purchaseContact", "purchaseName"} and {"saleContact", "saleName"} of a member ("" for none or an unknown one).
Json purchaseParty(Repository &repo, const std::string &memberId);
Json saleParty(Repository &repo, const std::string &memberId);

// The parties of a unit about to be written, from what it holds: a pre-owned unit names its seller and buyer
// itself; a unit in stock has no sale party. Called on every write of a unit.
void follow(Repository &repo, const std::string &model, Json &unit);

// A member's name or contact changed from `before` to `after` (stored forms): every unit bought from or sold, held
// or exchanged out to it takes the new ones, in the request's transaction, so the lists' searches find the units
// by what the member is called now. Nothing is written when neither changed.
void followMember(Repository &repo, const Json &before, const Json &after);

// The members a live stock unit's parties come from, as its records name them: `bought` the member of the
// purchase invoice holding it (the party of an exchange-in bill too), `sold` while it is sold, held or exchanged out
// the member of the live invoice, hold or exchange holding it. Empty for none (a temporary unit, a unit in stock).
struct UnitMembers {
    std::string bought;
    std::string sold;
};
// Those of every unit of the tenant, by unit id (units no record names are left out).
std::map<std::string, UnitMembers> unitMembers(Repository &repo);

// Fills the parties of every tenant's units written before units carried them (from their purchase and sale
// invoices, holds, exchanges and members), trims their SKUs and takes the upload mark off units that are not sold.
// Units that need none of it are left alone, so a second start changes nothing.
void backfill(Store &store, std::int64_t nowMillis);

} // namespace unit_parties
} // namespace localserver

#pragma once

#include "core/json.h"
#include "core/money.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

class Repository;

// The checks every writer of units and amounts shares, so that a purchase, a temporary unit, an edit from the
// stock screens and a generic write all hold a unit and its money to the same rules.
namespace unit_rules {

// The longest SKU kept: IMEIs are 15 digits and serial numbers rarely pass 30.
inline constexpr std::size_t maxSkuLength = 64;

// A unit's SKU as it is kept: without spaces, tabs or line breaks around it. Throws ApiError (400) naming `where`
// for anything but a text of 1 to maxSkuLength printable ASCII characters once trimmed.
std::string cleanSku(const Json &value, const std::string &where = {});

// `text` without the spaces, tabs and line breaks around it (what cleanSku keeps, without its checks).
std::string trimmedSku(const std::string &text);

// Whether a unit in this state holds its SKU: every unit not deleted and not gone from the shop (sold or exchanged
// out). Units on hold count: their hold can be returned.
bool holdsSku(const Json &unit);

// Throws ApiError (409) naming the SKU when another live unit of `model` ("PurchaseStock" or "SecondStock") of the
// tenant holds it; `exceptId` is the unit being rewritten.
void requireSkuFree(Repository &repo, const std::string &model, const std::string &sku,
                    const std::string &exceptId = {});

// The refusal of an SKU held by another live unit in the given state.
std::string skuTakenMessage(const std::string &sku, const std::string &currentStatus);

// The one rule of an amount of money a client writes, on every endpoint and every generic write: a JSON number or a
// text holding a plain decimal number (money::amountOf: no blanks around it, no exponent, no NaN or Infinity),
// rounded once to whole paise, from 0 to `ceiling`. Returns the paise; throws ApiError (400) naming `name` with
// "Value must be numeric." for anything else, or the bound it breaks.
money::Paise checkedAmount(const Json &value, const std::string &name, money::Paise ceiling = money::lineCeiling);

// The same for `key` of `doc`, which must be there; the refusal names `where` and the key.
money::Paise amountAt(const Json &doc, const char *key, const std::string &where = {},
                      money::Paise ceiling = money::lineCeiling);

// An amount of money a record kind keeps ("OtherSale" lines as "stock.saleBasicPrice"), with the ceiling of one
// amount of it: a line's amounts, a unit's prices and charges ₹10 crore, an invoice's totals and a ledger entry
// ₹10,000 crore.
struct MoneyField {
    std::string_view model;
    std::string_view key;
    money::Paise ceiling;
};

// Every money field of every record kind; each of them is written through checkedAmount() on every write.
const std::vector<MoneyField> &moneyFields();
// The money field `key` of `model`, or nullptr when it is none.
const MoneyField *moneyField(std::string_view model, std::string_view key);

// A total of an invoice the client sent (`key` of `body`; a round-off as its number) must be `computed`, what the
// lines add up to. Throws ApiError (400) naming both, so nothing is saved; a key not sent is not checked.
void requireSentTotal(const Json &body, const char *key, money::Paise computed);

// A GST rate of a request: a whole number of the allowed set (0, 5, 12, 18, 28). Throws ApiError (400) otherwise.
std::int64_t gstRateAt(const Json &doc, const char *key, const std::string &where = {});

// The id of a live master of the right list: a "SingleValue" of `valueType` ("color", "brand", "finance"), or a
// live record of `model` when `valueType` is empty. Throws ApiError (400) naming `key` otherwise.
std::string liveMaster(Repository &repo, const Json &id, const std::string &model, const std::string &valueType,
                       const std::string &key, const std::string &where = {});

} // namespace unit_rules
} // namespace localserver

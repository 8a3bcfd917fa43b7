/*
 * Checks and normalises the fields of incoming records before they are stored. SKUs are trimmed,
 * checked for length and printable text, and tested against the live units holding them. Amounts
 * are read through money::amountOf and compared with the ceiling given for each field in
 * moneyFields. Sent totals must equal the computed ones, GST rates must be whole allowed numbers,
 * and references must name live master records. Every refusal is an ApiError: 400 through
 * badRequest, or 409 when a SKU is taken.
 */
#include "core/unit_rules.h"

#include "core/api_error.h"
#include "core/repository.h"

#include <cmath>
#include <optional>

namespace localserver::unit_rules {
namespace {

// Far beyond any ceiling, so that a number too large is told apart from a text that is no number at all.
constexpr money::Paise anyAmount = money::totalCeiling * 1000;

// The amount as its JSON text, for error messages.
std::string rupeeText(money::Paise paise)
{
    return dumpJson(money::jsonAmount(paise));
}

} // namespace

// Only space, tab, CR and LF are trimmed; other whitespace stays. For example, "  AB1\t" gives
// "AB1", and a text of spaces alone gives "".
std::string trimmedSku(const std::string &text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    // Stopping at begin keeps an all-blank text from being scanned twice and yields the empty
    // string.
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The checks run in order: type, emptiness after trimming, length of the trimmed text, then
// characters. The first check that fails is reported, prefixed with `where`.
std::string cleanSku(const Json &value, const std::string &where)
{
    if (!value.is_string())
        throw badRequest(where + "\"sku\" must be a text");
    const std::string sku = trimmedSku(value.get_ref<const std::string &>());
    if (sku.empty())
        throw badRequest(where + "\"sku\" is required");
    if (sku.size() > maxSkuLength)
        throw badRequest(where + "SKU is longer than " + std::to_string(maxSkuLength) + " characters");
    // Bytes from 0x80 up fail this test whether char is signed, when they fall below 0x20, or
    // unsigned, when they lie above 0x7e, so non-ASCII text is refused.
    for (char c : sku) {
        if (c < 0x20 || c > 0x7e)
            throw badRequest(where + "SKU may hold only printable characters (letters, digits, signs)");
    }
    return sku;
}

// A live unit holds its SKU in every status except soldOut and exchangedOut, so in-stock and
// on-hold units both block reuse.
bool holdsSku(const Json &unit)
{
    if (!isLive(unit))
        return false;
    const std::string status = storedText(unit, "currentStatus");
    return status != "soldOut" && status != "exchangedOut";
}

std::string skuTakenMessage(const std::string &sku, const std::string &currentStatus)
{
    // For example, "onHold" reads "SKU X is already on hold; nothing was saved"; an unlisted
    // status is quoted in brackets.
    const std::string state = currentStatus == "inStock"  ? "in stock"
                              : currentStatus == "onHold" ? "on hold"
                                                          : "a live unit (" + currentStatus + ")";
    return "SKU " + sku + " is already " + state + "; nothing was saved";
}

void requireSkuFree(Repository &repo, const std::string &model, const std::string &sku, const std::string &exceptId)
{
    // exceptId lets a unit being edited keep its own SKU; the holder's status goes into the 409
    // message.
    if (const auto holder = repo.store().liveSkuHolder(repo.tenant(), model, sku, exceptId))
        throw ApiError(409, skuTakenMessage(sku, *holder));
}

namespace {

// An amount of either sign by the one rule; throws ApiError (400) after `prefix` for anything that is none (naming
// `ceiling` for a number too large to count).
money::Paise signedAmount(const Json &value, const std::string &prefix, money::Paise ceiling)
{
    // The ceiling here is only anyAmount, so values between the field's ceiling and anyAmount come
    // back, and callers compare them with their own ceiling.
    const std::optional<money::Paise> amount = money::amountOf(value, anyAmount);
    if (amount)
        return *amount;
    // A number too large to count is told apart from what is no number at all.
    if (value.is_number_integer() || (value.is_number_float() && std::isfinite(value.get<double>())))
        throw badRequest(prefix + "must be at most " + rupeeText(ceiling));
    // Reached for values amountOf refuses that are not finite numbers, such as texts, null,
    // booleans or a non-finite float.
    throw badRequest(prefix + "Value must be numeric.");
}

} // namespace

// Sign is checked before size, so a negative value is reported as below 0, not as too large.
money::Paise checkedAmount(const Json &value, const std::string &name, money::Paise ceiling)
{
    const std::string prefix = name + ": ";
    const money::Paise amount = signedAmount(value, prefix, ceiling);
    if (amount < 0)
        throw badRequest(prefix + "must be 0 or more");
    if (amount > ceiling)
        throw badRequest(prefix + "must be at most " + rupeeText(ceiling));
    return amount;
}

// A missing key is passed on as null, so it is refused as non-numeric rather than read as 0.
money::Paise amountAt(const Json &doc, const char *key, const std::string &where, money::Paise ceiling)
{
    const auto found = doc.find(key);
    return checkedAmount(found == doc.end() ? Json() : *found, where + "\"" + key + "\"", ceiling);
}

const std::vector<MoneyField> &moneyFields()
{
    constexpr money::Paise line = money::lineCeiling;
    constexpr money::Paise total = money::totalCeiling;
    // Built once on first use. Per-line prices are held to lineCeiling and whole-bill figures to
    // totalCeiling.
    static const std::vector<MoneyField> fields = {
        {"ProductModel", "dealerPrice", line},
        {"ProductModel", "sellingPrice", line},
        {"PurchaseStock", "basicPrice", line},
        {"PurchaseStock", "gstAmount", line},
        {"PurchaseStock", "costPrice", line},
        // The cost with its share of the bill's charges less its discount.
        {"PurchaseStock", "trueValue", total},
        {"PurchaseStock", "saleBasicPrice", line},
        {"PurchaseStock", "saleGstAmount", line},
        {"PurchaseStock", "saleDiscount", line},
        {"PurchaseStock", "sellingPrice", line},
        {"SecondStock", "costPrice", line},
        {"SecondStock", "sellingPrice", line},
        {"MemberTransaction", "transAmount", total},
        {"SaleInvoice", "finalBasicPrice", total},
        {"SaleInvoice", "finalGstAmount", total},
        {"SaleInvoice", "finalSubTotal", total},
        {"SaleInvoice", "finalNetAmount", total},
        {"SaleInvoice", "invDiscount", total},
        {"PurchaseInvoice", "finalBasicPrice", total},
        {"PurchaseInvoice", "finalGstAmount", total},
        {"PurchaseInvoice", "finalSubTotal", total},
        {"PurchaseInvoice", "finalNetAmount", total},
        {"PurchaseInvoice", "invDiscount", total},
        {"PurchaseInvoice", "invAddCharges", line},
        {"OtherSale", "finalBasicPrice", total},
        {"OtherSale", "finalGstAmount", total},
        {"OtherSale", "finalSubTotal", total},
        {"OtherSale", "finalNetAmount", total},
        {"OtherSale", "invDiscount", total},
        {"OtherSale", "stock.saleBasicPrice", line},
        {"OtherSale", "stock.saleGstAmount", line},
        {"OtherSale", "stock.saleDiscount", line},
        {"OtherSale", "stock.sellingPrice", line},
    };
    return fields;
}

// A linear scan of the table returning the first match, or nullptr for an unlisted field; the
// pointer stays valid for the program's life because the table is static.
const MoneyField *moneyField(std::string_view model, std::string_view key)
{
    for (const MoneyField &field : moneyFields()) {
        if (field.model == model && field.key == key)
            return &field;
    }
    return nullptr;
}

// A total that was not sent is not checked. A sent one must equal the computed amount exactly in
// paise; a difference of one paisa is refused.
void requireSentTotal(const Json &body, const char *key, money::Paise computed)
{
    const auto sent = body.find(key);
    if (sent == body.end())
        return;
    // A round-off may be below 0, so a total is read as an amount of either sign; what differs from the lines' sums
    // is refused below.
    // The quoted key is built by appending: GCC 12 at -O3 warns (-Wrestrict, falsely) on a literal + temporary string.
    std::string quoted = "\"";
    quoted.append(key).append("\"");
    // The ceiling here only names the limit in the message for a number too large to read.
    const money::Paise value = signedAmount(*sent, quoted + ": ", money::totalCeiling);
    if (value != computed)
        throw badRequest(quoted + " " + rupeeText(value) + " is not what the lines add up to (" + rupeeText(computed) +
                         "); nothing was saved");
}

std::int64_t gstRateAt(const Json &doc, const char *key, const std::string &where)
{
    const auto found = doc.find(key);
    // Whole-valued numbers such as 18 or 18.0 pass; 18.5 and texts are refused.
    if (found != doc.end() && found->is_number()) {
        const double rate = found->get<double>();
        // The range test comes before the cast, so an out-of-range double is never converted to
        // int64_t.
        if (std::isfinite(rate) && rate == std::trunc(rate) && rate >= 0 && rate <= 100 &&
            money::allowedGstRate(static_cast<std::int64_t>(rate)))
            return static_cast<std::int64_t>(rate);
    }
    throw badRequest(where + "\"" + key + "\" must be a GST rate of 0, 5, 12, 18 or 28");
}

std::string liveMaster(Repository &repo, const Json &id, const std::string &model, const std::string &valueType,
                       const std::string &key, const std::string &where)
{
    // The reference may be the _id text itself or an embedded record with a text _id; anything
    // else gives empty text and is refused without a lookup.
    const std::string text = id.is_object() && id.contains("_id") && id["_id"].is_string()
                                 ? id["_id"].get<std::string>()
                                 : (id.is_string() ? id.get<std::string>() : std::string());
    const Json *stored = text.empty() ? nullptr : repo.storedById(model, text);
    // An empty valueType accepts any live record of the model; otherwise the record's valueType
    // must match, and the message names that value list.
    if (!stored || !isLive(*stored) || (!valueType.empty() && storedText(*stored, "valueType") != valueType))
        throw badRequest(where + "\"" + key + "\" must name a live " +
                         (valueType.empty() ? model : valueType + " of the value lists"));
    return text;
}

} // namespace localserver::unit_rules

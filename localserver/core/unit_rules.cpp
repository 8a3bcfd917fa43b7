#include "core/unit_rules.h"

#include "core/api_error.h"
#include "core/repository.h"

#include <cmath>
#include <optional>

namespace localserver::unit_rules {
namespace {

// Far beyond any ceiling, so that a number too large is told apart from a text that is no number at all.
constexpr money::Paise anyAmount = money::totalCeiling * 1000;

std::string rupeeText(money::Paise paise)
{
    return dumpJson(money::jsonAmount(paise));
}

} // namespace

std::string trimmedSku(const std::string &text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string cleanSku(const Json &value, const std::string &where)
{
    if (!value.is_string())
        throw badRequest(where + "\"sku\" must be a text");
    const std::string sku = trimmedSku(value.get_ref<const std::string &>());
    if (sku.empty())
        throw badRequest(where + "\"sku\" is required");
    if (sku.size() > maxSkuLength)
        throw badRequest(where + "SKU is longer than " + std::to_string(maxSkuLength) + " characters");
    for (char c : sku) {
        if (c < 0x20 || c > 0x7e)
            throw badRequest(where + "SKU may hold only printable characters (letters, digits, signs)");
    }
    return sku;
}

bool holdsSku(const Json &unit)
{
    if (!isLive(unit))
        return false;
    const std::string status = storedText(unit, "currentStatus");
    return status != "soldOut" && status != "exchangedOut";
}

std::string skuTakenMessage(const std::string &sku, const std::string &currentStatus)
{
    const std::string state = currentStatus == "inStock"  ? "in stock"
                              : currentStatus == "onHold" ? "on hold"
                                                          : "a live unit (" + currentStatus + ")";
    return "SKU " + sku + " is already " + state + "; nothing was saved";
}

void requireSkuFree(Repository &repo, const std::string &model, const std::string &sku, const std::string &exceptId)
{
    if (const auto holder = repo.store().liveSkuHolder(repo.tenant(), model, sku, exceptId))
        throw ApiError(409, skuTakenMessage(sku, *holder));
}

money::Paise amountAt(const Json &doc, const char *key, const std::string &where, money::Paise ceiling,
                      bool textAllowed)
{
    const auto found = doc.find(key);
    const std::string name = where + "\"" + key + "\": ";
    const std::optional<money::Paise> amount = found == doc.end() ? std::nullopt : money::amountOf(*found, anyAmount);
    if (amount && found->is_string() && !textAllowed)
        throw badRequest(name + "must be a number, not a text");
    if (!amount) {
        if (found != doc.end() && found->is_number() && !found->is_number_float())
            throw badRequest(name + "must be at most " + rupeeText(ceiling));
        if (found != doc.end() && found->is_number_float() && std::isfinite(found->get<double>()))
            throw badRequest(name + "must be at most " + rupeeText(ceiling));
        throw badRequest(name + "Value must be numeric.");
    }
    if (*amount < 0)
        throw badRequest(name + "must be 0 or more");
    if (*amount > ceiling)
        throw badRequest(name + "must be at most " + rupeeText(ceiling));
    return *amount;
}

void requireSentTotal(const Json &body, const char *key, money::Paise computed)
{
    const auto sent = body.find(key);
    if (sent == body.end())
        return;
    const std::optional<money::Paise> value = money::amountOf(*sent, money::totalCeiling * 10);
    if (!value)
        throw badRequest("\"" + std::string(key) + "\": Value must be numeric.");
    if (*value != computed)
        throw badRequest("\"" + std::string(key) + "\" " + rupeeText(*value) + " is not what the lines add up to (" +
                         rupeeText(computed) + "); nothing was saved");
}

std::int64_t gstRateAt(const Json &doc, const char *key, const std::string &where)
{
    const auto found = doc.find(key);
    if (found != doc.end() && found->is_number()) {
        const double rate = found->get<double>();
        if (std::isfinite(rate) && rate == std::trunc(rate) && rate >= 0 && rate <= 100 &&
            money::allowedGstRate(static_cast<std::int64_t>(rate)))
            return static_cast<std::int64_t>(rate);
    }
    throw badRequest(where + "\"" + key + "\" must be a GST rate of 0, 5, 12, 18 or 28");
}

std::string liveMaster(Repository &repo, const Json &id, const std::string &model, const std::string &valueType,
                       const std::string &key, const std::string &where)
{
    const std::string text = id.is_object() && id.contains("_id") && id["_id"].is_string()
                                 ? id["_id"].get<std::string>()
                                 : (id.is_string() ? id.get<std::string>() : std::string());
    const Json *stored = text.empty() ? nullptr : repo.storedById(model, text);
    if (!stored || !isLive(*stored) || (!valueType.empty() && storedText(*stored, "valueType") != valueType))
        throw badRequest(where + "\"" + key + "\" must name a live " +
                         (valueType.empty() ? model : valueType + " of the value lists"));
    return text;
}

} // namespace localserver::unit_rules

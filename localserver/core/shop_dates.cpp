/*
 * Converts stored date keys into the present shop form "yyyy-MM-ddTHH:mm:ss.SSS". The schema's
 * DateTime fields decide which keys count as dates. inShopForm and keepShopForm check or rewrite
 * one document through date_time::shopDateText. mendFormerDates rewrites every tenant's stored
 * dates that end in "Z" using mendedFormerDate.
 */
#include "core/shop_dates.h"

#include "core/date_time.h"

namespace localserver::shop_dates {
namespace {

// "yyyy-MM-ddTHH:mm:ss.SSS": the present form, which the checks below need not read any further.
bool inShopForm(const std::string &text)
{
    return text.size() == 23 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
           text[16] == ':' && text[19] == '.';
}

} // namespace

// Returns false only when a date key holds text that is not already in shop form and that
// shopDateText can convert. Text it cannot read does not count.
bool inShopForm(const ModelSchema &schema, const Json &doc)
{
    for (const Field &field : schema.fields) {
        if (field.kind != Kind::DateTime)
            continue;
        const auto found = doc.find(std::string(field.name));
        if (found != doc.end() && found->is_string() && !inShopForm(found->get_ref<const std::string &>()) &&
            date_time::shopDateText(found->get_ref<const std::string &>()))
            return false;
    }
    return true;
}

// Rewrites in place only the keys that inShopForm above would count; unreadable text stays as it
// is.
void keepShopForm(const ModelSchema &schema, Json &doc)
{
    for (const Field &field : schema.fields) {
        if (field.kind != Kind::DateTime)
            continue;
        const auto found = doc.find(std::string(field.name));
        if (found == doc.end() || !found->is_string() || inShopForm(found->get_ref<const std::string &>()))
            continue;
        if (auto kept = date_time::shopDateText(found->get_ref<const std::string &>()))
            *found = std::move(*kept);
    }
}

// Takes only text that ends in "Z" and parses. An exact midnight-UTC text of 24 characters is read
// as a bare day, so it becomes the start of that shop day; any other time is shown at the former
// offset.
std::optional<std::string> mendedFormerDate(const std::string &text, int formerOffsetMinutes)
{
    if (text.empty() || text.back() != 'Z')
        return std::nullopt;
    const auto millis = date_time::parseMillis(text);
    if (!millis)
        return std::nullopt;
    if (text.size() == 24 && text.ends_with("T00:00:00.000Z"))
        return date_time::shopDayStart(*date_time::parseDayKey(text.substr(0, 10)));
    return date_time::formatAtOffset(*millis, formerOffsetMinutes);
}

void mendFormerDates(Store &store, int formerOffsetMinutes)
{
    for (const std::string &tenant : store.tenants()) {
        for (const ModelSchema &schema : allSchemas()) {
            std::vector<std::string> keys;
            std::string where;
            for (const Field &field : schema.fields) {
                if (field.kind != Kind::DateTime)
                    continue;
                keys.emplace_back(field.name);
                // Only names from the schema reach the SQL text. An older server's dates end in "Z"; the present
                // form never does.
                where +=
                    std::string(where.empty() ? "" : " OR ") + "json_extract(body, '$." + keys.back() + "') LIKE '%Z'";
            }
            if (keys.empty())
                continue;
            // The filter is an OR of LIKE '%Z' over the model's date keys, so only documents with
            // at least one such date are read. Only changed documents are written back.
            for (Json &doc : store.find(tenant, std::string(schema.name), SqlText{where, {}})) {
                bool changed = false;
                for (const std::string &key : keys) {
                    const auto found = doc.find(key);
                    if (found == doc.end() || !found->is_string())
                        continue;
                    if (auto mended = mendedFormerDate(found->get<std::string>(), formerOffsetMinutes)) {
                        *found = std::move(*mended);
                        changed = true;
                    }
                }
                if (changed)
                    store.putDocument(tenant, std::string(schema.name), doc);
            }
        }
    }
}

} // namespace localserver::shop_dates

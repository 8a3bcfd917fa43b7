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

} // namespace localserver::shop_dates

/*
 * Helpers used by the bill and purchase handlers for the member a panel names. panelText and
 * requiredDate read and check texts from the body. panelMember turns the panel's contact, name,
 * city and optional details into a MemberInfo id, updating the first live record of the same
 * contact and type or inserting a new one. addGoodsEntry records the goods in MemberTransaction,
 * and all writes go through the request's Repository.
 */
#include "core/bill_member.h"

#include "core/api_error.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/member_contacts.h"

#include <string_view>

namespace localserver {

// The field key wins when it holds text; the type-ahead key is read only when the field is empty
// or "null". For example, memberName "null" and memberNameHelp "abc" give "abc", and "null" under
// both keys gives "".
std::string panelText(const Json &body, const char *key, const char *helpKey)
{
    std::string text = textParam(body, key);
    if (text.empty() || text == "null")
        text = textParam(body, helpKey);
    return text == "null" ? std::string() : text;
}

std::string requiredDate(const Json &body, const char *key, const std::string &fallback)
{
    // The date is returned exactly as sent; parseMillis is used only to reject text that is not a
    // date.
    const std::string text = textParam(body, key, fallback);
    if (text.empty())
        throw badRequest("\"" + std::string(key) + "\" is required");
    if (!date_time::parseMillis(text))
        throw badRequest("\"" + std::string(key) + "\" must be a date, not \"" + text + "\"");
    return text;
}

std::string panelMember(Repository &repo, const Json &body, const std::string &memberType,
                        const PanelMemberRules &rules)
{
    // Only the contact is trimmed; the name and city are used as the panel sent them.
    const std::string typed = member_contacts::trimmed(panelText(body, "memberContact", "memberContactHelp"));
    const std::string name = panelText(body, "memberName", "memberNameHelp");
    const std::string city = panelText(body, "memberCity", "memberCityHelp");
    // The bills' own rule (as the counter's panel checks it), then the one every member's contact keeps.
    if (typed.size() < 10)
        throw badRequest("Invalid Contact Number : " + typed);
    // The 10-character rule applies to the typed text. The contact that is searched for and stored
    // is the form member_contacts::checked returns.
    const std::string contact = member_contacts::checked(repo, Json(typed));
    if (name.empty())
        throw badRequest("Name is Missing");
    if (rules.cityRequired && city.empty())
        throw badRequest("City is Missing");
    // Only keys with a non-empty, non-"null" value go into details, so a blank panel field is
    // never written.
    Json details = Json{{"memberName", name}};
    if (!city.empty())
        details["memberCity"] = city;
    for (const char *key : {"memberEmail", "memberGst", "memberAddress", "memberState"}) {
        // When rules.takesGst is false, a memberGst sent in the body is ignored.
        if (!rules.takesGst && std::string_view(key) == "memberGst")
            continue;
        const std::string value = textParam(body, key);
        if (!value.empty() && value != "null")
            details[key] = value;
    }
    // Only the first live member with both the same contact and the same memberType is updated. A
    // member with the same contact but another type is left alone, and a new member is inserted.
    for (const Json &member : repo.store().documentsWithText(repo.tenant(), "MemberInfo", "memberContact", contact)) {
        if (isLive(member) && storedText(member, "memberType") == memberType)
            return storedText(repo.update("MemberInfo", storedText(member, "_id"), details), "_id");
    }
    // The contact and type are added only for a new member, since a matched one already holds
    // both.
    details["memberContact"] = contact;
    details["memberType"] = memberType;
    return storedText(repo.insert("MemberInfo", details), "_id");
}

std::string addGoodsEntry(Repository &repo, const std::string &memberId, const std::string &date, const Json &amount,
                          const std::string &description, const std::string &transType, const std::string &source)
{
    // The amount is stored as the Json it was given. A null transPaymentMethod and the entryType
    // "Goods" set this entry apart as goods, not payment.
    const Json entry = repo.insert("MemberTransaction", Json{{"memberId", memberId},
                                                             {"transDate", date},
                                                             {"transAmount", amount},
                                                             {"transDescription", description},
                                                             {"transType", transType},
                                                             {"transSource", source},
                                                             {"transPaymentMethod", nullptr},
                                                             {"entryType", "Goods"},
                                                             {"profileImage", ""}});
    return storedText(entry, "_id");
}

} // namespace localserver

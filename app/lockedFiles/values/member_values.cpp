/*
 * Turns a found member into a billing panel's values, and builds the server filter behind the
 * panel's contact and name suggestions.
 */
#include "lockedFiles/values/member_values.h"

#include "lockedFiles/common_utils.h"

namespace member_panel {

MemberValues valuesOf(const MemberInfo &member)
{
    // The braces fill MemberValues by position, so this order must stay contact, name, email, gst,
    // address, city, state.
    return {member.memberContact, member.memberName, member.memberEmail, member.memberGst,
            member.memberAddress, member.memberCity, member.memberState};
}

nlohmann::ordered_json suggestionWhere(const QString &field, const QString &typed, const QString &memberType)
{
    // All three conditions must hold: the typed text matched on `field`, the given member type,
    // and status 1.
    nlohmann::ordered_json where = nlohmann::ordered_json::object();
    where["$and"] = nlohmann::ordered_json::array(
        {common_utils::regexFilter(field, typed), {{"memberType", memberType.toStdString()}}, {{"status", 1}}});
    return where;
}

} // namespace member_panel

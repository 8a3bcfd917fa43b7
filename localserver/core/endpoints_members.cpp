// Registering a member from the member form. Edits and deletes of members, ledger entries and documents go through
// the generic writes; only a new member has a rule of its own: one contact is registered once per member type.
#include "core/api_error.h"
#include "core/endpoints.h"
#include "core/member_contacts.h"
#include "core/rights.h"

#include <algorithm>
#include <array>
#include <string>

namespace localserver {
namespace {

const std::array<std::string, 3> memberTypes = {"Customer", "Vendor", "Barter"};

// The member's keys of the body, as the form sent them: the form's helper keys ("memberCityHelp") and the steering
// keys ("skipMiddleWare") are not kept, and a password is never taken from a form.
Json memberData(const Json &body)
{
    const ModelSchema &schema = Repository::schemaOf(Json("MemberInfo"));
    Json data = Json::object();
    for (const Field &field : schema.fields) {
        const std::string key(field.name);
        if (key == "memberPassword")
            continue;
        const auto found = body.find(key);
        if (found != body.end())
            data[key] = *found;
    }
    return data;
}

Reply saveNewMember(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    Json data = memberData(ctx.body);
    const std::string memberType = textParam(ctx.body, "memberType");
    if (std::find(memberTypes.begin(), memberTypes.end(), memberType) == memberTypes.end())
        throw badRequest("\"memberType\" must be \"Customer\", \"Vendor\" or \"Barter\"");
    if (member_contacts::trimmed(textParam(ctx.body, "memberContact")).empty())
        throw badRequest("\"memberContact\" is required");
    const std::string contact = member_contacts::checked(repo, ctx.body.at("memberContact"));
    if (member_contacts::trimmed(textParam(ctx.body, "memberName")).empty())
        throw badRequest("\"memberName\" is required");
    for (const Json &member : repo.store().documentsWithText(repo.tenant(), "MemberInfo", "memberContact", contact)) {
        if (isLive(member) && member.value("memberType", std::string()) == memberType)
            throw ApiError(409, "Contact " + contact + " Is Already Registered As " + memberType);
    }
    data["memberContact"] = contact;
    const Json doc = repo.insert("MemberInfo", data);
    return {memberType + " Added Successfully", repo.expand("MemberInfo", doc)};
}

} // namespace

void registerMemberEndpoints(EndpointTable &table)
{
    table.add("custom/saveNewMember", "POST", Access::Token, saveNewMember);
}

} // namespace localserver

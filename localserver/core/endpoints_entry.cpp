#include "core/api_error.h"
#include "core/auth.h"
#include "core/endpoints.h"
#include "core/rights.h"
#include "core/server_config.h"

#include <algorithm>

namespace localserver {
namespace {

// Sessions kept per staff member; the oldest are dropped beyond this.
constexpr std::size_t maxSessions = 50;

// Spent on an unknown user name too, so a wrong name costs as long as a wrong password.
const std::string &dummyHash()
{
    static const std::string hash = auth::hashPassword(auth::randomHex(16));
    return hash;
}

std::string loginText(const Json &body, const char *key)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string())
        throw ApiError(401, auth::invalidLogin);
    return found->get<std::string>();
}

[[noreturn]] void refuseLogin(const std::string &password)
{
    auth::verifyPassword(password, dummyHash());
    throw ApiError(401, auth::invalidLogin);
}

// The password is checked as a read, away from the write lock; the session is then added in a write, provided the
// member is still the one checked (live, same user name, same password).
Reply signIn(RequestContext &ctx)
{
    const std::string countryCode = loginText(ctx.body, "countryCode");
    const std::string regContact = loginText(ctx.body, "regContact");
    const std::string userName = loginText(ctx.body, "loginUserName");
    const std::string password = loginText(ctx.body, "loginPassword");

    const auto tenant = ctx.store.tenantByContact(countryCode, regContact);
    if (!tenant)
        refuseLogin(password);
    Repository repo(ctx.store, *tenant, ctx.nowMillis);
    Json staff;
    for (const Json &candidate : repo.stored("AdminStaff")) {
        if (candidate.value("status", 0) == 1 && candidate.value("staffContact", std::string()) == userName) {
            staff = candidate;
            break;
        }
    }
    // A member whose access level is deleted has no rights left to sign in to.
    if (staff.is_null() || !rights::liveLevelOf(repo, storedText(staff, "_id")))
        refuseLogin(password);
    const std::string checkedHash = staff.value("staffPassword", std::string());
    if (!auth::verifyPassword(password, checkedHash))
        throw ApiError(401, auth::invalidLogin);

    ctx.then = [tenant = *tenant, staffId = staff.at("_id").get<std::string>(), userName,
                checkedHash](RequestContext &writing) -> Reply {
        Repository repo(writing.store, tenant, writing.nowMillis);
        const Json *current = repo.storedById("AdminStaff", staffId);
        if (!current || current->value("status", 0) != 1 || current->value("staffContact", std::string()) != userName ||
            current->value("staffPassword", std::string()) != checkedHash || !rights::liveLevelOf(repo, staffId))
            throw ApiError(401, auth::invalidLogin);
        Json staff = *current;
        const std::int64_t now = writing.nowMillis / 1000;
        const std::string token =
            auth::issueToken(writing.tokenSecret, {staffId, tenant, now, now + writing.config.tokenLifetimeSeconds});
        Json sessions = staff.value("loginToken", Json::array());
        if (!sessions.is_array())
            sessions = Json::array();
        sessions.push_back(auth::tokenDigest(token));
        while (sessions.size() > maxSessions)
            sessions.erase(sessions.begin());
        staff["loginToken"] = std::move(sessions);
        repo.put("AdminStaff", staff);
        return {"Login Successfully", token};
    };
    return {};
}

Json callerRecord(RequestContext &ctx)
{
    const Json *staff = ctx.repo->storedById("AdminStaff", ctx.staffId);
    if (!staff)
        throw ApiError(401, auth::invalidToken);
    return *staff;
}

Reply changePassword(RequestContext &ctx)
{
    // Only the caller's own password changes, whatever model or field the body names.
    const auto found = ctx.body.find("useNewPassword");
    if (found == ctx.body.end() || !found->is_string())
        throw badRequest("useNewPassword must be a text");
    const std::string password = found->get<std::string>();
    if (password.size() < 6)
        throw badRequest("Minimum 6 Characters Required");
    callerRecord(ctx);
    // Hashed as a read, away from the write lock; the write only stores it.
    ctx.then = [hash = auth::hashPassword(password, ctx.config.passwordHashIterations)](RequestContext &writing) {
        Json staff = callerRecord(writing);
        staff["staffPassword"] = hash;
        // Every other session of the member ends; this one goes on.
        staff["loginToken"] = Json::array({writing.tokenDigest});
        staff["updatedAt"] = writing.repo->nowText();
        writing.repo->put("AdminStaff", staff);
        return Reply{"Password Changed", nullptr};
    };
    return {};
}

Reply logOut(RequestContext &ctx)
{
    Json staff = callerRecord(ctx);
    Json sessions = Json::array();
    for (const Json &digest : staff.value("loginToken", Json::array())) {
        if (digest != ctx.tokenDigest)
            sessions.push_back(digest);
    }
    staff["loginToken"] = std::move(sessions);
    ctx.repo->put("AdminStaff", staff);
    return {"Logout Successfully", nullptr};
}

} // namespace

void registerEntryEndpoints(EndpointTable &table)
{
    table.add("entry/signIn", "POST", Access::Public, signIn, Mode::ReadThenWrite);
    table.add("entry/changePassword", "POST", Access::Token, changePassword, Mode::ReadThenWrite);
    table.add("entry/logOut", "POST", Access::Token, logOut);
}

} // namespace localserver

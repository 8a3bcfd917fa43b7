// Sign-in, tokens and passwords: every call with a token is checked for signature, expiry, tenant and session.
#include "testlib/test_server.h"

#include "core/auth.h"
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace localserver::testing {
namespace {

constexpr const char *kContact = "9000000001";
constexpr const char *kPassword = "secret1";

// Each test starts with two tenants, "shop" and "other", each holding one staff member, and a
// signed-in token for the "shop" staff member.
class AuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned staff id is compared later with the staffId claim of a verified token and
        // used as the target of updates and reads.
        m_staffId = m_server.addTenant("shop", "91", kContact, kContact, kPassword);
        // A second tenant supplies a real staff id and user name that must never be reachable
        // through the "shop" tenant or its tokens.
        m_otherStaffId = m_server.addTenant("other", "91", "9000000002", "9000000002", "secret2");
        // signIn gives an empty string when the sign-in is refused, so this assertion stops the
        // test before any case runs without a token.
        m_token = m_server.signIn("91", kContact, kContact, kPassword);
        ASSERT_FALSE(m_token.empty());
    }

    // A token signed with the server's own key, recorded as a session of the staff member.
    std::string recordedToken(const auth::TokenClaims &claims)
    {
        // Signing with the server's tokenSecret makes the signature pass, so only the claims or
        // the session list can refuse such a token.
        const std::string token = auth::issueToken(m_server.server().tokenSecret(), claims);
        // The session list holds digests of tokens, not the tokens themselves, so a token counts
        // as recorded only once its digest sits in loginToken of the staff record in the tenant
        // the claims name.
        m_server.withRepo(claims.tenant, [&](Repository &repo) {
            // If that tenant holds no staff record with this id, nothing is written and the token
            // stays unrecorded.
            if (const Json *staff = repo.storedById("AdminStaff", claims.staffId)) {
                Json updated = *staff;
                updated["loginToken"].push_back(auth::tokenDigest(token));
                repo.put("AdminStaff", updated);
            }
        });
        return token;
    }

    // Reads the "shop" staff record with the given token; a 200 means the token still opens a live
    // session, a 401 that it does not.
    HttpResult profile(const std::string &token)
    {
        return m_server.post("common/getOne", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"_id", m_staffId}}}},
                             token);
    }

    TestServer m_server;
    std::string m_staffId;
    std::string m_otherStaffId;
    std::string m_token;
};

TEST_F(AuthTest, SignInChecksMasterContactUserAndPassword)
{
    struct Case {
        const char *name;
        Json body;
    };
    // Every refusal gets the same status and text, so a reply never tells which field was wrong;
    // the "another tenant" case sends that tenant's real credentials under shop's contact, and the
    // number case sends a correct-looking value of the wrong JSON kind.
    const std::vector<Case> refused = {
        {"wrong password",
         {{"countryCode", "91"}, {"regContact", kContact}, {"loginUserName", kContact}, {"loginPassword", "secret2"}}},
        {"unknown user",
         {{"countryCode", "91"},
          {"regContact", kContact},
          {"loginUserName", "9999999999"},
          {"loginPassword", kPassword}}},
        {"user of another tenant",
         {{"countryCode", "91"},
          {"regContact", kContact},
          {"loginUserName", "9000000002"},
          {"loginPassword", "secret2"}}},
        {"wrong country code",
         {{"countryCode", "1"}, {"regContact", kContact}, {"loginUserName", kContact}, {"loginPassword", kPassword}}},
        {"password as a number",
         {{"countryCode", "91"}, {"regContact", kContact}, {"loginUserName", kContact}, {"loginPassword", 123456}}},
        {"nothing", Json::object()},
    };
    for (const Case &c : refused) {
        // SCOPED_TRACE adds the case name to any failure raised inside this loop iteration.
        SCOPED_TRACE(c.name);
        const HttpResult result = m_server.post("entry/signIn", c.body);
        EXPECT_EQ(result.status, 401);
        EXPECT_EQ(result.message(), "Invalid Login!");
    }

    // The token names the staff member and the tenant, and is good for the next call.
    auth::TokenClaims claims;
    // verifyToken fills claims and returns a TokenCheck; the current time is passed in seconds by
    // dividing the milliseconds of systemNowMillis by 1000.
    ASSERT_EQ(auth::verifyToken(m_server.server().tokenSecret(), m_token, date_time::systemNowMillis() / 1000, claims),
              auth::TokenCheck::Valid);
    EXPECT_EQ(claims.staffId, m_staffId);
    EXPECT_EQ(claims.tenant, "shop");
    EXPECT_EQ(profile(m_token).status, 200);
}

TEST_F(AuthTest, EveryTokenFaultIsRefusedWithItsText)
{
    // Claims are staff id, tenant, issued-at and expiry, all in seconds, so now + 3600 is one hour
    // ahead.
    const std::int64_t now = date_time::systemNowMillis() / 1000;
    // Well formed and unexpired, but signed with a key other than tokenSecret, so only the
    // signature check can refuse it.
    const std::string validButOtherKey =
        auth::issueToken("another key of at least thirty-two chars", {m_staffId, "shop", now, now + 3600});
    // Recorded as a session, yet issued at now − 7200 and expired at now − 3600, so only the
    // expiry check can refuse it.
    const std::string expired = recordedToken({m_staffId, "shop", now - 7200, now - 3600});
    // Names the tenant "other" while carrying the staff id of a "shop" staff member.
    const std::string otherTenant = recordedToken({m_staffId, "other", now, now + 3600});
    // No tenant "nowhere" was added in SetUp, so the signature and expiry pass but the tenant
    // cannot be found.
    const std::string unknownTenant =
        auth::issueToken(m_server.server().tokenSecret(), {m_staffId, "nowhere", now, now + 3600});
    // Right key, right tenant, unexpired, but its digest is never pushed onto loginToken.
    const std::string neverRecorded =
        auth::issueToken(m_server.server().tokenSecret(), {m_staffId, "shop", now, now + 3600});
    // Another staff id in the payload, with the signature of the real token.
    const std::string forged =
        auth::issueToken(m_server.server().tokenSecret(), {m_otherStaffId, "shop", now, now + 3600});
    // Keeps everything of forged before its last dot and appends m_token's part from its last dot
    // on, so a genuine signature sits over a payload it was not made for.
    const std::string tampered = forged.substr(0, forged.rfind('.')) + m_token.substr(m_token.rfind('.'));

    struct Case {
        const char *name;
        std::string header; // the whole authorization header; empty for none
        const char *message;
    };
    // A header with too few dot-separated parts or with text that does not decode gets
    // malformedToken; every other fault, a missing header included, gets invalidToken.
    const std::vector<Case> cases = {
        {"missing", "", auth::invalidToken},
        {"not a bearer token", "Basic abc", auth::invalidToken},
        {"malformed", "Bearer abc.def", auth::malformedToken},
        {"not base64", "Bearer @@@.###.$$$", auth::malformedToken},
        {"signed with another key", "Bearer " + validButOtherKey, auth::invalidToken},
        {"payload changed after signing", "Bearer " + tampered, auth::invalidToken},
        {"expired", "Bearer " + expired, auth::invalidToken},
        {"tenant of another shop", "Bearer " + otherTenant, auth::invalidToken},
        {"tenant that does not exist", "Bearer " + unknownTenant, auth::invalidToken},
        {"never recorded as a session", "Bearer " + neverRecorded, auth::invalidToken},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each fault is tried on read, write, logout and PDF endpoints alike, so the check must
        // not depend on which endpoint is called.
        for (const char *path : {"common/getAll", "common/updateOne", "entry/logOut", "share/getPdf"}) {
            // updateOne takes PUT; the others are sent by POST.
            const std::string method = std::string(path) == "common/updateOne" ? "PUT" : "POST";
            // skipMiddleWare and isDelete change nothing about the checks.
            const Json body = {{"useModel", "AdminStaff"}, {"useWhere", Json::object()},  {"skipMiddleWare", true},
                               {"isDelete", true},         {"useUpdateWhere", m_staffId}, {"useData", {{"status", 0}}}};
            // A raw client is used so the authorization header can be left out entirely or set to
            // any text, including schemes other than Bearer.
            httplib::Client client("127.0.0.1", m_server.port());
            httplib::Headers headers;
            if (!c.header.empty())
                headers.emplace("authorization", c.header);
            const auto reply = method == "PUT" ? client.Put((std::string("/varnell/_api/") + path).c_str(), headers,
                                                            body.dump(), "application/json")
                                               : client.Post((std::string("/varnell/_api/") + path).c_str(), headers,
                                                             body.dump(), "application/json");
            // A failed connection gives an empty result; ASSERT ends the test there instead of
            // reading a reply that does not exist.
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 401) << path;
            // Each refusal is checked by the message field of the JSON body, with the path added
            // to any failure.
            EXPECT_EQ(Json::parse(reply->body)["message"], c.message) << path;
        }
    }
    // Nothing of the refused calls was written: the staff member is still live.
    EXPECT_EQ(profile(m_token).json["data"]["status"], 1);
}

TEST_F(AuthTest, LogOutEndsOnlyThatSession)
{
    // A second sign-in of the same staff member adds a second session next to m_token's.
    const std::string second = m_server.signIn("91", kContact, kContact, kPassword);
    // logOut drops the session of the token it is called with; second must keep working
    // afterwards.
    ASSERT_EQ(m_server.post("entry/logOut", Json{{"skipMiddleWare", true}}, m_token).status, 200);
    const HttpResult afterLogout = profile(m_token);
    EXPECT_EQ(afterLogout.status, 401);
    EXPECT_EQ(afterLogout.message(), "Invalid Token");
    EXPECT_EQ(profile(second).status, 200);

    // "Remove All Logins" on the staff form empties the list: every session ends.
    const HttpResult removed = m_server.put(
        "common/updateOne",
        Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", m_staffId}, {"useData", {{"loginToken", Json::array()}}}},
        second);
    // The update is authorized by second itself, so the call succeeds even though it ends the
    // session that made it.
    EXPECT_EQ(removed.status, 200) << removed.body;
    EXPECT_EQ(profile(second).status, 401);
}

TEST_F(AuthTest, SessionsCanBeEndedButNeverAddedByAClient)
{
    // A client may send loginToken only to shorten the stored list; a digest that is not already
    // stored is refused with 400 and the existing session stays live.
    const HttpResult result = m_server.put("common/updateOne",
                                           Json{{"useModel", "AdminStaff"},
                                                {"useUpdateWhere", m_staffId},
                                                {"useData", {{"loginToken", {auth::tokenDigest("forged")}}}}},
                                           m_token);
    EXPECT_EQ(result.status, 400);
    EXPECT_EQ(profile(m_token).status, 200);
}

TEST_F(AuthTest, ChangePasswordChangesOnlyTheCallersOwnPassword)
{
    // Five characters, one below the six-character minimum.
    const HttpResult shortOne = m_server.post("entry/changePassword", Json{{"useNewPassword", "12345"}}, m_token);
    EXPECT_EQ(shortOne.status, 400);
    EXPECT_EQ(shortOne.message(), "Minimum 6 Characters Required");

    // The body names another model, another field and another record; only the caller's password changes.
    const HttpResult changed = m_server.post("entry/changePassword",
                                             Json{{"useModel", "MemberInfo"},
                                                  {"useForPassword", "memberPassword"},
                                                  {"useUpdateWhere", m_otherStaffId},
                                                  {"useNewPassword", "newSecret9"},
                                                  {"skipMiddleWare", true},
                                                  {"useMessage", "Staff "}},
                                             m_token);
    // ASSERT, since the sign-in checks below only make sense if the new password was set.
    ASSERT_EQ(changed.status, 200) << changed.body;
    // The old password of the caller is now refused.
    EXPECT_EQ(m_server
                  .post("entry/signIn", Json{{"countryCode", "91"},
                                             {"regContact", kContact},
                                             {"loginUserName", kContact},
                                             {"loginPassword", kPassword}})
                  .status,
              401);
    // The caller's own password became the new one, although useUpdateWhere named another tenant's
    // staff member.
    EXPECT_FALSE(m_server.signIn("91", kContact, kContact, "newSecret9").empty());
    // The staff member named in the body still signs in with the unchanged password.
    EXPECT_FALSE(m_server.signIn("91", "9000000002", "9000000002", "secret2").empty());
}

TEST_F(AuthTest, StaffRecordsNeverCarryPasswordsOrSessions)
{
    // A staff member saved through the generic insert gets a hashed password and can sign in with it.
    const HttpResult level =
        m_server.post("common/getOne", Json{{"useModel", "AccessLevel"}, {"useWhere", {{"status", 2}}}}, m_token);
    // useForPassword names the field the generic insert hashes before storing.
    const HttpResult added = m_server.post("common/insertOne",
                                           Json{{"useModel", "AdminStaff"},
                                                {"useForPassword", "staffPassword"},
                                                {"useMessage", "Staff Info"},
                                                {"useData",
                                                 {{"profileImage", ""},
                                                  {"accessLevel", level.json["data"]["_id"]},
                                                  {"staffName", "Counter"},
                                                  {"staffContact", "9000000009"},
                                                  {"staffPassword", "counter1"},
                                                  {"enablePassword", true},
                                                  {"removeLogin", false}}}},
                                           m_token);
    ASSERT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(added.message(), "Staff Info Added Successfully");
    // enablePassword is sent with the form but does not come back in the stored record.
    EXPECT_FALSE(added.json["data"].contains("enablePassword"));
    // Signs in under shop's registration contact with the new staff contact as user name and the
    // plain password given at insert.
    EXPECT_FALSE(m_server.signIn("91", kContact, "9000000009", "counter1").empty());

    // The same user name twice is refused.
    Json again = Json::parse(R"({"useModel": "AdminStaff", "useData": {"staffName": "Twin",
        "staffContact": "9000000009", "staffPassword": "counter2"}})");
    // The access level is filled in so the duplicate user name is the only fault left in the
    // request.
    again["useData"]["accessLevel"] = level.json["data"]["_id"];
    EXPECT_EQ(m_server.post("common/insertOne", again, m_token).status, 400);
    // The refusal comes after the record was written within the request; the whole request was undone.
    const HttpResult twin = m_server.post(
        "common/getAll", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"staffName", "Twin"}}}}, m_token);
    EXPECT_TRUE(twin.json["data"]["docs"].empty());

    const HttpResult all = m_server.post("common/getAll", Json{{"useModel", "AdminStaff"}}, m_token);
    ASSERT_EQ(all.status, 200);
    // Every listed record shows staffPassword as empty text and has no loginToken key at all.
    for (const Json &staff : all.json["data"]["docs"]) {
        EXPECT_EQ(staff["staffPassword"], "");
        EXPECT_FALSE(staff.contains("loginToken"));
    }
    // Filters see the reply form too, so a stored hash cannot be probed.
    const HttpResult probe = m_server.post(
        "common/getAll", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"staffPassword", {{"$regex", "pbkdf2"}}}}}},
        m_token);
    EXPECT_TRUE(probe.json["data"]["docs"].empty());
    const HttpResult sessionProbe = m_server.post(
        "common/getAll", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"loginToken", {{"$regex", "."}}}}}}, m_token);
    EXPECT_TRUE(sessionProbe.json["data"]["docs"].empty());

    // A deleted staff member's sessions end with the delete.
    const HttpResult deleted = m_server.put("common/updateOne",
                                            Json{{"useModel", "AdminStaff"},
                                                 {"useUpdateWhere", m_staffId},
                                                 {"useData", {{"status", 0}}},
                                                 {"isDelete", true},
                                                 {"useMessage", "Staff Info"}},
                                            m_token);
    // isDelete with status 0 turns updateOne into a delete, reported as useMessage followed by
    // "Deleted Successfully"; the deleted member is the caller, so m_token is refused afterwards.
    EXPECT_EQ(deleted.message(), "Staff Info Deleted Successfully");
    EXPECT_EQ(profile(m_token).status, 401);
}

TEST_F(AuthTest, VersionNeedsNoTokenAndDataCallsDo)
{
    // Sent with no token at all.
    const HttpResult version = m_server.post("common/getSoftwareVersion", Json::object());
    ASSERT_EQ(version.status, 200);
    EXPECT_EQ(version.json["data"]["softVersion"], "1.3.5");
    EXPECT_EQ(version.json["data"]["forceUpdate"], false);
    // Without a token a data call is refused with 401.
    EXPECT_EQ(m_server.post("common/getAll", Json{{"useModel", "MemberInfo"}}).status, 401);
}

// Given a server whose password hashes take about a second, when a password change and then a sign-in with the new
// password are on their way, then another writer is answered before either ends.
TEST(SlowHashTest, HashingAPasswordDoesNotHoldOtherWriters)
{
    // One million hash iterations make each password hash slow enough for a request doing one to
    // still be open when the next write arrives.
    TestServer server(false, {}, [](ServerConfig &config) { config.passwordHashIterations = 1000000; });
    server.addTenant("shop", "91", kContact, kContact, kPassword);
    const std::string token = server.signIn("91", kContact, kContact, kPassword);
    struct Case {
        const char *name;
        const char *path;
        Json body;
        std::string token;
    };
    // The cases run in order: the first sets the password to "slower1" and the second signs in
    // with it, so the second depends on the first.
    const std::vector<Case> cases = {
        {"a password change hashes the new password", "entry/changePassword", {{"useNewPassword", "slower1"}}, token},
        {"a sign-in checks it",
         "entry/signIn",
         {{"countryCode", "91"}, {"regContact", kContact}, {"loginUserName", kContact}, {"loginPassword", "slower1"}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // hashed is atomic because the request thread sets it while the test thread reads it.
        std::atomic<bool> hashed = false;
        // A plain int is enough here, since it is read only after join.
        int hashingStatus = 0;
        std::thread hashing([&] {
            httplib::Client client("127.0.0.1", server.port());
            // The read timeout is raised to 60 seconds so a slow hash is not cut off by the
            // client.
            client.set_read_timeout(60, 0);
            httplib::Headers headers;
            if (!c.token.empty())
                headers.emplace("authorization", "Bearer " + c.token);
            const auto reply = client.Post((std::string("/varnell/_api/") + c.path).c_str(), headers, c.body.dump(),
                                           "application/json");
            // 0 marks a request that got no reply at all.
            hashingStatus = reply ? reply->status : 0;
            hashed = true;
        });
        // The 200 ms pause lets the slow request reach the server and start hashing before the
        // write is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const HttpResult write = server.post(
            "common/insertOne",
            Json{{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", c.name}}}}, token);
        // Read before join: it is true only if the write was answered while the hashing request
        // was still open.
        const bool writtenFirst = !hashed;
        hashing.join();
        EXPECT_EQ(write.status, 200) << write.body;
        EXPECT_EQ(hashingStatus, 200);
        EXPECT_TRUE(writtenFirst);
    }
}

} // namespace
} // namespace localserver::testing

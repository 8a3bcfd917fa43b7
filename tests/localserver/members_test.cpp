// Given the demo shop, when members are registered through custom/saveNewMember over HTTP, then the member is kept
// with the form's member keys only, a contact is registered once per member type, a refused request keeps nothing,
// and no reply ever carries a member's password.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

class MembersTest : public DemoShopServer {
protected:
    // Returns the stored MemberInfo documents that match `where`, as the server's reader returns
    // them; the last test passes an empty object to read every member.
    std::vector<Json> members(const Json &where) { return find("MemberInfo", where); }

    // The body the member form posts for a new member, keys in the order the app writes them.
    static Json formBody(const std::string &type, const std::string &contact)
    {
        // The body mixes control and helper keys (skipMiddleWare, memberCityHelp,
        // memberOccupationHelp) with real member keys. memberCityHelp ("Pune") and memberCity
        // ("Nashik") differ on purpose, so a reply or stored document shows which of the two was
        // kept.
        return Json{{"skipMiddleWare", true},
                    {"profileImage", ""},
                    {"memberType", type},
                    {"memberContact", contact},
                    {"memberName", "Ravi Patil"},
                    {"memberEmail", "ravi@example.com"},
                    {"memberAddress", "4 Market Lane"},
                    {"memberCityHelp", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"memberCountry", "India"},
                    {"memberDob", "1990-01-01"},
                    {"memberAdditionalContact", ""},
                    {"memberOccupationHelp", ""},
                    {"memberBloodGp", "NOT KNOWN"},
                    {"memberMarital", "NOT KNOWN"},
                    {"memberAnniversary", "2026-12-14"},
                    {"memberQuery", ""},
                    {"isNotInterested", false},
                    {"memberOccupation", "Driver"},
                    {"memberCity", "Nashik"}};
    }
};

TEST_F(MembersTest, ANewMemberKeepsTheFormsMemberKeysAndReadsInTheAppsReader)
{
    Json body = formBody("Customer", "9000012001");
    // A password is added to an otherwise ordinary form body to show that the save discards any
    // password it is sent.
    body["memberPassword"] = "not-from-a-form";
    const HttpResult result = post("custom/saveNewMember", body);
    ASSERT_EQ(result.status, 200) << result.body;
    EXPECT_EQ(result.message(), "Customer Added Successfully");
    // The reply's data echoes the saved member, so "Nashik" here shows the real city key won over
    // memberCityHelp's "Pune".
    EXPECT_EQ(result.json["data"]["memberCity"], "Nashik");

    // No other test in this file uses contact 9000012001, so exactly one match shows the save
    // wrote a single document.
    const std::vector<Json> found = members(Json{{"memberContact", "9000012001"}});
    ASSERT_EQ(found.size(), 1u);
    const Json &member = found.front();
    EXPECT_EQ(member["memberType"], "Customer");
    EXPECT_EQ(member["memberOccupation"], "Driver");
    // The date-only form value "1990-01-01" is read back as a full midnight timestamp with
    // milliseconds.
    EXPECT_EQ(member["memberDob"], "1990-01-01T00:00:00.000");
    EXPECT_EQ(member["memberGst"], "") << "a member saved without a GST number has an empty one";
    EXPECT_EQ(member["memberPassword"], "");
    EXPECT_FALSE(member.contains("memberCityHelp"));
    EXPECT_FALSE(member.contains("skipMiddleWare"));
    expectReads(member, shapes::member, "member");
    // The reader could blank a password on the way out, so the raw stored document is read through
    // the repository to check that the saved value itself is empty.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        const Json *stored = repo.storedById("MemberInfo", member["_id"].get<std::string>());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ((*stored)["memberPassword"], "") << "a password is never taken from a form";
    });
}

TEST_F(MembersTest, AContactIsRegisteredOncePerMemberType)
{
    ASSERT_EQ(post("custom/saveNewMember", formBody("Customer", "9000012002")).status, 200);
    // The count is taken after the first save succeeds, so the comparison below measures only what
    // the refused duplicate did.
    const std::size_t before = m_server.countDocuments(demo::tenantName, "MemberInfo");
    const HttpResult again = post("custom/saveNewMember", formBody("Customer", "9000012002"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.message(), "Contact 9000012002 Is Already Registered As Customer");
    EXPECT_EQ(m_server.countDocuments(demo::tenantName, "MemberInfo"), before);

    // The uniqueness rule covers the contact and member type together: the same contact as a
    // Vendor is accepted while it is already a Customer.
    EXPECT_EQ(post("custom/saveNewMember", formBody("Vendor", "9000012002")).status, 200)
        << "the same person may also be a vendor";

    // Once the customer is deleted, the contact can be registered again.
    const std::string id =
        members(Json{{"memberContact", "9000012002"}, {"memberType", "Customer"}}).front()["_id"].get<std::string>();
    // A delete is an update that sets status 0 and isDelete; the next save succeeds only because
    // the uniqueness check no longer counts a member deleted this way.
    ASSERT_EQ(m_server
                  .put("common/updateOne",
                       Json{{"useModel", "MemberInfo"},
                            {"useUpdateWhere", id},
                            {"useData", {{"status", 0}}},
                            {"isDelete", true}},
                       m_token)
                  .status,
              200);
    EXPECT_EQ(post("custom/saveNewMember", formBody("Customer", "9000012002")).status, 200);
}

TEST_F(MembersTest, AnEditKeepsTheFormsValuesButNotItsHelperKeys)
{
    ASSERT_EQ(post("custom/saveNewMember", formBody("Vendor", "9000012004")).status, 200);
    const std::string id = members(Json{{"memberContact", "9000012004"}}).front()["_id"].get<std::string>();
    // The edit goes through the generic update endpoint with helper keys in useData;
    // memberCityHelp "Nashik" against memberCity "Pune" shows which value is kept.
    const HttpResult edit = m_server.put("common/updateOne",
                                         Json{{"useModel", "MemberInfo"},
                                              {"useUpdateWhere", id},
                                              {"useMessage", "Info"},
                                              {"useData",
                                               {{"memberType", "Vendor"},
                                                {"memberGst", ""},
                                                {"memberCityHelp", "Nashik"},
                                                {"memberCity", "Pune"},
                                                {"memberOccupationHelp", ""}}}},
                                         m_token);
    ASSERT_EQ(edit.status, 200) << edit.body;
    const Json member = members(Json{{"_id", id}}).front();
    EXPECT_EQ(member["memberCity"], "Pune");
    // The helper keys are dropped by the generic update too, not only by saveNewMember.
    EXPECT_FALSE(member.contains("memberCityHelp"));
    EXPECT_FALSE(member.contains("memberOccupationHelp"));
    expectReads(member, shapes::member, "member");
}

TEST_F(MembersTest, MalformedMembersAreRefusedAndKeepNothing)
{
    const std::size_t before = m_server.countDocuments(demo::tenantName, "MemberInfo");
    // Each case overwrites one key of an otherwise valid body; a null message means only the 400
    // status is checked, as for the unparsable date. The contact "  " shows that whitespace alone
    // counts as missing.
    const struct {
        const char *key;
        Json value;
        const char *message;
    } cases[] = {
        {"memberType", "Supplier", R"("memberType" must be "Customer", "Vendor" or "Barter")"},
        {"memberContact", "  ", R"("memberContact" is required)"},
        {"memberName", "", R"("memberName" is required)"},
        {"memberDob", "yesterday", nullptr},
    };
    for (const auto &c : cases) {
        // A fresh body is built for each case so that one case's bad value never leaks into the
        // next.
        Json body = formBody("Customer", "9000012003");
        body[c.key] = c.value;
        const HttpResult result = post("custom/saveNewMember", body);
        EXPECT_EQ(result.status, 400) << c.key;
        if (c.message) {
            EXPECT_EQ(result.message(), c.message) << c.key;
        }
    }
    // Every case uses contact 9000012003; an unchanged count shows no refused request kept a
    // document, so none of them can have caused a 409 for a later case.
    EXPECT_EQ(m_server.countDocuments(demo::tenantName, "MemberInfo"), before);
}

TEST_F(MembersTest, NoReplyCarriesAMembersPassword)
{
    // The password is written straight into the first stored member, past every endpoint, so only
    // the read path can hide it from the reply.
    m_server.withRepo(demo::tenantName, [](Repository &repo) {
        Json member = repo.stored("MemberInfo").front();
        member["memberPassword"] = "kept-by-the-server";
        repo.put("MemberInfo", member);
    });
    // Every member read back, whether seeded or added, must show an empty password, including the
    // one just given a value.
    for (const Json &member : members(Json::object()))
        EXPECT_EQ(member["memberPassword"], "") << member["_id"];
}

} // namespace
} // namespace localserver::testing

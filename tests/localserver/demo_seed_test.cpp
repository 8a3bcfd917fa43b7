// Given the demo tenant, when every model is read back over HTTP, then each document carries exactly the keys
// and JSON kinds that the app's strict record readers require (key lists kept here, apart from the server's).
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace localserver::testing {
namespace {

using namespace shapes;

struct ModelCase {
    const char *model;
    const Shape *shape;
    std::vector<std::string> serverExtras;
};

using DemoSeedTest = SharedDemoShop;

TEST_F(DemoSeedTest, EveryModelReadsBackInItsRecordShape)
{
    const std::vector<ModelCase> cases = {
        {"SingleValue", &singleValue, {}},
        {"ProductType", &productType, {}},
        {"ProductModel", &productModel, {}},
        {"PaymentMethod", &paymentMethod, {}},
        // The sale line's "Hide SKU" choice is kept on the unit, and whom it was bought from and sold to for the
        // lists' searches, which name these keys in their filters without reading them.
        {"PurchaseStock", &stockUnit, {"hideSku", "purchaseContact", "purchaseName", "saleContact", "saleName"}},
        {"SecondStock", &secondStock, {"purchaseContact", "purchaseName", "saleContact", "saleName"}},
        {"MemberInfo", &member, {}},
        {"MemberTransaction", &memberTransaction, {}},
        {"MemberMedia", &memberMedia, {}},
        {"AdminStaff", &staff, {}},
        {"AccessLevel", &accessLevel, {}},
        {"BusinessInfo", &business, {}},
        {"SaleInvoice", &saleInvoice, {}},
        {"PurchaseInvoice", &purchaseInvoice, {}},
        {"OtherSale", &otherSale, {}},
        {"Barter", &barter, {}},
        {"OnHold", &onHold, {}},
        {"StockAudit", &stockAudit, {}},
    };
    for (const ModelCase &c : cases) {
        SCOPED_TRACE(c.model);
        const HttpResult result =
            s_server->post("common/getAll", Json{{"useModel", c.model}, {"useWhere", Json::object()}}, s_token);
        ASSERT_EQ(result.status, 200) << result.body.substr(0, 200);
        std::vector<std::string> errors;
        const Json &docs = result.json["data"]["docs"];
        for (std::size_t i = 0; i < docs.size(); ++i)
            check(docs[i], *c.shape, std::string(c.model) + "[" + std::to_string(i) + "]", true, c.serverExtras,
                  errors);
        EXPECT_TRUE(errors.empty()) << errors.size() << " faults, first: " << (errors.empty() ? "" : errors.front());
        if (std::string(c.model) != "MemberMedia") {
            EXPECT_FALSE(docs.empty());
        }
    }
}

TEST_F(DemoSeedTest, DemoHoldsAShopsWorthOfRecordsAndItsLogins)
{
    const auto count = [](const char *model, const Json &where) {
        return s_server->post("common/getAll", Json{{"useModel", model}, {"useWhere", where}}, s_token)
            .json["data"]["docs"]
            .size();
    };
    EXPECT_GE(count("ProductModel", Json::object()), 40u);
    EXPECT_GE(count("PurchaseStock", Json{{"currentStatus", "inStock"}}), 200u);
    EXPECT_EQ(count("AccessLevel", Json{{"status", 2}}), 1u);
    EXPECT_EQ(count("AccessLevel", Json{{"status", 1}}), 1u);
    for (const char *type : {"Customer", "Vendor", "Barter"})
        EXPECT_GT(count("MemberInfo", Json{{"memberType", type}}), 0u) << type;
    for (const char *type : {"color", "brand", "finance"})
        EXPECT_GT(count("SingleValue", Json{{"valueType", type}}), 0u) << type;

    const HttpResult business =
        s_server->post("common/getOne", Json{{"useModel", "BusinessInfo"}, {"useWhere", {{"status", 1}}}}, s_token);
    EXPECT_EQ(business.json["data"]["countryCode"], "91");
    EXPECT_EQ(business.json["data"]["state"], "Maharashtra");
    EXPECT_FALSE(
        s_server->signIn(demo::countryCode, demo::masterContact, demo::adminUser, demo::adminPassword).empty());
}

// Given the demo shop, when its units are read back, then each unit sold, held or exchanged out names the member
// its invoice, hold or exchange names, so the searches by a buyer's contact or name find the shop's own units.
TEST_F(DemoSeedTest, UnitsTakenOutNameTheirBuyer)
{
    const auto docs = [](const char *model) {
        return s_server->post("common/getAll", Json{{"useModel", model}, {"useWhere", Json::object()}}, s_token)
            .json["data"]["docs"];
    };
    const auto idOf = [](const Json &ref) { return ref.is_object() ? ref["_id"] : ref; };
    std::map<std::string, Json> members;
    for (const Json &member : docs("MemberInfo"))
        members[member["_id"].get<std::string>()] = member;
    std::map<std::string, std::string> buyerOf;
    for (const Json &invoice : docs("SaleInvoice"))
        for (const Json &unit : invoice["stock"])
            buyerOf[idOf(unit).get<std::string>()] = idOf(invoice["memberId"]).get<std::string>();
    for (const Json &hold : docs("OnHold"))
        buyerOf[idOf(hold["stock"]).get<std::string>()] = idOf(hold["memberId"]).get<std::string>();
    for (const Json &barter : docs("Barter"))
        if (barter["barterType"] == "OUT")
            buyerOf[idOf(barter["stock"]).get<std::string>()] = idOf(barter["memberId"]).get<std::string>();

    int taken = 0;
    for (const Json &unit : docs("PurchaseStock")) {
        const std::string status = unit["currentStatus"].get<std::string>();
        if (status == "inStock")
            continue;
        SCOPED_TRACE(unit["sku"].get<std::string>() + " " + status);
        const auto buyer = buyerOf.find(unit["_id"].get<std::string>());
        ASSERT_NE(buyer, buyerOf.end());
        const Json &member = members.at(buyer->second);
        EXPECT_EQ(unit["saleContact"], member["memberContact"]);
        EXPECT_EQ(unit["saleName"], member["memberName"]);
        ++taken;
    }
    EXPECT_GT(taken, 0);

    // The Search SKU screen's query by a buyer's name finds the units sold to them.
    const std::string name = members.at(buyerOf.begin()->second)["memberName"].get<std::string>();
    const HttpResult found = s_server->post(
        "common/getAll",
        Json{{"useModel", "PurchaseStock"}, {"useWhere", {{"saleName", {{"$regex", name}, {"$options", "i"}}}}}},
        s_token);
    EXPECT_FALSE(found.json["data"]["docs"].empty()) << name;
}

// Given the demo shop, when a member is read back, then its blood group and marital status are choices of the
// member form (the form's start "NOT KNOWN" where the shop knows nothing), so a demo member can be edited and saved
// without first picking them.
TEST_F(DemoSeedTest, MembersHoldAChoiceOfTheMemberFormForBloodGroupAndMaritalStatus)
{
    const std::set<std::string> bloodGroups = {"NOT KNOWN", "A+", "A-", "B+", "B-", "O+", "O-", "AB+", "AB-"};
    const std::set<std::string> maritalStates = {"NOT KNOWN", "SINGLE", "MARRIED", "WIDOWED", "DIVORCED", "SEPARATED"};
    const Json members =
        s_server->post("common/getAll", Json{{"useModel", "MemberInfo"}, {"useWhere", Json::object()}}, s_token)
            .json["data"]["docs"];
    ASSERT_FALSE(members.empty());
    for (const Json &member : members) {
        SCOPED_TRACE(member["memberName"].get<std::string>());
        EXPECT_TRUE(bloodGroups.count(member["memberBloodGp"].get<std::string>())) << member["memberBloodGp"];
        EXPECT_TRUE(maritalStates.count(member["memberMarital"].get<std::string>())) << member["memberMarital"];
    }
}

TEST_F(DemoSeedTest, SeedingIsDeterministic)
{
    TestServer again(true);
    const std::string token = again.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    const auto fingerprint = [](TestServer &server, const std::string &token) {
        std::string out;
        for (const char *model : {"PurchaseStock", "SaleInvoice"}) {
            const HttpResult result = server.post("common/getAll", Json{{"useModel", model}}, token);
            for (const Json &doc : result.json["data"]["docs"])
                out += doc["_id"].get<std::string>() + doc.value("sku", std::string()) +
                       doc.value("invNumberDisplay", std::string()) + doc.value("currentStatus", std::string()) + ";";
        }
        return out;
    };
    EXPECT_EQ(fingerprint(*s_server, s_token), fingerprint(again, token));
}

} // namespace
} // namespace localserver::testing

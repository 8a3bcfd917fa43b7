// Given the demo tenant, when every model is read back over HTTP, then each document carries exactly the keys
// and JSON kinds that the app's strict record readers require (key lists kept here, apart from the server's).
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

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

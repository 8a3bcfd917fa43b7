// Given the demo shop, when purchases are saved from the cart and purchase invoices cancelled over HTTP, then new
// units, suppliers, ledger entries and invoices follow, every record still reads in the app's strict reader, and a
// refused request leaves nothing behind.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localserver::testing {
namespace {

const std::vector<std::string> purchaseModels = {"PurchaseStock", "PurchaseInvoice", "MemberInfo", "MemberTransaction",
                                                 "Barter"};

class PurchaseTest : public DemoShopServer {
protected:
    // The cart of the worked example: 1000 with GST and 500 without, at 18 %, discount 40.5 and charges 25.
    Json cart(const std::string &source, const std::string &firstSku, const std::string &secondSku)
    {
        const Json model = find("ProductModel", Json{{"status", 1}}).front();
        const Json &colours = model["pcolors"];
        std::string colour = "colour";
        if (!colours.empty())
            colour = colours[0].is_object() ? colours[0]["_id"].get<std::string>() : colours[0].get<std::string>();
        return Json::array({Json{{"product", model["_id"]},
                                 {"pcolor", colour},
                                 {"sku", firstSku},
                                 {"gstPercent", 18},
                                 {"basicPrice", 847.46},
                                 {"gstAmount", 152.54},
                                 {"costPrice", 1000.0},
                                 {"purchaseSource", source},
                                 {"trueValue", 990.25}},
                            Json{{"product", model["_id"]},
                                 {"pcolor", colour},
                                 {"sku", secondSku},
                                 {"gstPercent", 18},
                                 {"basicPrice", 500.0},
                                 {"gstAmount", 90.0},
                                 {"costPrice", 590.0},
                                 {"purchaseSource", source},
                                 {"trueValue", 584.25}}});
    }

    Json body(const std::string &memberType, const Json &lines, const std::string &contact = "9811122233")
    {
        return Json{{"skipMiddleWare", true},
                    {"finalCart", lines},
                    {"finalQty", lines.size()},
                    {"finalBasicPrice", 1347.46},
                    {"finalGstAmount", 242.54},
                    {"finalSubTotal", 1590.0},
                    {"finalNetAmount", 1575.0},
                    {"finalRoundOff", "+0.5"},
                    {"gstType", "IGST"},
                    {"memberType", memberType},
                    {"invDate", "2026-12-14"},
                    {"invNumber", "INV/0042"},
                    {"invDiscount", 40.5},
                    {"invAddCharges", 25.0},
                    {"memberContactHelp", contact},
                    {"memberNameHelp", "Metro Distributors"},
                    {"memberAddress", "12 Mall Road"},
                    {"memberCityHelp", "Ludhiana"},
                    {"memberState", "Punjab"},
                    {"memberContact", contact},
                    {"memberName", "Metro Distributors"},
                    {"memberCity", "Ludhiana"},
                    {"transDate", "2026-12-14"},
                    {"barterDate", "2026-12-14"}};
    }
};

TEST_F(PurchaseTest, VendorAndExchangeInBillsCreateUnitsSupplierLedgerAndInvoice)
{
    struct Case {
        const char *memberType;
        const char *firstSku;
        const char *secondSku;
        std::size_t barterEntries;
    };
    const Case cases[] = {{"Vendor", "PV0000000001", "PV0000000002", 0}, {"Barter", "PB0000000001", "PB0000000002", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memberType);
        const std::size_t bartersBefore = m_server.countDocuments(demo::tenantName, "Barter");
        const HttpResult result =
            post("custom/savePurchase", body(c.memberType, cart(c.memberType, c.firstSku, c.secondSku)));
        ASSERT_EQ(result.status, 200) << result.body;
        const std::string invoiceId = result.json["data"]["_id"];
        const std::vector<Json> invoices = find("PurchaseInvoice", Json{{"_id", invoiceId}});
        ASSERT_EQ(invoices.size(), 1u);
        const Json &invoice = invoices.front();
        EXPECT_EQ(invoice["finalNetAmount"], 1575.0);
        EXPECT_EQ(invoice["finalRoundOff"], "+0.5");
        EXPECT_EQ(invoice["invAddCharges"], 25.0);
        EXPECT_EQ(invoice["memberId"]["memberType"], c.memberType);
        EXPECT_EQ(invoice["memberId"]["memberContact"], "9811122233");
        EXPECT_EQ(invoice["transaction"]["transAmount"], 1575.0);
        ASSERT_EQ(invoice["stock"].size(), 2u);
        EXPECT_EQ(invoice["stock"][0]["sku"], c.firstSku);
        EXPECT_EQ(invoice["stock"][0]["currentStatus"], "inStock");
        EXPECT_EQ(invoice["stock"][0]["purchaseSource"], c.memberType);
        EXPECT_EQ(invoice["stock"][1]["trueValue"], 584.25);
        EXPECT_EQ(m_server.countDocuments(demo::tenantName, "Barter"), bartersBefore + c.barterEntries);
        expectReads(invoice, shapes::purchaseInvoice, "PurchaseInvoice");
    }
    // The same vendor again is found, not created twice.
    EXPECT_EQ(find("MemberInfo", Json{{"memberContact", "9811122233"}, {"memberType", "Vendor"}}).size(), 1u);
}

TEST_F(PurchaseTest, RefusedSaveNamesTheSkuAndWritesNothing)
{
    ASSERT_EQ(post("custom/savePurchase", body("Vendor", cart("Vendor", "PX0000000001", "PX0000000002"))).status, 200);
    const std::string before = snapshot(purchaseModels);
    struct Case {
        const char *name;
        Json request;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {"SKU already in stock", body("Vendor", cart("Vendor", "PX0000000003", "PX0000000002")), 409, "PX0000000002"},
        {"SKU twice in the cart", body("Vendor", cart("Vendor", "PX0000000004", "PX0000000004")), 400, "twice"},
        {"short contact", body("Vendor", cart("Vendor", "PX0000000005", "PX0000000006"), "98111"), 400,
         "Invalid Contact Number"},
        {"unknown member type", body("Customer", cart("Vendor", "PX0000000007", "PX0000000008")), 400, "memberType"},
        {"temporary SKU already in stock", Json{{"finalCart", cart("Temp", "PX0000000001", "PX0000000009")}}, 409,
         "PX0000000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.request.contains("memberType") ? "custom/savePurchase" : "custom/saveTempPurchase";
        const HttpResult result = post(path, c.request);
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_NE(result.body.find(c.message), std::string::npos) << result.body;
        EXPECT_EQ(snapshot(purchaseModels), before);
    }
}

TEST_F(PurchaseTest, TemporaryStockIsInStockWithSourceTemp)
{
    const HttpResult result =
        post("custom/saveTempPurchase",
             Json{{"skipMiddleWare", true}, {"finalCart", cart("Temp", "PT0001", "PT0002")}, {"memberType", "Temp"}});
    ASSERT_EQ(result.status, 200) << result.body;
    const std::vector<Json> units = find("PurchaseStock", Json{{"purchaseSource", "Temp"}, {"sku", "PT0001"}});
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units.front()["currentStatus"], "inStock");
    EXPECT_EQ(units.front()["costPrice"], 1000.0);
}

TEST_F(PurchaseTest, CancelIsRefusedWhileAUnitHasLeftStock)
{
    const HttpResult saved =
        post("custom/savePurchase", body("Vendor", cart("Vendor", "PC0000000001", "PC0000000002")));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string invoiceId = saved.json["data"]["_id"];
    std::string soldId;
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (const Json &unit : repo.stored("PurchaseStock")) {
            if (unit.value("sku", std::string()) == "PC0000000002")
                soldId = unit["_id"];
        }
        repo.update("PurchaseStock", soldId, Json{{"currentStatus", "soldOut"}});
    });
    const std::string before = snapshot(purchaseModels);
    const HttpResult refused = post("custom/cancelPurchaseInvoice", Json{{"invId", invoiceId}});
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_NE(refused.body.find("PC0000000002"), std::string::npos);
    EXPECT_EQ(snapshot(purchaseModels), before);

    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PurchaseStock", soldId, Json{{"currentStatus", "inStock"}});
    });
    const HttpResult cancelled = post("custom/cancelPurchaseInvoice", Json{{"invId", invoiceId}});
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    EXPECT_TRUE(find("PurchaseStock", Json{{"sku", "PC0000000001"}, {"status", 1}}).empty());
    EXPECT_TRUE(find("PurchaseInvoice", Json{{"_id", invoiceId}, {"status", 1}}).empty());
}

} // namespace
} // namespace localserver::testing

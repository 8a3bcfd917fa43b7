// Given the demo shop, when an invoice of goods typed in by hand is saved over HTTP, then the invoice, its customer
// and its ledger entry are written together, its totals are the sums of its lines, it is found by a line's SKU, and
// a refused request (a used or malformed invoice number, an unsound line) leaves nothing behind.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

// The three collections a save of an invoice writes to; the refusal test snapshots exactly these
// before and after each request.
const std::vector<std::string> otherSaleModels = {"OtherSale", "MemberInfo", "MemberTransaction"};

class OtherSaleServer : public DemoShopServer {
protected:
    // One hand-typed stock line; the caller passes amounts that already agree (basic + GST −
    // discount = selling), since the body's totals are built from them.
    static Json line(const std::string &sku, std::int64_t gst, double basic, double gstAmount, double discount,
                     double selling)
    {
        return Json{{"otherProduct", "Charger"},  {"otherDescription", "Fast"},
                    {"otherHsnCode", "8504"},     {"otherSku", sku},
                    {"gstPercent", gst},          {"saleBasicPrice", basic},
                    {"saleGstAmount", gstAmount}, {"saleDiscount", discount},
                    {"sellingPrice", selling},    {"currentStatus", "soldOut"}};
    }

    // The body the billing panel posts: 1180 at 18 % less 100, and 1234.56 at 0 %.
    static Json body(const std::string &number, const std::string &contact = "9000011111")
    {
        // Totals traced: basics 1000 + 1234.56 = 2234.56, GST 180 + 0 = 180, subtotal 2234.56 +
        // 180 − 100 = 2314.56 (the sum of the selling prices), net 2315, round-off +0.44. The
        // contact fills both memberContactHelp and memberContact, so the short-contact case
        // changes both keys.
        return Json{{"skipMiddleWare", true},
                    {"stock", Json::array({line("CHG-0001", 18, 1000, 180, 100, 1080),
                                           line("CBL-0002", 0, 1234.56, 0, 0, 1234.56)})},
                    {"finalQty", 2},
                    {"finalBasicPrice", 2234.56},
                    {"finalGstAmount", 180.0},
                    {"finalSubTotal", 2314.56},
                    {"invDiscount", 100.0},
                    {"finalNetAmount", 2315.0},
                    {"finalRoundOff", "+0.44"},
                    {"gstType", "SGST"},
                    {"memberType", "Customer"},
                    {"invNumberDisplay", number},
                    {"invDate", "2026-12-14"},
                    {"isGstBilling", false},
                    {"memberContactHelp", contact},
                    {"memberNameHelp", "Asha Rao"},
                    {"memberAddress", "MG Road"},
                    {"memberCityHelp", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"memberContact", contact},
                    {"memberName", "Asha Rao"},
                    {"memberCity", "Pune"},
                    {"transDate", "2026-12-14"},
                    {"barterDate", "2026-12-14"},
                    {"holdDate", "2026-12-14"}};
    }
};

TEST_F(OtherSaleServer, SavesTheInvoiceItsCustomerAndLedgerEntryAndFindsItByALinesSku)
{
    const HttpResult saved = post("custom/saveOtherSale", body("DM/OS-501"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.json["message"], "Invoice DM/OS-501 Saved Successfully");
    // The reply's data carries the new invoice's id, which every later lookup in this test uses.
    const std::string id = saved.json["data"]["_id"].get<std::string>();

    const std::vector<Json> invoices = find("OtherSale", Json{{"_id", id}});
    ASSERT_EQ(invoices.size(), 1u);
    const Json &invoice = invoices.front();
    expectReads(invoice, shapes::otherSale, "OtherSale");
    // The subtotal keeps its paise; the net is it rounded to whole rupees.
    EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), 2314.56);
    EXPECT_DOUBLE_EQ(invoice["invDiscount"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(invoice["finalNetAmount"].get<double>(), 2315);
    EXPECT_EQ(invoice["finalRoundOff"], "+0.44");
    // In the reader's view memberId is the customer document itself, not a bare id, so its fields
    // can be read here.
    EXPECT_EQ(invoice["memberId"]["memberContact"], "9000011111");
    EXPECT_EQ(invoice["memberId"]["memberType"], "Customer");
    // The filter uses the embedded member's _id. Exactly one entry is expected because this
    // contact is first saved in this test.
    const std::vector<Json> entries = find("MemberTransaction", Json{{"memberId", invoice["memberId"]["_id"]}});
    ASSERT_EQ(entries.size(), 1u);
    // The ledger description is built from the invoice number and finalQty, here 2 pieces.
    EXPECT_EQ(entries.front()["transDescription"], "Invoice # DM/OS-501 | 2 PC");
    EXPECT_DOUBLE_EQ(entries.front()["transAmount"].get<double>(), 2315);

    // A search on a dotted path into the lines returns the whole invoice.
    const Json regex = Json{{"$regex", "cbl-00"}, {"$options", "i"}};
    const std::vector<Json> found =
        find("OtherSale", Json{{"$and", Json::array({Json{{"$or", Json::array({Json{{"stock.otherSku", regex}},
                                                                               Json{{"invNumberDisplay", regex}}})}},
                                                     Json{{"status", 1}}})}});
    ASSERT_EQ(found.size(), 1u);
    // The match returns the invoice with both lines, not only the line that matched.
    EXPECT_EQ(found.front()["stock"].size(), 2u);

    // The same customer buys again under another number: one member, two ledger entries.
    ASSERT_EQ(post("custom/saveOtherSale", body("DM/OS-502")).status, 200);
    // The second invoice reuses the customer found by contact instead of adding a member.
    EXPECT_EQ(find("MemberInfo", Json{{"memberContact", "9000011111"}}).size(), 1u);
}

TEST_F(OtherSaleServer, RefusedSavesLeaveNothingBehind)
{
    ASSERT_EQ(post("custom/saveOtherSale", body("DM/OS-600")).status, 200);
    // The snapshot is taken after one good save, so "DM/OS-600" is already in use for the
    // duplicate-number case.
    const std::string before = snapshot(otherSaleModels);

    struct Case {
        const char *name;
        Json body;
        int status;
    };
    // Each faulty body starts from a valid one with its own unused number, so only the intended
    // fault can cause the refusal.
    Json sameSkuTwice = body("DM/OS-601");
    sameSkuTwice["stock"][1]["otherSku"] = "CHG-0001";
    Json negativeAmount = body("DM/OS-602");
    negativeAmount["stock"][0]["sellingPrice"] = -1;
    Json noLines = body("DM/OS-603");
    noLines["stock"] = Json::array();
    Json gstWithoutNumber = body("DM/OS-604");
    gstWithoutNumber["isGstBilling"] = true;
    // Only the reused number is refused with 409; every other case is a malformed request (400),
    // including ".*", which is refused as a number rather than matched as a pattern, and a
    // nine-digit contact.
    const Case cases[] = {
        {"number already used", body("DM/OS-600"), 409},
        {"number too long", body("DM/OS-6000000000000"), 400},
        {"number with a space", body("DM OS 605"), 400},
        {"number as a pattern", body(".*"), 400},
        {"short contact", body("DM/OS-606", "900001111"), 400},
        {"same SKU twice", sameSkuTwice, 400},
        {"negative amount", negativeAmount, 400},
        {"no lines", noLines, 400},
        {"GST bill without a GST number", gstWithoutNumber, 400},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(post("custom/saveOtherSale", c.body).status, c.status) << c.name;
        // The snapshot is compared after every case, so any leak is reported under that case's
        // name.
        EXPECT_EQ(snapshot(otherSaleModels), before) << c.name;
    }

    // A deleted invoice's number is free again.
    const std::string id = find("OtherSale", Json{{"invNumberDisplay", "DM/OS-600"}}).front()["_id"];
    // The delete is an update that sets status 0 and isDelete; the save that follows passes only
    // because the number check ignores the deleted invoice.
    ASSERT_EQ(m_server
                  .put("common/updateOne",
                       Json{{"useModel", "OtherSale"},
                            {"useData", {{"status", 0}}},
                            {"useUpdateWhere", id},
                            {"skipMiddleWare", true},
                            {"isDelete", true}},
                       m_token)
                  .status,
              200);
    EXPECT_EQ(post("custom/saveOtherSale", body("DM/OS-600")).status, 200);
}

} // namespace
} // namespace localserver::testing

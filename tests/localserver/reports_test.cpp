// Given the demo shop, when the sale reports are read and exchanges cancelled over HTTP, then the reports hold the
// units and invoices the sales made (filtered by the server's own comparison, whatever model the body names), and a
// cancel follows the stored entry alone: refused whole when it cannot be done, never steered by the client's amounts.
#include "demo_shop_server.h"

#include "core/date_time.h"
#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <set>

namespace localserver::testing {
namespace {

// The models a cancelExchange writes to (the exchange entry, its unit and its ledger entry);
// snapshots of these before and after a refused call must match.
const std::vector<std::string> reportsTouchedModels = {"PurchaseStock", "Barter", "MemberTransaction"};

class ReportsTest : public DemoShopServer {
protected:
    // Sells one in-stock unit of each of two brands on one bill dated `day`; returns the units' ids.
    std::vector<std::string> sellTwoBrands(const std::string &day, const std::string &contact)
    {
        std::vector<Json> picked;
        std::set<std::string> brands;
        // Keeps the first in-stock unit of each brand until two are found; insert(...).second is
        // true only for a brand not seen before, so the two picked units differ in brand.
        for (const Json &unit : find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}})) {
            const std::string brand = unit["product"]["brand"]["_id"];
            if (brands.insert(brand).second)
                picked.push_back(unit);
            if (picked.size() == 2)
                break;
        }
        EXPECT_EQ(picked.size(), 2u);
        Json cart = Json::array();
        for (const Json &unit : picked) {
            // Each line is 1000 basic plus 180 GST, selling at 1180, so two lines give the bill
            // totals below: 2000, 360 and 2360.
            cart.push_back(Json{{"productId", unit["_id"]},
                                {"saleBasicPrice", 1000},
                                {"saleGstAmount", 180},
                                {"saleDiscount", 0},
                                {"sellingPrice", 1180},
                                {"currentStatus", "soldOut"},
                                {"hideSku", false}});
        }
        // invDate and transDate are both set to `day`, so the reports below can filter on that one
        // day.
        const HttpResult saved = post("custom/saveSale", Json{{"finalCart", cart},
                                                              {"finalQty", 2},
                                                              {"finalBasicPrice", 2000},
                                                              {"finalGstAmount", 360},
                                                              {"finalSubTotal", 2360},
                                                              {"invDiscount", 0},
                                                              {"finalNetAmount", 2360},
                                                              {"finalRoundOff", "0.0"},
                                                              {"gstType", "SGST"},
                                                              {"billType", "soldOut"},
                                                              {"memberContact", contact},
                                                              {"memberName", "Report Buyer"},
                                                              {"invDate", day},
                                                              {"transDate", day}});
        EXPECT_EQ(saved.status, 200) << saved.body;
        // Returned in pick order, so sold[0] and sold[1] are of different brands, which the brand
        // filters below rely on.
        return {picked[0]["_id"], picked[1]["_id"]};
    }

    // A staff member whose level may not delete, signed in.
    std::string deskToken()
    {
        // Inserts straight through the tenant's repository rather than over HTTP; the level grants
        // add and edit but not delete_data, which the 403 case needs.
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            const Json level = repo.insert(
                "AccessLevel",
                Json{{"accessName", "desk"},
                     {"activityControls", {{"add_data", true}, {"edit_data", true}, {"delete_data", false}}}});
            repo.insert("AdminStaff", Json{{"staffName", "Desk"},
                                           {"staffContact", "9000000177"},
                                           {"staffPassword", "desk-secret"},
                                           {"accessLevel", level["_id"]}});
        });
        // Signs in with the new staff member's contact and password; the token returned is what
        // the refused cases send.
        return m_server.signIn(demo::countryCode, demo::masterContact, "9000000177", "desk-secret");
    }

    // The demo's exchange-in entry (its unit is in stock).
    Json exchangeIn()
    {
        // Returns the first active IN entry; ADD_FAILURE does not stop the test, so callers then
        // receive a null Json.
        for (const Json &entry : find("Barter", Json{{"barterType", "IN"}, {"status", 1}}))
            return entry;
        ADD_FAILURE() << "the demo shop has no exchange in";
        return Json();
    }

    // Builds the request from the stored entry itself, so each test changes only the field it
    // wants to mismatch; `kind` is "In" or "Out", matched by the server against the entry's
    // barterType.
    static Json cancelBody(const Json &entry, const std::string &kind)
    {
        return Json{{"skipMiddleWare", true},
                    {"invId", entry["_id"]},
                    {"stockId", entry["stock"]["_id"]},
                    {"transaction", entry["transaction"]},
                    {"exchangeType", kind}};
    }
};

TEST_F(ReportsTest, ProfitLossListsTheSoldUnitsOfTheRangeAndBrandInOnePage)
{
    const std::vector<std::string> sold = sellTwoBrands("2026-11-20", "9000011111");
    // Both bounds are the same day and both inclusive, so only units sold on that day fall in
    // range.
    const Json range = Json{{"$and", Json::array({Json{{"saleDate", {{"$gte", "2026-11-20"}}}},
                                                  Json{{"saleDate", {{"$lte", "2026-11-20"}}}}})}};
    const Json where = Json{{"$and", Json::array({range, Json{{"currentStatus", "soldOut"}}, Json{{"status", 1}}})}};
    // The body names another model: the report reads units all the same.
    const HttpResult all =
        post("custom/getProfitLoss",
             Json{{"useModel", "AdminStaff"}, {"useSort", nullptr}, {"useMessage", "Sale Info"}, {"useWhere", where}});
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_EQ(all.message(), "Sale Info");
    // Both units fit on one page, so no second page is asked for.
    EXPECT_EQ(all.json["data"]["hasNextPage"], false);
    std::set<std::string> ids;
    for (const Json &unit : all.json["data"]["docs"]) {
        ids.insert(unit["_id"].get<std::string>());
        expectReads(unit, shapes::saleLine, "PurchaseStock");
    }
    // Set equality checks that exactly the two units just sold match, no more and no fewer.
    EXPECT_EQ(ids, (std::set<std::string>{sold[0], sold[1]}));

    // The stored unit holds its product as an id string, unlike the report, where product is
    // expanded; value() gives an empty string if the key is missing.
    const std::string brand = stored("PurchaseStock", sold[1]).value("product", std::string());
    const std::string brandId = stored("ProductModel", brand)["brand"];
    // The brand of sold[1] should leave only that unit, out of the two sold.
    const HttpResult one = post("custom/getProfitLoss", Json{{"useWhere", where}, {"brandFilter", brandId}});
    ASSERT_EQ(one.status, 200);
    ASSERT_EQ(one.json["data"]["docs"].size(), 1u);
    EXPECT_EQ(one.json["data"]["docs"][0]["_id"], sold[1]);
}

TEST_F(ReportsTest, UploadSaleListsInvoicesOfTheMonthByBrandAndUploadState)
{
    const std::vector<std::string> sold = sellTwoBrands("2026-11-20", "9000022222");
    const std::string brandId = stored("ProductModel", stored("PurchaseStock", sold[0])["product"])["brand"];
    // Keeps only invoices of this test's buyer, so invoices already in the demo shop do not affect
    // the counts.
    const auto invoicesOf = [&](const std::string &month, bool uploaded) {
        const HttpResult result =
            post("custom/getUploadSale", Json{{"useBrand", brandId}, {"useMonth", month}, {"useStatus", uploaded}});
        EXPECT_EQ(result.status, 200) << result.body;
        std::vector<Json> invoices;
        for (const Json &invoice : result.json["data"]) {
            if (invoice["memberId"]["memberContact"] == "9000022222")
                invoices.push_back(invoice);
        }
        return invoices;
    };
    // One bill holds both units, but only the unit of the chosen brand is listed in it.
    std::vector<Json> pending = invoicesOf("2026-11", false);
    ASSERT_EQ(pending.size(), 1u);
    // Only the units of the brand are listed.
    ASSERT_EQ(pending[0]["stock"].size(), 1u);
    EXPECT_EQ(pending[0]["stock"][0]["_id"], sold[0]);
    EXPECT_TRUE(invoicesOf("2026-10", false).empty());
    EXPECT_TRUE(invoicesOf("2026-11", true).empty());

    // Marks sold[0] as uploaded; the invoice should then move from the pending list to the
    // uploaded list.
    const HttpResult marked = m_server.put("common/updateOne",
                                           Json{{"useModel", "PurchaseStock"},
                                                {"useMessage", "Sale Upload Info"},
                                                {"useData", {{"isUploaded", true}}},
                                                {"useUpdateWhere", sold[0]},
                                                {"skipMiddleWare", true}},
                                           m_token);
    ASSERT_EQ(marked.status, 200) << marked.body;
    EXPECT_TRUE(invoicesOf("2026-11", false).empty());
    EXPECT_EQ(invoicesOf("2026-11", true).size(), 1u);

    struct Bad {
        Json body;
        const char *why;
    };
    // Each malformed query is refused with 400: a month past 12, a one-digit month, a status sent
    // as text, and no status.
    const std::vector<Bad> bad = {
        {Json{{"useBrand", brandId}, {"useMonth", "2026-13"}, {"useStatus", false}}, "no such month"},
        {Json{{"useBrand", brandId}, {"useMonth", "2026-1"}, {"useStatus", false}}, "month not two digits"},
        {Json{{"useBrand", brandId}, {"useMonth", "2026-11"}, {"useStatus", "false"}}, "status as text"},
        {Json{{"useBrand", brandId}, {"useMonth", "2026-11"}}, "no status"},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(post("custom/getUploadSale", c.body).status, 400);
    }
}

TEST_F(ReportsTest, CancellingAnExchangeInTakesTheUnitOutAndDropsTheLedgerEntry)
{
    const Json entry = exchangeIn();
    ASSERT_EQ(entry["stock"]["currentStatus"], "inStock");
    Json body = cancelBody(entry, "In");
    // What the client says about the ledger entry is not what the server goes by.
    body["transaction"]["transAmount"] = 1;
    body["transaction"]["_id"] = "000000000000000000000000";
    const HttpResult cancelled = post("custom/cancelExchange", body);
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    EXPECT_EQ(stored("Barter", entry["_id"])["status"], 0);
    EXPECT_EQ(stored("PurchaseStock", entry["stock"]["_id"])["status"], 0);
    // All three records are soft-deleted by setting status 0, not removed.
    EXPECT_EQ(stored("MemberTransaction", entry["transaction"]["_id"])["status"], 0);

    const std::string before = snapshot(reportsTouchedModels);
    // The entry is already cancelled, so a second cancel is a conflict, and the snapshot shows it
    // changed nothing.
    EXPECT_EQ(post("custom/cancelExchange", cancelBody(entry, "In")).status, 409);
    EXPECT_EQ(snapshot(reportsTouchedModels), before);
}

TEST_F(ReportsTest, CancellingAnExchangeOutBringsTheUnitBackIntoStock)
{
    std::optional<Json> entry;
    // Keeps an OUT entry whose unit is still exchanged out, as only such a unit can come back into
    // stock.
    for (const Json &found : find("Barter", Json{{"barterType", "OUT"}, {"status", 1}})) {
        if (found["stock"]["currentStatus"] == "exchangedOut")
            entry = found;
    }
    ASSERT_TRUE(entry);
    const HttpResult cancelled = post("custom/cancelExchange", cancelBody(*entry, "Out"));
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    // Read through find rather than stored so the product is expanded and its selling price can be
    // compared.
    const Json unit = find("PurchaseStock", Json{{"_id", (*entry)["stock"]["_id"]}}).front();
    EXPECT_EQ(unit["currentStatus"], "inStock");
    EXPECT_EQ(unit["saleDiscount"], 0);
    // The unit's price is reset to its model's selling price, and saleDiscount to 0.
    EXPECT_DOUBLE_EQ(unit["sellingPrice"].get<double>(), unit["product"]["sellingPrice"].get<double>());
    EXPECT_EQ(stored("Barter", (*entry)["_id"])["status"], 0);
    EXPECT_EQ(stored("MemberTransaction", (*entry)["transaction"]["_id"])["status"], 0);
}

TEST_F(ReportsTest, RefusedCancelsChangeNothing)
{
    const Json entry = exchangeIn();
    const std::string desk = deskToken();
    struct Case {
        const char *why;
        std::function<void()> arrange;
        Json body;
        std::string token;
        int status;
    };
    // Points stockId at a sold unit that does not belong to the entry.
    Json otherUnit = cancelBody(entry, "In");
    otherUnit["stockId"] = find("PurchaseStock", Json{{"currentStatus", "soldOut"}}).front()["_id"];
    Json unknown = cancelBody(entry, "In");
    unknown["invId"] = "000000000000000000000000";
    // The last case's arrange step marks the entry's unit sold out in the repository.
    const std::vector<Case> cases = {
        {"no delete right", {}, cancelBody(entry, "In"), desk, 403},
        {"kind does not match the entry", {}, cancelBody(entry, "Out"), {}, 409},
        {"unit is not the entry's", {}, otherUnit, {}, 409},
        {"unknown entry", {}, unknown, {}, 404},
        {"unit sold since it came in",
         [&] {
             m_server.withRepo(demo::tenantName, [&](Repository &repo) {
                 repo.update("PurchaseStock", entry["stock"]["_id"], Json{{"currentStatus", "soldOut"}});
             });
         },
         cancelBody(entry, "In"),
         {},
         409},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        if (c.arrange)
            c.arrange();
        // The snapshot is taken after arrange, so only writes made by the refused cancel would
        // show as a change.
        const std::string before = snapshot(reportsTouchedModels);
        EXPECT_EQ(post("custom/cancelExchange", c.body, c.token).status, c.status);
        EXPECT_EQ(snapshot(reportsTouchedModels), before);
    }
}

} // namespace
} // namespace localserver::testing

// Given the demo shop, when a held unit is returned or a pending invoice's payment is saved over HTTP, then the
// hold, the unit, the invoice, the ledger and the trade-in unit follow, and a request that would corrupt them is
// refused leaving everything as it was.
#include "demo_shop_server.h"

#include "core/demo_seed.h"
#include "core/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>

namespace localserver::testing {
namespace {

// The models that the return and payment routes write to. Their snapshots are compared before and
// after each refused request to show that nothing changed.
const std::vector<std::string> holdsPaymentTouchedModels = {"PurchaseStock", "SaleInvoice", "MemberTransaction",
                                                            "OnHold", "SecondStock"};

// How a clerk splits a pending invoice: a trade-in unit (its _id and cost), credit, additional discount and the
// payment methods' amounts, each as typed.
struct Split {
    // When empty, paymentBody adds no "second" entry and no secondStockId.
    std::optional<std::pair<std::string, double>> tradeIn;
    double credit = 0;
    double discount = 0;
    // Amounts of zero or less still go into formData but get no ledger entry and no paymentLogs
    // entry.
    std::vector<std::pair<std::string, double>> methods;
};

// A demo shop fixture extended with helpers that make pending invoices and trade-in units and
// build the payment form's request body.
class HoldsPaymentTest : public DemoShopServer {
protected:
    // Collects every PaymentMethod _id in stored order. The tests use m_methods[0] and
    // m_methods[1], so the demo shop must hold at least two methods.
    HoldsPaymentTest()
    {
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            for (const Json &method : repo.stored("PaymentMethod"))
                m_methods.push_back(method["_id"]);
        });
    }

    // A pending invoice of the demo shop, its subtotal and net set to `net` (no discount) when given.
    Json pendingInvoice(std::optional<double> net = std::nullopt)
    {
        // Pending means live and not yet paid; the first such invoice is used.
        const std::vector<Json> pending = find("SaleInvoice", Json{{"isPaymentReceived", false}, {"status", 1}});
        EXPECT_FALSE(pending.empty());
        const std::string id = pending.front()["_id"];
        if (net) {
            // Overwriting the totals makes them disagree with the invoice's lines. This string
            // records that this is deliberate.
            m_booksBrokenOnPurpose = "the invoice's totals are set apart from its lines, for round payment figures";
            m_server.withRepo(demo::tenantName, [&](Repository &repo) {
                Json doc = *repo.storedById("SaleInvoice", id);
                doc["finalSubTotal"] = *net;
                doc["finalNetAmount"] = *net;
                // The round-off is reset along with the totals, so net equals subtotal exactly.
                doc["finalRoundOff"] = "0.0";
                repo.put("SaleInvoice", doc);
            });
        }
        // The invoice is read back through find because paymentBody reads memberId as an embedded
        // record with an _id. The copy returned carries the new totals.
        return find("SaleInvoice", Json{{"_id", id}}).front();
    }

    // Counts trade-in units so each gets its own SKU. The first is "35987600000" + "1001".
    int m_tradeIns = 0;

    // A pre-owned unit bought from `memberId`, in stock.
    std::string tradeInUnit(const std::string &memberId, double cost, const std::string &status = "inStock")
    {
        // Records the purchase as a Credit to the member for `cost`, then a SecondStock unit
        // linked to it through purchaseTransaction. `status` lets a test make a unit that is
        // already sold.
        std::string id;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            // The first stored SingleValue and ProductType serve as the unit's brand and type.
            const Json brand = repo.stored("SingleValue").front();
            const Json type = repo.stored("ProductType").front();
            // Bought from the member: the shop owes the member its cost.
            const Json bought = repo.insert("MemberTransaction", Json{{"memberId", memberId},
                                                                      {"transDate", "2026-12-01"},
                                                                      {"transAmount", cost},
                                                                      {"transType", "Credit"},
                                                                      {"transSource", "preOwned"},
                                                                      {"entryType", "Goods"}});
            // The returned _id is what tests pass as the trade-in and as secondStockId.
            id = repo.insert("SecondStock", Json{{"invNumber", 90},
                                                 {"purchaseTransaction", bought["_id"]},
                                                 {"invNumberDisplay", "PO-90"},
                                                 // One live unit per SKU: each trade-in unit has its own.
                                                 {"sku", "35987600000" + std::to_string(1000 + ++m_tradeIns)},
                                                 {"costPrice", cost},
                                                 {"currentStatus", status},
                                                 {"purchaseMember", memberId},
                                                 {"brand", brand["_id"]},
                                                 {"modelName", "Orbit A22"},
                                                 {"productType", type["_id"]}})["_id"];
        });
        return id;
    }

    // The body the payment form posts, keys in the order the app writes them, with the trade-in's _id added.
    static Json paymentBody(const Json &invoice, const Split &split)
    {
        // Money is reckoned in paise so that decimal amounts add exactly.
        const money::Paise discount = money::toPaise(split.discount);
        const money::Paise subTotal = money::toPaise(invoice["finalSubTotal"].get<double>()) - discount;
        // Net is the subtotal rounded to whole rupees. With finalSubTotal 20200 and discount 200,
        // subTotal is 2,020,000 - 20,000 = 2,000,000 paise, and net is 2,000,000 paise, which is
        // 20000 rupees. With a discount of 0.4 from 10000, subTotal is 999,960 paise, and net
        // rounds to 1,000,000 paise.
        const money::Paise net = money::divideRounded(subTotal, 100) * 100;
        const std::string memberId = invoice["memberId"]["_id"];
        // The first ten characters of invDate give the date for the ledger entries.
        const std::string date = invoice["invDate"].get<std::string>().substr(0, 10);
        Json ledger = Json::array();
        Json entries = Json::array();
        // std::to_string writes six decimals, so 1000 becomes "1000.000000" in formData.
        Json form = Json{{"creditAmount", std::to_string(split.credit)},
                         {"additionalDiscount", std::to_string(split.discount)}};
        // paymentLogs order: the trade-in first, then credit (always, even 0), then each positive
        // method in the order given.
        if (split.tradeIn)
            entries.push_back(Json{{"second", split.tradeIn->second}});
        entries.push_back(Json{{"credit", split.credit}});
        for (const auto &[method, amount] : split.methods) {
            form[method] = std::to_string(amount);
            if (amount <= 0)
                continue;
            // One Credit ledger entry per positive method, dated on the invoice day.
            ledger.push_back(Json{{"memberId", memberId},
                                  {"transDate", date},
                                  {"transAmount", amount},
                                  {"transDescription", "Invoice #  " + invoice["invNumberDisplay"].get<std::string>()},
                                  {"transType", "Credit"},
                                  {"transSource", "sale"},
                                  {"transPaymentMethod", method},
                                  {"entryType", "Goods"}});
            entries.push_back(Json{{method, amount}});
        }
        // transAmount and finalNetAmount are both the rounded net. invDiscount adds the split's
        // discount to the invoice's own.
        Json body = Json{{"paymentLogs", ledger},
                         {"formData", form},
                         {"memberId", memberId},
                         {"transDate", date},
                         {"transAmount", money::rupees(net)},
                         {"transDescription", "Invoice # " + invoice["invNumberDisplay"].get<std::string>() + " | " +
                                                  std::to_string(invoice["finalQty"].get<int>()) + " PC"},
                         {"invId", invoice["_id"]},
                         {"invInfo", Json{{"invDiscount", invoice["invDiscount"].get<double>() + split.discount},
                                          {"finalSubTotal", money::rupees(subTotal)},
                                          {"finalNetAmount", money::rupees(net)},
                                          {"finalRoundOff", money::roundOffText(money::rupees(net - subTotal), 0)},
                                          {"isPaymentReceived", true},
                                          {"paymentLogs", entries}}},
                         {"emiInfo", !invoice["financeCompany"].is_null()}};
        // secondStockId is sent only with a trade-in. One refused case erases it to test that it
        // is required.
        if (split.tradeIn)
            body["secondStockId"] = split.tradeIn->first;
        return body;
    }

    // The live Credit entries of a member. A payment adds one for each positive method amount.
    std::vector<Json> creditsOf(const std::string &memberId)
    {
        return find("MemberTransaction", Json{{"memberId", memberId}, {"transType", "Credit"}, {"status", 1}});
    }

    // Filled by the constructor, in stored order.
    std::vector<std::string> m_methods;
};

// Returning a hold closes it and frees its unit. Any repeat or mismatched return is refused
// without changes.
TEST_F(HoldsPaymentTest, ReturningAHoldClosesItAndPutsTheUnitBackInStockOnce)
{
    // Holds come back with their unit embedded, so stock["_id"] is the unit's id.
    const std::vector<Json> holds = find("OnHold", Json{{"status", 1}});
    ASSERT_FALSE(holds.empty());
    const std::string holdId = holds.front()["_id"];
    const std::string unitId = holds.front()["stock"]["_id"];
    ASSERT_EQ(holds.front()["stock"]["currentStatus"], "onHold");

    const Json body = {{"useId", holdId}, {"stockId", unitId}, {"skipMiddleWare", true}};
    const HttpResult result = post("custom/returnOnHold", body);
    ASSERT_EQ(result.status, 200) << result.body;
    EXPECT_NE(result.message().find("Returned To Stock"), std::string::npos);
    // The hold is closed by setting its status to 0, not by deleting it.
    EXPECT_EQ(stored("OnHold", holdId)["status"], 0);
    const Json unit = stored("PurchaseStock", unitId);
    EXPECT_EQ(unit["currentStatus"], "inStock");
    // The unit goes back to stock with its sale discount cleared.
    EXPECT_EQ(unit["saleDiscount"], 0);
    // A status 1 query no longer finds it.
    EXPECT_TRUE(find("OnHold", Json{{"status", 1}, {"_id", holdId}}).empty());

    // The same return again, or with a unit the hold does not hold, changes nothing.
    const std::string before = snapshot(holdsPaymentTouchedModels);
    // Each refusal is checked against the state just after the one successful return.
    const struct {
        const char *name;
        Json body;
        int status;
    } refused[] = {
        {"returned twice", body, 409},
        {"another unit", {{"useId", holdId}, {"stockId", "nope"}, {"skipMiddleWare", true}}, 409},
        {"unknown hold", {{"useId", "nope"}, {"stockId", unitId}, {"skipMiddleWare", true}}, 404},
        {"no hold named", {{"stockId", unitId}, {"skipMiddleWare", true}}, 400},
    };
    // A refused return must leave every touched model as it was.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(post("custom/returnOnHold", c.body).status, c.status);
        EXPECT_EQ(snapshot(holdsPaymentTouchedModels), before);
    }
}

// The clerk's split is 5000 trade-in, 1000 credit and two methods of 9000.5 and 4999.5, which is
// 20000. That equals 20200 less the additional discount of 200.
TEST_F(HoldsPaymentTest, APaymentWithATradeInAndTwoMethodsPaysTheInvoiceAndUsesTheUnitOnce)
{
    // Sets the invoice's net to 20200 so the split adds up to round figures.
    const Json invoice = pendingInvoice(20200);
    const std::string memberId = invoice["memberId"]["_id"];
    // Made before creditsBefore is counted, so the trade-in's own Credit is not among the two new
    // ones.
    const std::string unitId = tradeInUnit(memberId, 5000);
    const std::size_t creditsBefore = creditsOf(memberId).size();
    // Positional: trade-in, credit, additional discount, then the methods.
    const Split split{{{unitId, 5000}}, 1000, 200, {{m_methods[0], 9000.5}, {m_methods[1], 4999.5}}};
    // The units the payment form offers the customer as trade-in: this one, until it has paid an invoice.
    const Json offerable = {{"$and", Json::array({{{"purchaseMember", memberId}},
                                                  {{"currentStatus", "inStock"}},
                                                  {{"tradeInInvoice", {{"$in", {"", nullptr}}}}}})}};
    // Returns the ids of the units the form would currently offer.
    const auto offered = [&] {
        std::set<std::string> ids;
        for (const Json &unit : find("SecondStock", offerable))
            ids.insert(unit["_id"].get<std::string>());
        return ids;
    };
    // Before payment, tradeInInvoice is unset, so the unit qualifies.
    ASSERT_TRUE(offered().contains(unitId)) << "the trade-in unit is not offered before it pays anything";

    // Sends the whole split as the form would.
    const HttpResult result = post("custom/savePayment", paymentBody(invoice, split));
    ASSERT_EQ(result.status, 200) << result.body;

    const Json paid = stored("SaleInvoice", invoice["_id"]);
    EXPECT_EQ(paid["isPaymentReceived"], true);
    // 20200 less 200 is exactly 20000, so there is no rounding.
    EXPECT_DOUBLE_EQ(paid["finalNetAmount"].get<double>(), 20000);
    EXPECT_DOUBLE_EQ(paid["finalSubTotal"].get<double>(), 20000);
    EXPECT_DOUBLE_EQ(paid["invDiscount"].get<double>(), invoice["invDiscount"].get<double>() + 200);
    // The stored paymentLogs keep the form's order, with the trade-in and the credit first.
    EXPECT_EQ(paid["paymentLogs"], Json::parse(R"([{"second": 5000.0}, {"credit": 1000.0}, {")" + m_methods[0] +
                                               R"(": 9000.5}, {")" + m_methods[1] + R"(": 4999.5}])"));
    const std::vector<Json> credits = creditsOf(memberId);
    // One new Credit for each of the two positive methods.
    ASSERT_EQ(credits.size(), creditsBefore + 2);
    // The sale's own entry follows the new net.
    const Json saleEntry = stored("MemberTransaction", paid["transaction"]);
    EXPECT_EQ(saleEntry["transType"], "Debit");
    EXPECT_DOUBLE_EQ(saleEntry["transAmount"].get<double>(), 20000);
    // Marking the unit with this invoice's id is what drops it from the offerable set.
    EXPECT_EQ(stored("SecondStock", unitId)["tradeInInvoice"], invoice["_id"]);

    // The unit is no longer offered, and cannot settle another invoice of the same customer.
    EXPECT_FALSE(offered().contains(unitId));
    // Clones the paid invoice under a new id as unpaid, giving the customer a second pending
    // invoice.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        Json again = *repo.storedById("SaleInvoice", invoice["_id"]);
        again["_id"] = repo.newId();
        again["isPaymentReceived"] = false;
        repo.put("SaleInvoice", again);
    });
    // The clone is the customer's only unpaid invoice here.
    const std::vector<Json> others = find("SaleInvoice", Json{{"isPaymentReceived", false}, {"memberId", memberId}});
    ASSERT_FALSE(others.empty());
    const std::string before = snapshot(holdsPaymentTouchedModels);
    // A trade-in of 5000 plus credit of 15000 equals the clone's 20000. So the reused unit is the
    // only fault.
    const HttpResult reused = post("custom/savePayment", paymentBody(others.front(), {{{unitId, 5000}}, 15000, 0, {}}));
    EXPECT_EQ(reused.status, 409) << reused.body;
    EXPECT_NE(reused.message().find("already settled"), std::string::npos) << reused.message();
    // The refused reuse changes nothing.
    EXPECT_EQ(snapshot(holdsPaymentTouchedModels), before);
}

// The three amounts add to 8022 exactly in paise: 779,246 + 10,902 + 12,052 = 802,200.
TEST_F(HoldsPaymentTest, AmountsAreAddedInPaiseSoAFloatTailStillAddsUp)
{
    // Sets the invoice's net to 8022.
    const Json invoice = pendingInvoice(8022);
    // No trade-in, 7792.46 credit, and two methods.
    const Split split{std::nullopt, 7792.46, 0, {{m_methods[0], 109.02}, {m_methods[1], 120.52}}};
    // A sum of doubles ending in a float tail must not be refused.
    ASSERT_NE(7792.46 + 109.02 + 120.52, 8022.0); // the doubles alone would refuse it
    const HttpResult result = post("custom/savePayment", paymentBody(invoice, split));
    EXPECT_EQ(result.status, 200) << result.body;
    EXPECT_EQ(stored("SaleInvoice", invoice["_id"])["isPaymentReceived"], true);
}

// Against a 10000 invoice, each case adds up except where its name says otherwise, so each refusal
// tests exactly one fault.
TEST_F(HoldsPaymentTest, APaymentThatWouldCorruptTheInvoiceIsRefusedAndLeavesEverythingAsItWas)
{
    const Json invoice = pendingInvoice(10000);
    const std::string memberId = invoice["memberId"]["_id"];
    // Valid trade-in: bought from this customer, in stock, unused.
    const std::string ownUnit = tradeInUnit(memberId, 2000);
    // Sold already.
    const std::string soldUnit = tradeInUnit(memberId, 2500, "soldOut");
    // In stock, but marked as having settled another invoice.
    const std::string usedUnit = tradeInUnit(memberId, 3000);
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        Json unit = *repo.storedById("SecondStock", usedUnit);
        unit["tradeInInvoice"] = "another-invoice";
        repo.put("SecondStock", unit);
    });
    // Holds first another customer's _id, then the unit bought from that customer.
    std::string strangerUnit;
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (const Json &member : repo.stored("MemberInfo")) {
            if (member["_id"] != memberId && member["memberType"] == "Customer") {
                strangerUnit = member["_id"];
                break;
            }
        }
    });
    strangerUnit = tradeInUnit(strangerUnit, 2000);
    // The first two stored methods serve as cash and UPI.
    const std::string cash = m_methods[0];
    const std::string upi = m_methods[1];

    // Builds the body for `split`, then lets `change` tamper with it after the fact.
    const auto with = [&](const Split &split, const std::function<void(Json &)> &change = {}) {
        Json body = paymentBody(invoice, split);
        if (change)
            change(body);
        return body;
    };
    // Expected status and a phrase the refusal message must contain. Negative credit: -500 + 10500
    // = 10000, so only the sign is wrong. A negative discount gives 10100 = 10100 cash. The 0.4
    // discount leaves subtotal 9999.6 with net 10000.
    const struct {
        const char *name;
        Json body;
        int status;
        const char *says;
    } cases[] = {
        {"short by 100", with({std::nullopt, 0, 0, {{cash, 6000}, {upi, 3900}}}), 400, "do not add up"},
        {"over by 100", with({std::nullopt, 0, 0, {{cash, 6000}, {upi, 4100}}}), 400, "do not add up"},
        {"negative method", with({std::nullopt, 0, 0, {{cash, 11000}, {upi, -1000}}}), 400, "negative"},
        {"negative credit", with({std::nullopt, -500, 0, {{cash, 10500}}}), 400, "negative"},
        {"negative additional discount", with({std::nullopt, 0, -100, {{cash, 10100}}}), 400, "negative"},
        {"trade-in of another customer", with({{{strangerUnit, 2000}}, 0, 0, {{cash, 8000}}}), 409, "not bought"},
        {"trade-in sold already", with({{{soldUnit, 2500}}, 0, 0, {{cash, 7500}}}), 409, "no longer in stock"},
        {"trade-in used already", with({{{usedUnit, 3000}}, 0, 0, {{cash, 7000}}}), 409, "already settled"},
        {"trade-in at another value", with({{{ownUnit, 2500}}, 0, 0, {{cash, 7500}}}), 400, "cost price"},
        {"trade-in without its id",
         with({{{ownUnit, 2000}}, 0, 0, {{cash, 8000}}}, [](Json &body) { body.erase("secondStockId"); }), 400,
         "secondStockId"},
        {"ledger entry missing",
         with({std::nullopt, 0, 0, {{cash, 6000}, {upi, 4000}}}, [](Json &body) { body["paymentLogs"].erase(1); }), 400,
         "missing"},
        {"ledger entry of another amount",
         with({std::nullopt, 0, 0, {{cash, 6000}, {upi, 4000}}},
              [](Json &body) { body["paymentLogs"][0]["transAmount"] = 5000; }),
         400, "do not match"},
        {"subtotal not less the discount",
         with({std::nullopt, 0, 500, {{cash, 9500}}}, [](Json &body) { body["invInfo"]["finalSubTotal"] = 10000; }),
         400, "finalSubTotal"},
        {"net not the subtotal in rupees",
         with({std::nullopt, 0, 0.4, {{cash, 10000}}}, [](Json &body) { body["invInfo"]["finalNetAmount"] = 9999.6; }),
         400, "finalNetAmount"},
        {"unknown method", with({std::nullopt, 0, 0, {{"nope", 10000}}}), 400, "does not exist"},
    };
    // Each case takes its own snapshot and must leave it untouched.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot(holdsPaymentTouchedModels);
        // The tampered or mismatched body is posted as the form would post it.
        const HttpResult result = post("custom/savePayment", c.body);
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_NE(result.message().find(c.says), std::string::npos) << result.message();
        // Nothing written, even for faults found late.
        EXPECT_EQ(snapshot(holdsPaymentTouchedModels), before);
    }

    // Paid once, the invoice refuses a second payment.
    ASSERT_EQ(post("custom/savePayment", with({{{ownUnit, 2000}}, 1000, 0, {{cash, 7000}}})).status, 200);
    const std::string before = snapshot(holdsPaymentTouchedModels);
    // A correct split, refused only because the invoice is already paid.
    const HttpResult again = post("custom/savePayment", with({std::nullopt, 0, 0, {{cash, 10000}}}));
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.message().find("already paid"), std::string::npos) << again.message();
    EXPECT_EQ(snapshot(holdsPaymentTouchedModels), before);
}

// A staff member without the edit right may not return a hold, and one without the add right may
// not pay.
TEST_F(HoldsPaymentTest, ReturningNeedsTheEditRightAndPayingTheAddRight)
{
    std::string noEditToken;
    std::string noAddToken;
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        // Two limited staff. n = 0 may add but not edit (contact 9000000200). n = 1 may edit but
        // not add (contact 9000000201).
        int n = 0;
        for (const Json &controls :
             {Json{{"add_data", true}, {"edit_data", false}}, Json{{"add_data", false}, {"edit_data", true}}}) {
            const Json level = repo.insert(
                "AccessLevel", Json{{"accessName", "limited " + std::to_string(n)}, {"activityControls", controls}});
            repo.insert("AdminStaff", Json{{"staffName", "Limited " + std::to_string(n)},
                                           {"staffContact", "900000020" + std::to_string(n)},
                                           {"staffPassword", "limited-" + std::to_string(n)},
                                           {"accessLevel", level["_id"]}});
            ++n;
        }
    });
    // The staff contact serves as the user name and "limited-n" as the password.
    noEditToken = m_server.signIn(demo::countryCode, demo::masterContact, "9000000200", "limited-0");
    noAddToken = m_server.signIn(demo::countryCode, demo::masterContact, "9000000201", "limited-1");
    // The first live hold is used, with its unit embedded.
    const Json hold = find("OnHold", Json{{"status", 1}}).front();
    // Made before the snapshot, so its changes are not counted.
    const Json invoice = pendingInvoice(10000);
    const std::string before = snapshot(holdsPaymentTouchedModels);

    const HttpResult returned = m_server.post(
        "custom/returnOnHold", Json{{"useId", hold["_id"]}, {"stockId", hold["stock"]["_id"]}}, noEditToken);
    EXPECT_EQ(returned.status, 403);
    const HttpResult paid = m_server.post(
        "custom/savePayment", paymentBody(invoice, {std::nullopt, 0, 0, {{m_methods[0], 10000}}}), noAddToken);
    EXPECT_EQ(paid.status, 403);
    // Neither refusal wrote anything.
    EXPECT_EQ(snapshot(holdsPaymentTouchedModels), before);
}

} // namespace
} // namespace localserver::testing

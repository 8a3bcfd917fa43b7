// Given the demo shop, the rules every writer of units and amounts shares: one live unit per SKU whatever path writes
// it (purchase, temporary stock, a unit added to an invoice, a generic write, a hold returned), SKUs trimmed and well
// formed, purchase lines and totals that add up in paise by the one split rule the app applies too (the shared
// table tests/fixtures/gst_split.json), amounts within their bounds, the parties a unit was bought from and sold to
// for the list searches, and ids that carry their creation time.
#include "demo_shop_server.h"

#include "testlib/fixtures.h"

#include "core/api_error.h"
#include "core/date_time.h"
#include "core/money.h"
#include "core/schema.h"
#include "core/unit_parties.h"
#include "core/unit_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// The records a unit write can touch, snapshotted before and after each refused write to show that
// nothing at all was kept, including the member and ledger records a purchase or sale creates
// alongside its units.
const std::vector<std::string> unitModels = {"PurchaseStock", "PurchaseInvoice", "MemberInfo", "MemberTransaction",
                                             "Barter",        "OnHold",          "SaleInvoice"};

// Each row of the shared table names a price, a rate and a mode, where "IN" means GST is included
// in the price and any other mode means it is added on top. The row must come out with exactly the
// basic, GST, cost and CGST/SGST halves it lists, so the server and the app cannot drift apart on
// a single paisa.
TEST(GstSplitRule, FollowsTheSharedTable)
{
    const Json table = Json::parse(testlib::readFixture(QStringLiteral("gst_split.json")).toStdString());
    // An empty or missing case list would make the loop pass vacuously, so the table must hold at
    // least one row.
    ASSERT_FALSE(table["cases"].empty());
    for (const Json &row : table["cases"]) {
        SCOPED_TRACE(row.dump());
        // Table prices go through the same amount rule as request bodies, so a price that rule
        // refuses stops the row at once instead of splitting garbage.
        const auto price = money::amountOf(row["price"]);
        ASSERT_TRUE(price);
        const std::int64_t rate = row["rate"];
        const money::PriceSplit split =
            row["mode"] == "IN" ? money::splitIncluded(*price, rate) : money::splitExcluded(*price, rate);
        EXPECT_EQ(split.basic, row["basic"].get<money::Paise>());
        EXPECT_EQ(split.gst, row["gst"].get<money::Paise>());
        EXPECT_EQ(split.cost, row["cost"].get<money::Paise>());
        // This holds whatever the table says: the basic and GST parts must always rebuild the cost
        // exactly.
        EXPECT_EQ(split.basic + split.gst, split.cost);
        const money::GstHalves halves = money::halvesOf(split.gst);
        EXPECT_EQ(halves.cgst, row["cgst"].get<money::Paise>());
        EXPECT_EQ(halves.sgst, row["sgst"].get<money::Paise>());
    }
}

// This exhaustively checks every included price from ₹1 to ₹20,000 at each of the listed rates. It
// uses ASSERT so the first broken price stops the sweep instead of flooding the output with
// thousands of failures.
TEST(GstSplitRule, EveryWholeRupeePriceSplitsIntoPartsThatAddUp)
{
    for (money::Paise rupees = 1; rupees <= 20000; ++rupees) {
        for (const std::int64_t rate : {0, 5, 12, 18, 28}) {
            // `rupees * 100` is the price in paise, and splitIncluded takes paise. For example,
            // ₹1001 at 18 % is 100100 paise, which must split into 84831 + 15269.
            const money::PriceSplit split = money::splitIncluded(rupees * 100, rate);
            ASSERT_EQ(split.basic + split.gst, rupees * 100) << rupees << " at " << rate;
            const money::GstHalves halves = money::halvesOf(split.gst);
            ASSERT_EQ(halves.cgst + halves.sgst, split.gst);
        }
    }
}

// The lines of a bill within the state, printed in CGST and SGST columns over the bill's halves: each line's halves
// add up to its GST, and the columns to the bill's halves, the odd paise going to CGST and SGST in turn.
TEST(GstSplitRule, LineHalvesAddUpToTheBillsHalves)
{
    // Each case gives the lines' GST in paise and the halves each line must get. The bill's GST is
    // the sum of the lines, so the columns can be checked against halvesOf of that sum.
    struct Case {
        const char *name;
        std::vector<money::Paise> lines;
        std::vector<money::GstHalves> halves;
    };
    const Case cases[] = {
        {"two odd lines of an even bill: one paisa each way", {732101, 732099}, {{366051, 366050}, {366049, 366050}}},
        {"three odd lines: the middle one gives its paisa to SGST",
         {244053, 105, 1},
         {{122027, 122026}, {52, 53}, {1, 0}}},
        {"even lines keep their halves; the odd ones alternate",
         {180000, 7, 9, 11},
         {{90000, 90000}, {4, 3}, {4, 5}, {6, 5}}},
        {"one line", {105}, {{53, 52}}},
        {"a GST taken back alternates away from zero", {-105, -3}, {{-53, -52}, {-1, -2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bill's GST is built from the lines here, so each case needs to list only the lines.
        money::Paise bill = 0;
        for (const money::Paise gst : c.lines)
            bill += gst;
        const std::vector<money::GstHalves> halves = money::lineHalves(c.lines, bill);
        ASSERT_EQ(halves.size(), c.halves.size());
        money::Paise cgst = 0;
        money::Paise sgst = 0;
        for (std::size_t i = 0; i < halves.size(); ++i) {
            EXPECT_EQ(halves[i].cgst, c.halves[i].cgst) << "line " << i + 1;
            EXPECT_EQ(halves[i].sgst, c.halves[i].sgst) << "line " << i + 1;
            cgst += halves[i].cgst;
            sgst += halves[i].sgst;
        }
        // Beyond the per-line expectations, the column totals must equal the bill's own halves. A
        // line rule that matched each expected pair but drifted in total would fail here.
        EXPECT_EQ(cgst, money::halvesOf(bill).cgst);
        EXPECT_EQ(sgst, money::halvesOf(bill).sgst);
    }
    // Lines that do not make the bill's GST come as close as their odd paise allow.
    const std::vector<money::GstHalves> apart = money::lineHalves({3, 3}, 2);
    // The two lines carry 6 paise against a bill of 2, whose halves are 1 and 1. The columns still
    // keep all 6 of the lines' paise, with CGST at 2 and SGST at 4.
    EXPECT_EQ(apart[0].cgst + apart[1].cgst, 2);
    EXPECT_EQ(apart[0].sgst + apart[1].sgst, 4);
}

// Each value is paired with the paise it must read as, or with nullopt where it must be refused.
// Numbers are rounded half away from zero from their binary value, while texts are read as exact
// decimals.
TEST(AmountOf, ReadsNumbersAndNumericTextsExactlyAndNothingElse)
{
    const struct {
        Json value;
        std::optional<money::Paise> paise;
    } cases[] = {
        {1001, 100100},
        {1001.0, 100100},
        {0.125, 13},  // exact in binary: a true half, away from zero
        {1.005, 100}, // just below 1.005 in binary
        {-2.5, -250},
        {"1250.5", 125050},
        {" 12 ", std::nullopt}, // a text is the number alone, as every endpoint reads it
        {"12\t", std::nullopt},
        {"12.345", 1235}, // the third decimal decides, as written
        {"+0.5", 50},
        {"-0.49", -49},
        {".5", 50},
        {".", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"1e3", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"0x10", std::nullopt},
        {true, std::nullopt},
        {Json::array({1}), std::nullopt},
        {nullptr, std::nullopt},
        {9.0e13, std::nullopt}, // beyond ₹10 crore a line: refused, never 0
        {100000000, money::lineCeiling},
        {100000000.01, std::nullopt},
        {1e300, std::nullopt},
    };
    // Dumping the value in the failure message shows which JSON form broke, since numbers and
    // texts can look alike in the case list.
    for (const auto &c : cases)
        EXPECT_EQ(money::amountOf(c.value), c.paise) << c.value.dump();
}

// Given the schema, every number field of every record kind is an amount of money, and each is written through
// the one amount rule: a new number field cannot slip past it unnoticed.
TEST(MoneyFields, EveryNumberFieldOfTheSchemaIsAMoneyFieldAndNothingElse)
{
    // This gathers every Number field of every schema, including Number sub-fields inside a Lines
    // field, as "Model.field" or "Model.field.sub". These are the same dotted names the
    // money-field list is expected to use.
    std::vector<std::string> numbers;
    for (const ModelSchema &schema : allSchemas()) {
        for (const Field &field : schema.fields) {
            const std::string name = std::string(schema.name) + "." + std::string(field.name);
            if (field.kind == Kind::Number)
                numbers.push_back(name);
            if (field.kind == Kind::Lines) {
                // A Lines field's sub-fields are listed behind a pointer. The test assumes every
                // Lines field has one.
                for (const Field &sub : *field.lines) {
                    if (sub.kind == Kind::Number)
                        numbers.push_back(name + "." + std::string(sub.name));
                }
            }
        }
    }
    std::vector<std::string> amounts;
    // Each money field must use one of exactly two ceilings, the line ceiling or the total
    // ceiling. A field with any other bound fails here by name.
    for (const unit_rules::MoneyField &field : unit_rules::moneyFields()) {
        amounts.push_back(std::string(field.model) + "." + std::string(field.key));
        EXPECT_TRUE(field.ceiling == money::lineCeiling || field.ceiling == money::totalCeiling) << amounts.back();
    }
    std::sort(numbers.begin(), numbers.end());
    std::sort(amounts.begin(), amounts.end());
    // Both lists are sorted and compared whole. A number field left out of the money fields, a
    // money field with no schema number behind it, or a duplicate on either side all make the
    // lists differ.
    EXPECT_EQ(amounts, numbers);
}

// Fixture on top of the running demo shop. Its helpers find demo records to build purchase lines
// and bills that pass every rule, so each test can break exactly one thing at a time.
class UnitsMoneyTest : public DemoShopServer {
protected:
    // The first live colour value of the demo shop, or an empty text if there is none. Lines need
    // a colour id from the colour list, not from another value list.
    std::string colour()
    {
        for (const Json &value : find("SingleValue", Json{{"valueType", "color"}, {"status", 1}}))
            return value["_id"];
        return {};
    }
    // Id of the first live product model. The demo shop is expected to have one, since front() is
    // called without a check.
    std::string modelId() { return find("ProductModel", Json{{"status", 1}}).front()["_id"]; }

    // A line of `rupees` with GST included at 18 %, split by the shared rule.
    Json line(const std::string &sku, money::Paise paise = 100100, std::int64_t rate = 18)
    {
        // The split comes from the same function the table test checks, so a line built here
        // always adds up. With the defaults it is 848.31 + 152.69 = 1001.
        const money::PriceSplit split = money::splitIncluded(paise, rate);
        return Json{{"product", modelId()},
                    {"pcolor", colour()},
                    {"sku", sku},
                    {"gstPercent", rate},
                    {"basicPrice", money::jsonAmount(split.basic)},
                    {"gstAmount", money::jsonAmount(split.gst)},
                    {"costPrice", money::jsonAmount(split.cost)},
                    {"purchaseSource", "Vendor"}};
    }

    // A vendor bill of these lines with the totals the app would send (no discount or charges).
    static Json bill(const Json &lines, const std::string &contact = "9811122233")
    {
        // Totals are summed in paise from the lines' own amounts, so the bill agrees with its
        // lines exactly. The dereferences rely on every line amount being readable, which lines
        // built by `line` always are.
        money::Paise basic = 0;
        money::Paise gst = 0;
        money::Paise cost = 0;
        for (const Json &l : lines) {
            basic += *money::amountOf(l["basicPrice"]);
            gst += *money::amountOf(l["gstAmount"]);
            cost += *money::amountOf(l["costPrice"]);
        }
        // Net is the subtotal rounded to whole rupees: divideRounded(cost, 100) gives rupees and
        // *100 turns them back into paise. A subtotal of 159100 stays 159100, so the round-off
        // text shows zero.
        const money::Paise net = money::divideRounded(cost, 100) * 100;
        return Json{{"finalCart", lines},
                    {"finalQty", lines.size()},
                    {"finalBasicPrice", money::jsonAmount(basic)},
                    {"finalGstAmount", money::jsonAmount(gst)},
                    {"finalSubTotal", money::jsonAmount(cost)},
                    {"finalNetAmount", money::jsonAmount(net)},
                    {"finalRoundOff", money::roundOffText(money::rupees(net - cost), 0)},
                    {"gstType", "IGST"},
                    {"memberType", "Vendor"},
                    {"invDate", "2026-12-14"},
                    {"invNumber", "B-77"},
                    {"invDiscount", 0},
                    {"invAddCharges", 0},
                    {"memberContactHelp", contact},
                    {"memberNameHelp", "Sunrise Traders"},
                    {"memberAddress", "4 Station Road"},
                    {"memberCityHelp", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"memberContact", contact},
                    {"memberName", "Sunrise Traders"},
                    {"memberCity", "Pune"},
                    {"transDate", "2026-12-14"}};
    }

    // Id of the live unit with exactly this SKU, or an empty text when there is none. Tests use
    // the empty result to check whether a purchase wrote a unit.
    std::string unitOfSku(const std::string &sku)
    {
        const std::vector<Json> units = find("PurchaseStock", Json{{"sku", sku}, {"status", 1}});
        return units.empty() ? std::string() : units.front()["_id"].get<std::string>();
    }

    // A unit of the demo shop in stock, and one on hold.
    Json unitWithStatus(const std::string &status)
    {
        // Only the first match is used. The demo shop is expected to hold at least one live unit
        // in each status asked for.
        return find("PurchaseStock", Json{{"currentStatus", status}, {"status", 1}}).front();
    }
};

TEST_F(UnitsMoneyTest, NoPathWritesASecondLiveUnitOfAnSku)
{
    // SKUs already taken by a live unit, one in stock and one on hold. Each case below tries to
    // write a second live unit with one of them.
    const std::string inStock = unitWithStatus("inStock")["sku"];
    const std::string held = unitWithStatus("onHold")["sku"];
    // This purchase is setup for the other cases. It gives an invoice id for the add-to-invoice
    // case and a separate unit for the generic update to rename.
    ASSERT_EQ(post("custom/savePurchase", bill(Json::array({line("TEMP-UNIT-1")}))).status, 200);
    const std::string invId = find("PurchaseInvoice", Json{{"invNumber", "B-77"}}).front()["_id"];
    const std::string tempUnit = unitOfSku("TEMP-UNIT-1");

    const struct {
        const char *name;
        std::string path;
        Json body;
        bool put;
    } cases[] = {
        {"purchase of a held unit's SKU", "custom/savePurchase", bill(Json::array({line(held)})), false},
        {"purchase of an SKU in stock, with spaces around", "custom/savePurchase",
         bill(Json::array({line(" " + inStock + " ")})), false},
        {"temporary unit", "custom/saveTempPurchase", Json{{"finalCart", Json::array({line(inStock + "\t")})}}, false},
        {"unit added to an invoice", "custom/modifyPurchase",
         [&] {
             // A unit added to an existing invoice goes through the same line rules. The action
             // type and invoice id pick the add-single branch of modifyPurchase.
             Json body = line(held);
             body["actionType"] = "addSingle";
             body["invId"] = invId;
             return body;
         }(),
         false},
        {"unit edit from the stock screens", "common/updateOne",
         Json{{"useModel", "PurchaseStock"}, {"useUpdateWhere", tempUnit}, {"useData", Json{{"sku", inStock}}}}, true},
        {"generic insert", "common/insertOne",
         Json{{"useModel", "PurchaseStock"},
              {"useData", Json{{"product", modelId()}, {"pcolor", colour()}, {"sku", held}}}},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot covers every unit-related model, so a refused write that still created a
        // member, invoice or ledger record would show here.
        const std::string before = snapshot(unitModels);
        const HttpResult result = c.put ? put(c.path, c.body) : post(c.path, c.body);
        EXPECT_EQ(result.status, 409) << result.body;
        // The refusal must name the SKU, not merely fail with a 409.
        EXPECT_NE(result.message().find("SKU"), std::string::npos) << result.body;
        EXPECT_EQ(snapshot(unitModels), before);
    }
}

TEST_F(UnitsMoneyTest, ReturningAHoldWhoseSkuWasBoughtAgainIsRefusedByTheStore)
{
    // A twin written behind the endpoints' backs (as an older server let happen) stops the hold's unit from coming
    // back: the store itself refuses a second live unit of an SKU.
    const Json unit = unitWithStatus("inStock");
    const std::string sku = unit["sku"];
    // The twin copies the stored in-stock unit under a new fixed id, so the two records share an
    // SKU.
    Json twin = stored("PurchaseStock", unit["_id"]);
    twin["_id"] = "00000000aaaaaaaaaaaaaaaa";
    // It is written live (status 1) but marked sold out. The store lets a sold-out twin of a live
    // SKU exist, so this first put must succeed.
    twin["status"] = 1;
    twin["currentStatus"] = "soldOut";
    m_server.withRepo(demo::tenantName, [&](Repository &repo) { repo.put("PurchaseStock", twin); });
    twin["currentStatus"] = "inStock";
    // Turning the twin back to in stock would make two live units of one SKU. The repository
    // itself must throw a 409 naming the SKU, with no endpoint involved.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        try {
            repo.put("PurchaseStock", twin);
            ADD_FAILURE() << "a second live unit of " << sku << " was written";
        } catch (const ApiError &error) {
            EXPECT_EQ(error.status(), 409);
            EXPECT_NE(std::string(error.what()).find(sku), std::string::npos) << error.what();
        }
    });
    // The refused put must leave the twin exactly as it was before, still sold out.
    EXPECT_EQ(stored("PurchaseStock", "00000000aaaaaaaaaaaaaaaa")["currentStatus"], "soldOut");
}

TEST_F(UnitsMoneyTest, SkusAreTrimmedAndMalformedOnesRefused)
{
    // The SKU is padded on both sides and must be kept without the spaces, so the lookup by the
    // bare SKU finds it.
    ASSERT_EQ(post("custom/savePurchase", bill(Json::array({line("  354199900023757 ")}))).status, 200);
    EXPECT_FALSE(unitOfSku("354199900023757").empty());
    const struct {
        const char *name;
        std::string sku;
    } cases[] = {{"blank", "   "},
                 {"control character", std::string("3541\x01") + "23"},
                 {"longer than 64", std::string(65, '7')},
                 {"very long", std::string(10000, '8')}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = post("custom/savePurchase", bill(Json::array({line(c.sku)}), "9811122244"));
        // Only the first 300 characters of the body are printed, since the very long SKU may be
        // echoed back.
        EXPECT_EQ(result.status, 400) << result.body.substr(0, 300);
    }
    // Exactly 64 characters is the accepted limit. With the 65-character case above, this pins the
    // bound at both sides.
    EXPECT_EQ(post("custom/savePurchase", bill(Json::array({line(std::string(64, '9'))}), "9811122244")).status, 200);
}

TEST_F(UnitsMoneyTest, PurchaseLinesAndTotalsAddUpInPaise)
{
    // 1001 at 18 %: 848.31 + 152.69, never 848.30 + 152.69.
    const HttpResult saved =
        post("custom/savePurchase", bill(Json::array({line("ADD-UP-1"), line("ADD-UP-2", 59000)})));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const Json unit = stored("PurchaseStock", unitOfSku("ADD-UP-1"));
    // Stored amounts are compared as JSON numbers in rupees. The unit keeps the split exactly as
    // the line sent it.
    EXPECT_EQ(unit["basicPrice"], 848.31);
    EXPECT_EQ(unit["gstAmount"], 152.69);
    EXPECT_EQ(unit["costPrice"], 1001);
    const Json invoice = stored("PurchaseInvoice", saved.json["data"]["_id"]);
    // 848.31 + 500 = 1348.31 and 152.69 + 90 = 242.69, for a subtotal of 1591. That is already a
    // whole rupee, so net equals the subtotal.
    EXPECT_EQ(invoice["finalBasicPrice"], 1348.31);
    EXPECT_EQ(invoice["finalGstAmount"], 242.69);
    EXPECT_EQ(invoice["finalSubTotal"], 1591);
    EXPECT_EQ(invoice["finalNetAmount"], 1591);

    // Saving the header as it is changes nothing at all.
    const std::string before = snapshot(unitModels);
    // The same invoice date, number, discount and charges the bill was saved with. An edit that
    // recomputes and rewrites the totals or the units would still change some stored field, and
    // the snapshot would catch it.
    const HttpResult same = post("custom/modifyPurchase", Json{{"actionType", "editInvoice"},
                                                               {"invId", invoice["_id"]},
                                                               {"invDate", "2026-12-14"},
                                                               {"invNumber", "B-77"},
                                                               {"invDiscount", 0},
                                                               {"invAddCharges", 0}});
    EXPECT_EQ(same.status, 200) << same.body;
    EXPECT_EQ(snapshot(unitModels), before);
}

TEST_F(UnitsMoneyTest, PurchasesThatDoNotAddUpOrBreakABoundAreRefused)
{
    // Builders for a bill that is correct except for one change, made either to its single line or
    // to the whole body. Each case then tests exactly one rule.
    const auto withLine = [&](const std::function<void(Json &)> &change) {
        Json l = line("BAD-1");
        change(l);
        return bill(Json::array({l}));
    };
    const auto withBody = [&](const std::function<void(Json &)> &change) {
        Json body = bill(Json::array({line("BAD-1")}));
        change(body);
        return body;
    };
    const struct {
        const char *name;
        Json body;
        const char *words;
    } cases[] = {
        {"basic + GST is not the cost", withLine([](Json &l) { l["basicPrice"] = 848.30; }), "is not the cost"},
        {"GST rate 18.5", withLine([](Json &l) { l["gstPercent"] = 18.5; }), "GST rate"},
        {"GST rate -18", withLine([](Json &l) { l["gstPercent"] = -18; }), "GST rate"},
        {"GST rate 1000", withLine([](Json &l) { l["gstPercent"] = 1000; }), "GST rate"},
        {"GST not of the rate", withLine([](Json &l) { l["gstPercent"] = 12; }), "is not 12 %"},
        {"negative price", withLine([](Json &l) {
             // -848.31 + 152.69 = -695.62, so this line does add up. The refusal has to come from
             // the sign bound on prices.
             l["basicPrice"] = -848.31;
             l["costPrice"] = -695.62;
         }),
         "0 or more"},
        {"price of 9e13", withLine([](Json &l) { l["costPrice"] = 9.0e13; }), "at most"},
        {"price of 1e300", withLine([](Json &l) { l["costPrice"] = 1e300; }), "at most"},
        {"price \".\"", withLine([](Json &l) { l["costPrice"] = "."; }), "Value must be numeric."},
        {"colour from another list", withLine([&](Json &l) {
             // The id is a real value, but from the brand list, so it must be refused as a colour.
             l["pcolor"] = find("SingleValue", Json{{"valueType", "brand"}}).front()["_id"];
         }),
         "pcolor"},
        {"subtotal 5", withBody([](Json &b) { b["finalSubTotal"] = 5; }), "finalSubTotal"},
        {"net 1", withBody([](Json &b) { b["finalNetAmount"] = 1; }), "finalNetAmount"},
        {"net -5000", withBody([](Json &b) { b["finalNetAmount"] = -5000; }), "finalNetAmount"},
        {"true value -500", withLine([](Json &l) { l["trueValue"] = -500; }), "trueValue"},
        {"true value 200", withLine([](Json &l) { l["trueValue"] = 200; }), "trueValue"},
        {"charges \"abc\"", withBody([](Json &b) { b["invAddCharges"] = "abc"; }), "Value must be numeric."},
        {"discount above the subtotal", withBody([](Json &b) { b["invDiscount"] = 5000; }), "subtotal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot(unitModels);
        const HttpResult result = post("custom/savePurchase", c.body);
        EXPECT_EQ(result.status, 400) << result.body;
        // Each case must name its own fault, so one refusal cannot pass for another.
        EXPECT_NE(result.message().find(c.words), std::string::npos) << result.body;
        EXPECT_EQ(snapshot(unitModels), before);
    }
}

TEST_F(UnitsMoneyTest, SaleAndOtherSaleLinesThatDoNotAddUpAreRefused)
{
    const std::string unitId = unitWithStatus("inStock")["_id"];
    // A one-line sale of the in-stock unit in which the caller sets the line amounts and the body
    // totals to the same values, so only the numbers under test are wrong.
    const auto sale = [&](double basic, double gst, double discount, double selling) {
        return Json{{"billType", "soldOut"},
                    {"finalCart", Json::array({Json{{"productId", unitId},
                                                    {"saleBasicPrice", basic},
                                                    {"saleGstAmount", gst},
                                                    {"saleDiscount", discount},
                                                    {"sellingPrice", selling},
                                                    {"currentStatus", "soldOut"},
                                                    {"hideSku", false}}})},
                    {"finalQty", 1},
                    {"finalBasicPrice", basic},
                    {"finalGstAmount", gst},
                    {"finalSubTotal", selling},
                    {"invDiscount", discount},
                    {"finalNetAmount", selling},
                    {"finalRoundOff", "0.0"},
                    {"gstType", "SGST"},
                    {"invDate", "2026-12-14"},
                    {"isGstBilling", false},
                    {"memberType", "Customer"},
                    {"memberContact", "9822200011"},
                    {"memberName", "Kavya Iyer"},
                    {"memberCity", "Pune"},
                    {"memberState", "Maharashtra"}};
    };
    // A sale of an item that is not a stocked unit, at a fixed 18 % rate. The caller sets basic,
    // GST, discount and selling price.
    const auto otherSale = [](double basic, double gst, double discount, double selling) {
        return Json{{"stock", Json::array({Json{{"otherProduct", "Charger"},
                                                {"otherDescription", "Fast"},
                                                {"otherHsnCode", "8504"},
                                                {"otherSku", "CHG-9"},
                                                {"gstPercent", 18},
                                                {"saleBasicPrice", basic},
                                                {"saleGstAmount", gst},
                                                {"saleDiscount", discount},
                                                {"sellingPrice", selling},
                                                {"currentStatus", "soldOut"}}})},
                    {"finalQty", 1},
                    {"gstType", "SGST"},
                    {"memberType", "Customer"},
                    {"invNumberDisplay", "OS-9"},
                    {"invDate", "2026-12-14"},
                    {"isGstBilling", false},
                    {"memberContact", "9000011111"},
                    {"memberName", "Asha Rao"},
                    {"memberCity", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"transDate", "2026-12-14"}};
    };
    const struct {
        const char *name;
        std::string path;
        Json body;
    } cases[] = {
        {"sale: negative selling price", "custom/saveSale", sale(-847.46, -152.54, 0, -1000)},
        {"sale: lines that do not add up", "custom/saveSale", sale(847.46, 152.54, 0, 5)},
        {"sale: 9e13", "custom/saveSale", sale(9.0e13, 0, 0, 9.0e13)},
        {"other sale: 1000 + 180 - 100 sold at 5", "custom/saveOtherSale", otherSale(1000, 180, 100, 5)},
        {"other sale: GST not 18 %", "custom/saveOtherSale", otherSale(1000, 100, 0, 1100)},
        {"other sale: 9e13", "custom/saveOtherSale", otherSale(9.0e13, 0, 0, 9.0e13)},
    };
    // Other sales write to their own model, so this list adds it and drops the purchase invoice.
    const std::vector<std::string> models = {"PurchaseStock", "SaleInvoice", "OtherSale", "MemberInfo",
                                             "MemberTransaction"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot(models);
        const HttpResult result = post(c.path, c.body);
        EXPECT_EQ(result.status, 400) << result.body;
        EXPECT_EQ(snapshot(models), before);
    }
    // The valid counterpart of the refused cases. It shows that the refusals came from the amounts
    // and not from the rest of the body.
    EXPECT_EQ(post("custom/saveOtherSale", otherSale(1000, 180, 100, 1080)).status, 200);
}

// Given one odd amount, when it is written through each path that takes money (the generic writes of a unit, a
// model and a ledger entry; the sale, purchase, pre-owned and other-sale endpoints), then every path judges it alike:
// refused with the same words and nothing kept, or taken and kept as a JSON number in whole paise.
TEST_F(UnitsMoneyTest, EveryPathTakesMoneyByTheOneAmountRule)
{
    const Json unit = unitWithStatus("inStock");
    const std::string model = modelId();
    const std::string customer =
        find("MemberInfo", Json{{"memberType", "Customer"}, {"status", 1}}).front()["_id"].get<std::string>();
    // A purchase made here so the invoice-discount path has an invoice of its own to edit.
    const HttpResult bought = post("custom/savePurchase", bill(Json::array({line("AMOUNT-1")})));
    ASSERT_EQ(bought.status, 200) << bought.body;
    const std::string invoiceId = bought.json["data"]["_id"];
    const Json preOwnedType = find("ProductType", Json{{"useInPreOwned", true}, {"status", 1}}).front();
    const Json brand = find("SingleValue", Json{{"valueType", "brand"}, {"status", 1}}).front();
    // Counter that gives each pre-owned purchase a fresh SKU, so a taken amount is never refused
    // as a duplicate SKU.
    int sticker = 0;

    const auto updated = [&](const std::string &modelName, const std::string &id, const char *key, const Json &v) {
        return put("common/updateOne",
                   Json{{"useModel", modelName}, {"useUpdateWhere", id}, {"useData", Json{{key, v}}}});
    };
    // A sale of one 18 % line of 1001 whose `key` (of the line, or of the body) is the amount.
    const auto sale = [&](bool ofLine, const char *key, const Json &v) {
        // The in-stock 18 % unit is looked up on every call, so each sale uses a unit that is
        // currently in stock.
        const Json unit18 =
            find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"gstPercent", 18}, {"status", 1}}).front();
        Json cartLine{{"productId", unit18["_id"]}, {"saleBasicPrice", 848.31}, {"saleGstAmount", 152.69},
                      {"saleDiscount", 0},          {"sellingPrice", 1001},     {"currentStatus", "soldOut"}};
        Json body{{"billType", "soldOut"},      {"finalQty", 1},
                  {"finalBasicPrice", 848.31},  {"finalGstAmount", 152.69},
                  {"finalSubTotal", 1001},      {"invDiscount", 0},
                  {"finalNetAmount", 1001},     {"finalRoundOff", "0.0"},
                  {"gstType", "SGST"},          {"invDate", "2026-12-14"},
                  {"memberType", "Customer"},   {"memberContact", "9822200031"},
                  {"memberName", "Kavya Iyer"}, {"memberCity", "Pune"}};
        (ofLine ? cartLine : body)[key] = v;
        body["finalCart"] = Json::array({cartLine});
        return post("custom/saveSale", body);
    };
    struct Path {
        const char *name;
        const char *key; // the key the refusal names
        std::function<HttpResult(const Json &)> write;
        // The sale paths have no reader here, since a changed line amount or total no longer adds
        // up and cannot be taken as a lone value.
        std::function<Json(const HttpResult &)> kept; // the amount stored; none where a taken amount must add up
    };
    // Each path pairs the key its refusal must name with a write of the amount and, where it can
    // be taken alone, a reader of what was stored.
    const Path paths[] = {
        {"a unit's selling price, generic update", "sellingPrice",
         [&](const Json &v) { return updated("PurchaseStock", unit["_id"], "sellingPrice", v); },
         [&](const HttpResult &) { return stored("PurchaseStock", unit["_id"])["sellingPrice"]; }},
        {"a model's selling price, generic update", "sellingPrice",
         [&](const Json &v) { return updated("ProductModel", model, "sellingPrice", v); },
         [&](const HttpResult &) { return stored("ProductModel", model)["sellingPrice"]; }},
        {"a ledger page entry, generic insert", "transAmount",
         [&](const Json &v) {
             return post("common/insertOne", Json{{"useModel", "MemberTransaction"},
                                                  {"useData", Json{{"memberId", customer},
                                                                   {"transDate", "2026-12-14"},
                                                                   {"transAmount", v},
                                                                   {"transType", "Debit"},
                                                                   {"transSource", "profile"}}}});
         },
         [&](const HttpResult &r) { return stored("MemberTransaction", r.json["data"]["_id"])["transAmount"]; }},
        {"a pre-owned unit's cost, saveSecondPurchase", "costPrice",
         [&](const Json &v) {
             return post("custom/saveSecondPurchase", Json{{"purchaseDate", "2026-12-14"},
                                                           {"productType", preOwnedType["_id"]},
                                                           {"brand", brand["_id"]},
                                                           {"modelName", "Orbit A30"},
                                                           {"sku", "AMOUNT-PO-" + std::to_string(++sticker)},
                                                           {"costPrice", v},
                                                           {"validWarranty", false},
                                                           {"warrantyDate", "2026-12-14"},
                                                           {"memberContact", "9811100056"},
                                                           {"memberName", "Ravi Menon"},
                                                           {"memberCity", "Pune"}});
         },
         [&](const HttpResult &r) { return stored("SecondStock", r.json["data"]["_id"])["costPrice"]; }},
        {"a purchase invoice's discount, modifyPurchase", "invDiscount",
         [&](const Json &v) {
             return post("custom/modifyPurchase", Json{{"actionType", "editInvoice"},
                                                       {"invId", invoiceId},
                                                       {"invDate", "2026-12-14"},
                                                       {"invNumber", "B-77"},
                                                       {"invDiscount", v},
                                                       {"invAddCharges", 0}});
         },
         [&](const HttpResult &) { return stored("PurchaseInvoice", invoiceId)["invDiscount"]; }},
        {"a sale line's price, saveSale", "sellingPrice", [&](const Json &v) { return sale(true, "sellingPrice", v); },
         nullptr},
        {"a sale's subtotal, saveSale", "finalSubTotal", [&](const Json &v) { return sale(false, "finalSubTotal", v); },
         nullptr},
        {"a sale's round-off, saveSale", "finalRoundOff",
         [&](const Json &v) { return sale(false, "finalRoundOff", v); }, nullptr},
    };
    const struct {
        Json amount;
        const char *words; // of the refusal; none: taken
        Json kept;
    } amounts[] = {
        {-3, "", {}},
        {1e308, "", {}},
        {"1e308", "Value must be numeric.", {}},
        {"NaN", "Value must be numeric.", {}},
        {" 250 ", "Value must be numeric.", {}},
        {true, "Value must be numeric.", {}},
        {nullptr, "", {}}, // "Value must be numeric.", or "is required" where the key must be there
        {"250.5", nullptr, 250.5},
        {"+7", nullptr, 7},
        {0.001, nullptr, 0},
        {"12.345", nullptr, 12.35},
    };
    const std::vector<std::string> models = {"PurchaseStock",   "ProductModel", "MemberTransaction", "SecondStock",
                                             "PurchaseInvoice", "SaleInvoice",  "MemberInfo"};
    // The refusals first: none of them keeps anything, so one look at the records after each path's tells.
    const std::string before = snapshot(models);
    // Within each path only the refused amounts are sent, and the records are compared once after
    // them all. No refused amount may keep anything.
    for (const Path &path : paths) {
        for (const auto &a : amounts) {
            // A null words pointer marks an amount that must be taken, so it is skipped in this
            // refusal loop.
            if (!a.words)
                continue;
            SCOPED_TRACE(std::string(path.name) + " given " + a.amount.dump());
            const HttpResult refused = path.write(a.amount);
            EXPECT_EQ(refused.status, 400) << refused.body;
            EXPECT_NE(refused.message().find(path.key), std::string::npos) << refused.body;
            // Both the key and the amount's own words must appear, so the refusal cannot be a
            // generic one.
            EXPECT_NE(refused.message().find(a.words), std::string::npos) << refused.body;
        }
        EXPECT_EQ(snapshot(models), before) << path.name;
    }
    for (const Path &path : paths) {
        for (const auto &a : amounts) {
            // Taken amounts are written only through paths that can store a lone value. The sale
            // paths are left out.
            if (a.words || !path.kept)
                continue;
            SCOPED_TRACE(std::string(path.name) + " given " + a.amount.dump());
            const HttpResult taken = path.write(a.amount);
            ASSERT_EQ(taken.status, 200) << taken.body;
            const Json kept = path.kept(taken);
            // Stored amounts must be JSON numbers even when sent as text. Both sides go through
            // amountOf, so 250.5 and 250.50 compare as the same paise.
            EXPECT_TRUE(kept.is_number()) << kept.dump();
            EXPECT_EQ(money::amountOf(kept), money::amountOf(a.kept));
        }
    }
}

TEST_F(UnitsMoneyTest, UnitsCarryTheirPartiesForTheListSearches)
{
    // The bill's contact is set apart from the default so the unit's purchase contact can be
    // checked to come from this bill.
    ASSERT_EQ(post("custom/savePurchase", bill(Json::array({line("PARTY-1")}), "9811100077")).status, 200);
    const std::string unitId = unitOfSku("PARTY-1");
    Json unit = stored("PurchaseStock", unitId);
    EXPECT_EQ(unit["purchaseContact"], "9811100077");
    EXPECT_EQ(unit["purchaseName"], "Sunrise Traders");
    // An unsold unit carries an empty sale contact, not a missing one, so the list search can
    // match against every field.
    EXPECT_EQ(unit["saleContact"], "");

    // The SKU search of the stock list, as the app sends it.
    const auto search = [&](const std::string &text) {
        // A case-insensitive regex over the SKU and the four party fields. The unit must be found
        // through the supplier's name in lower case.
        const Json regex{{"$regex", text}, {"$options", "i"}};
        const HttpResult result =
            post("common/getAll",
                 Json{{"useModel", "PurchaseStock"},
                      {"useMessage", "Stock Info"},
                      {"useWhere", Json{{"$and", Json::array({Json{{"$or", Json::array({
                                                                               Json{{"sku", regex}},
                                                                               Json{{"purchaseContact", regex}},
                                                                               Json{{"saleContact", regex}},
                                                                               Json{{"purchaseName", regex}},
                                                                               Json{{"saleName", regex}},
                                                                           })}},
                                                              Json{{"status", 1}}})}}},
                      {"useLimit", 200},
                      {"usePage", 1}});
        EXPECT_EQ(result.status, 200) << result.body.substr(0, 300);
        std::vector<std::string> ids;
        for (const Json &doc : result.json["data"]["docs"])
            ids.push_back(doc["_id"]);
        return ids;
    };
    const std::vector<std::string> bySupplier = search("sunrise");
    EXPECT_NE(std::find(bySupplier.begin(), bySupplier.end(), unitId), bySupplier.end());

    // Sold: the buyer is found; the sale undone: the buyer is gone again.
    const HttpResult sold = post("custom/saveSale", Json{{"billType", "soldOut"},
                                                         {"finalCart", Json::array({Json{{"productId", unitId},
                                                                                         {"saleBasicPrice", 848.31},
                                                                                         {"saleGstAmount", 152.69},
                                                                                         {"saleDiscount", 0},
                                                                                         {"sellingPrice", 1001},
                                                                                         {"currentStatus", "soldOut"},
                                                                                         {"hideSku", false}}})},
                                                         {"finalQty", 1},
                                                         {"finalBasicPrice", 848.31},
                                                         {"finalGstAmount", 152.69},
                                                         {"finalSubTotal", 1001},
                                                         {"invDiscount", 0},
                                                         {"finalNetAmount", 1001},
                                                         {"finalRoundOff", "0.0"},
                                                         {"gstType", "SGST"},
                                                         {"invDate", "2026-12-14"},
                                                         {"isGstBilling", false},
                                                         {"memberType", "Customer"},
                                                         {"memberContact", "9822200011"},
                                                         {"memberName", "Kavya Iyer"},
                                                         {"memberCity", "Pune"},
                                                         {"memberState", "Maharashtra"}});
    // A sale fills in the unit's sale contact and name from the sale's member, so a search for the
    // buyer finds the unit.
    ASSERT_EQ(sold.status, 200) << sold.body;
    unit = stored("PurchaseStock", unitId);
    EXPECT_EQ(unit["saleContact"], "9822200011");
    EXPECT_EQ(unit["saleName"], "Kavya Iyer");
    const std::vector<std::string> found = search("kavya");
    EXPECT_NE(std::find(found.begin(), found.end(), unitId), found.end());
    // Cancelling the invoice with this unit returns it, and its sale fields must go back to empty
    // texts.
    ASSERT_EQ(
        post("custom/cancelInvoice", Json{{"invId", sold.json["data"]["_id"]}, {"stockIds", Json::array({unitId})}})
            .status,
        200);
    unit = stored("PurchaseStock", unitId);
    EXPECT_EQ(unit["saleContact"], "");
    EXPECT_EQ(unit["saleName"], "");
}

TEST_F(UnitsMoneyTest, PreOwnedUnitsAreFoundByTheirSellerAndBuyer)
{
    const Json type = find("ProductType", Json{{"useInPreOwned", true}, {"status", 1}}).front();
    const Json brand = find("SingleValue", Json{{"valueType", "brand"}, {"status", 1}}).front();
    const HttpResult bought = post("custom/saveSecondPurchase", Json{{"purchaseDate", "2026-12-14"},
                                                                     {"productType", type["_id"]},
                                                                     {"brand", brand["_id"]},
                                                                     {"modelName", "Orbit A30"},
                                                                     {"sku", "354000999888777"},
                                                                     {"costPrice", 6500},
                                                                     {"validWarranty", false},
                                                                     {"warrantyDate", "2026-12-14"},
                                                                     {"memberContact", "9811100055"},
                                                                     {"memberName", "Ravi Menon"},
                                                                     {"memberCity", "Pune"}});
    ASSERT_EQ(bought.status, 200) << bought.body;
    const std::string id = bought.json["data"]["_id"];
    // The search of the pre-owned lists, as the app sends it.
    const auto search = [&](const std::string &text) {
        const Json regex{{"$regex", text}, {"$options", "i"}};
        Json any = Json::array();
        for (const char *key :
             {"invNumberDisplay", "modelName", "sku", "purchaseContact", "saleContact", "purchaseName", "saleName"})
            any.push_back(Json{{key, regex}});
        std::vector<std::string> ids;
        for (const Json &doc :
             find("SecondStock", Json{{"$and", Json::array({Json{{"$or", any}}, Json{{"status", 1}}})}}))
            ids.push_back(doc["_id"]);
        return ids;
    };
    // A search must find the unit through part of the seller's name or through the seller's
    // contact, and must find only this unit.
    EXPECT_EQ(search("ravi m"), std::vector<std::string>{id});
    EXPECT_EQ(search("9811100055"), std::vector<std::string>{id});

    const HttpResult sold = post("custom/saveSecondSale", Json{{"selectedModel", id},
                                                               {"currentStatus", "soldOut"},
                                                               {"isEditing", false},
                                                               {"sellingPrice", 7000},
                                                               {"saleRemarks", ""},
                                                               {"saleDate", "2026-12-14"},
                                                               {"memberContact", "9811100066"},
                                                               {"memberName", "Meera Shah"},
                                                               {"memberCity", "Pune"}});
    ASSERT_EQ(sold.status, 200) << sold.body;
    // After the sale the unit is also found by its buyer, whose contact is stored on the unit.
    EXPECT_EQ(search("meera"), std::vector<std::string>{id});
    EXPECT_EQ(stored("SecondStock", id)["saleContact"], "9811100066");
}

TEST_F(UnitsMoneyTest, UnitsOfAnOlderFolderGetTheirPartiesAndLoseStaleUploadMarksAtStart)
{
    // A sold demo unit written as an older server wrote it: no parties, an SKU with a space after it, its sale
    // marked uploaded; and a unit in stock still marked as that server left one whose sale it undid.
    const Json invoice = find("SaleInvoice", Json{{"status", 1}}).front();
    // The invoice's stock entry and member may be stored either as an object with an _id or as a
    // bare id, so both shapes are read.
    const std::string unitId = invoice["stock"][0].is_object() ? invoice["stock"][0]["_id"].get<std::string>()
                                                               : invoice["stock"][0].get<std::string>();
    const Json member =
        stored("MemberInfo", invoice["memberId"].is_object() ? invoice["memberId"]["_id"].get<std::string>()
                                                             : invoice["memberId"].get<std::string>());
    Json old = stored("PurchaseStock", unitId);
    // The party fields are removed and a space is added after the SKU, so the backfill has
    // everything to restore.
    for (const char *key : {"purchaseContact", "purchaseName", "saleContact", "saleName"})
        old.erase(key);
    const std::string sku = old["sku"];
    old["sku"] = sku + " ";
    old["isUploaded"] = true;
    Json returned = find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}}).front();
    returned = stored("PurchaseStock", returned["_id"]);
    returned["isUploaded"] = true;
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        // These writes go straight to the store, without the repository's put. That lets the
        // padded SKU and the missing parties in, as the backfill would meet them.
        repo.store().putDocument(repo.tenant(), "PurchaseStock", old);
        repo.store().putDocument(repo.tenant(), "PurchaseStock", returned);
    });
    m_server.withRepo(demo::tenantName,
                      [&](Repository &repo) { unit_parties::backfill(repo.store(), repo.nowMillis()); });
    const Json filled = stored("PurchaseStock", unitId);
    EXPECT_EQ(filled["sku"], sku);
    // The sale parties come back from the member of the invoice that sold the unit.
    EXPECT_EQ(filled["saleContact"], member["memberContact"]);
    EXPECT_EQ(filled["saleName"], member["memberName"]);
    EXPECT_NE(filled["purchaseContact"], "");
    // The sold unit keeps its uploaded mark, while the unit in stock has its mark cleared.
    EXPECT_EQ(filled["isUploaded"], true);
    EXPECT_EQ(stored("PurchaseStock", returned["_id"])["isUploaded"], false);
}

TEST(ShopDay, RecordsAreDatedWithTheShopsDayAndIdsWithTheirSecond)
{
    // 20:00 UTC on the 14th is 01:30 on the 15th in India.
    const std::int64_t now = *date_time::parseMillis("2026-12-14T20:00:00Z");
    // The server's clock is pinned to `now` and its shop offset is set to 330 minutes, so both the
    // id and the date follow from that one instant.
    TestServer server(/*demo=*/true, [now] { return now; },
                      [](ServerConfig &config) { config.shopOffsetMinutes = 5 * 60 + 30; });
    const std::string token = server.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    Json model;
    std::string colour;
    server.withRepo(demo::tenantName, [&](Repository &repo) {
        // The first live model and colour are read straight from the repository, since this server
        // is outside the fixture's helpers.
        for (const Json &doc : repo.stored("ProductModel"))
            if (isLive(doc) && model.is_null())
                model = doc;
        for (const Json &doc : repo.stored("SingleValue"))
            if (isLive(doc) && storedText(doc, "valueType") == "color" && colour.empty())
                colour = storedText(doc, "_id");
    });
    const HttpResult saved = server.post("custom/saveTempPurchase",
                                         Json{{"finalCart", Json::array({Json{{"product", model["_id"]},
                                                                              {"pcolor", colour},
                                                                              {"sku", "NIGHT-1"},
                                                                              {"gstPercent", 18},
                                                                              {"basicPrice", 500},
                                                                              {"gstAmount", 90},
                                                                              {"costPrice", 590}}})}},
                                         token);
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string id = saved.json["data"]["ids"][0];
    ASSERT_EQ(id.size(), 24u);
    // The first 8 hex characters of the 24-character id hold the creation second, which must equal
    // the pinned clock in seconds.
    EXPECT_EQ(std::stoll(id.substr(0, 8), nullptr, 16), now / 1000);
    server.withRepo(demo::tenantName, [&](Repository &repo) {
        const Json *unit = repo.storedById("PurchaseStock", id);
        ASSERT_TRUE(unit);
        // The purchase date is midnight of the shop's local day, not the UTC day of the same
        // instant.
        EXPECT_EQ(storedText(*unit, "purchaseDate"), "2026-12-15T00:00:00.000");
    });
    // Offsets are read as signed hours and minutes: "+05:30" is 330 and "-04:00" is -240. "+15:00"
    // and any non-offset text are refused.
    EXPECT_EQ(date_time::parseOffset("+05:30"), 330);
    EXPECT_EQ(date_time::parseOffset("-04:00"), -240);
    EXPECT_EQ(date_time::parseOffset("+15:00"), std::nullopt);
    EXPECT_EQ(date_time::parseOffset("India"), std::nullopt);
}

} // namespace
} // namespace localserver::testing

// Given a purchase invoice saved over HTTP in the demo shop, when a unit is taken off, the header edited or a unit
// added ("custom/modifyPurchase"), then the invoice, its units' true values, the vendor's ledger entry and the
// exchange entries follow, every record still reads in the app's strict reader, and a refused change (bad amounts,
// a unit that has left stock, an SKU already in stock, a missing right) leaves everything as it was.
#include "record_shapes.h"
#include "testlib/test_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// The models snapshot() reads. A change to any stored document of these models gives a different
// snapshot string.
const std::vector<std::string> changedModels = {"PurchaseStock", "PurchaseInvoice", "MemberTransaction", "Barter"};

// Fixture that signs in the demo user, keeps one active product model and its first colour, and
// builds the bodies for savePurchase and modifyPurchase.
class PurchaseChangesTest : public ::testing::Test {
protected:
    PurchaseChangesTest()
        : m_server(true)
    {
        // Every post from this fixture carries this token. limitedToken issues other tokens for
        // staff with fewer rights.
        m_token = m_server.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
        m_model = find("ProductModel", Json{{"status", 1}}).front();
        const Json &colours = m_model["pcolors"];
        // pcolors may hold objects with an _id or plain strings, and the first colour is taken in
        // either form. An empty list falls back to the text "colour".
        m_colour = colours.empty()          ? "colour"
                   : colours[0].is_object() ? colours[0]["_id"].get<std::string>()
                                            : colours[0].get<std::string>();
    }

    HttpResult post(const std::string &path, const Json &body) { return m_server.post(path, body, m_token); }

    std::vector<Json> find(const std::string &model, const Json &where)
    {
        // Records come through the HTTP list endpoint, so they read as the API returns them. A
        // reply other than 200 fails the test and shows the first 200 characters of the body.
        const HttpResult result = post("common/getAll", Json{{"useModel", model}, {"useWhere", where}});
        EXPECT_EQ(result.status, 200) << result.body.substr(0, 200);
        std::vector<Json> docs;
        for (const Json &doc : result.json["data"]["docs"])
            docs.push_back(doc);
        return docs;
    }

    Json invoice(const std::string &id)
    {
        const std::vector<Json> found = find("PurchaseInvoice", Json{{"_id", id}});
        // An empty Json stands for "no invoice with this _id".
        return found.empty() ? Json() : found.front();
    }

    // Dumps the stored documents of changedModels straight from the repository, one per line, so
    // two snapshots are equal only if nothing in those models changed between them.
    std::string snapshot()
    {
        std::string out;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            for (const std::string &model : changedModels) {
                for (const Json &doc : repo.stored(model))
                    out += doc.dump() + "\n";
            }
        });
        return out;
    }

    // One cart line of the fixture's model. trueValue starts equal to the cost, as it is before
    // any discount or charges are shared out.
    Json line(const std::string &sku, double basic, double gst, double cost)
    {
        return Json{{"product", m_model["_id"]}, {"pcolor", m_colour}, {"sku", sku},        {"gstPercent", 18},
                    {"basicPrice", basic},       {"gstAmount", gst},   {"costPrice", cost}, {"trueValue", cost}};
    }

    // A bill of two units costing 1000 and 590, discount 40.5 and charges 25: net 1575 (+0.5).
    std::string saveBill(const std::string &memberType, const std::string &firstSku, const std::string &secondSku)
    {
        // 847.46 + 500 = 1347.46 basic and 152.54 + 90 = 242.54 GST make the subtotal 1590. Then
        // 1590 + 25 - 40.5 = 1574.5, which rounds to 1575 with a round-off of +0.5.
        const Json body{
            {"skipMiddleWare", true},
            {"finalCart", Json::array({line(firstSku, 847.46, 152.54, 1000.0), line(secondSku, 500.0, 90.0, 590.0)})},
            {"finalQty", 2},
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
            {"memberContact", "9811122233"},
            {"memberName", "Metro Distributors"},
            {"memberCity", "Ludhiana"},
            {"memberState", "Punjab"},
            {"transDate", "2026-12-14"},
            {"barterDate", "2026-12-14"}};
        const HttpResult saved = post("custom/savePurchase", body);
        EXPECT_EQ(saved.status, 200) << saved.body;
        return saved.json["data"]["_id"];
    }

    static Json edit(const std::string &invId, const Json &discount, const Json &charges,
                     const std::string &number = "INV/0042-A")
    {
        // Discount and charges are Json, so cases can send them as text or as negative numbers.
        // The number defaults to a new one, so a successful edit is visible on the invoice.
        return Json{{"actionType", "editInvoice"}, {"invId", invId},          {"stockId", ""},
                    {"skipMiddleWare", true},      {"invDate", "2026-12-10"}, {"invNumber", number},
                    {"invDiscount", discount},     {"invAddCharges", charges}};
    }

    static Json addSingle(const std::string &invId, const Json &unit, const std::string &source)
    {
        // Copies every key of the line except trueValue, then sets purchaseSource from the
        // argument. The test can then send a source that differs from the invoice's own.
        Json body{{"actionType", "addSingle"}};
        for (const auto &[key, value] : unit.items()) {
            if (key != "trueValue")
                body[key] = value;
        }
        body["purchaseSource"] = source;
        body["invId"] = invId;
        body["stockId"] = "";
        body["skipMiddleWare"] = true;
        return body;
    }

    static void expectReadable(const Json &doc)
    {
        std::vector<std::string> faults;
        // shapes::check collects every mismatch with the PurchaseInvoice shape into faults. The
        // failure message gives the count and the first fault.
        shapes::check(doc, shapes::purchaseInvoice, "PurchaseInvoice", true, {}, faults);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << (faults.empty() ? "" : faults.front());
    }

    // A staff member signed in on a level with these activity controls.
    std::string limitedToken(const Json &controls, const std::string &contact)
    {
        // Inserts an access level with the given controls and a staff member on it directly in the
        // repository, then signs in as that staff member. The contact also names the level, so
        // calls with different contacts give distinct levels.
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            const Json level =
                repo.insert("AccessLevel", Json{{"accessName", "limited " + contact}, {"activityControls", controls}});
            repo.insert("AdminStaff", Json{{"staffName", "Limited"},
                                           {"staffContact", contact},
                                           {"staffPassword", "limited-secret"},
                                           {"accessLevel", level["_id"]}});
        });
        return m_server.signIn(demo::countryCode, demo::masterContact, contact, "limited-secret");
    }

    TestServer m_server;
    std::string m_token;
    // An active product model whose _id every cart line names.
    Json m_model;
    std::string m_colour;
};

// The edit replaces the header and recomputes everything that follows from discount and charges.
TEST_F(PurchaseChangesTest, EditRecomputesNetTrueValuesAndLedger)
{
    const std::string invId = saveBill("Vendor", "PE0000000001", "PE0000000002");
    // Discount becomes 100 and charges 0.5; edit() also sends the new number INV/0042-A and the
    // date 2026-12-10.
    const HttpResult edited = post("custom/modifyPurchase", edit(invId, 100, 0.5));
    ASSERT_EQ(edited.status, 200) << edited.body;
    const Json stored = invoice(invId);
    expectReadable(stored);
    // 1590 + 0.5 - 100 = 1490.5, to whole rupees 1491.
    EXPECT_EQ(stored["invNumber"], "INV/0042-A");
    EXPECT_EQ(stored["finalSubTotal"], 1590);
    EXPECT_EQ(stored["finalNetAmount"], 1491);
    EXPECT_EQ(stored["finalRoundOff"], "+0.5");
    EXPECT_EQ(stored["invDiscount"], 100);
    EXPECT_EQ(stored["invAddCharges"], 0.5);
    EXPECT_TRUE(stored["invModified"].get<bool>());
    EXPECT_EQ(stored["transaction"]["transAmount"], 1491);
    EXPECT_EQ(stored["transaction"]["transDescription"], "Purchase # INV/0042-A | 2 PC");
    // Only the first ten characters are compared, so the stored values may carry a time part. The
    // units take the edited invoice date.
    EXPECT_EQ(stored["invDate"].get<std::string>().substr(0, 10),
              stored["stock"][0]["purchaseDate"].get<std::string>().substr(0, 10));
    // Shared by cost: 1000 × 1490.5 / 1590 = 937.42, 590 × 1490.5 / 1590 = 553.08.
    EXPECT_EQ(stored["stock"][0]["trueValue"], 937.42);
    EXPECT_EQ(stored["stock"][1]["trueValue"], 553.08);

    // Taken after the successful edit. Each refused case below must leave this state as it is.
    const std::string before = snapshot();
    struct Case {
        const char *name;
        Json body;
        int status;
        const char *message;
    };
    // Each case gives text the reply must mention: discount sent as text, negative charges, a
    // discount above the 1590 subtotal, an empty number, an unknown invoice, and an unknown
    // actionType.
    const Case cases[] = {
        {"discount as text", edit(invId, "100", 0), 400, "invDiscount"},
        {"negative charges", edit(invId, 0, -1), 400, "invAddCharges"},
        {"discount above the subtotal", edit(invId, 1590.01, 0), 409, "Discount"},
        {"no invoice number", edit(invId, 0, 0, ""), 400, "invNumber"},
        {"unknown invoice", edit("000000000000000000000000", 0, 0), 404, "does not exist"},
        {"unknown action", Json{{"actionType", "moveAll"}, {"invId", invId}}, 400, "actionType"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult refused = post("custom/modifyPurchase", c.body);
        EXPECT_EQ(refused.status, c.status) << refused.body;
        // The reply body only has to contain the case's text somewhere, not equal it.
        EXPECT_NE(refused.body.find(c.message), std::string::npos) << refused.body;
        EXPECT_EQ(snapshot(), before);
    }
}

// A unit still in stock comes off the invoice; a sold one stays; the last one cancels the invoice.
TEST_F(PurchaseChangesTest, DeleteSingleTakesAnInStockUnitOffAndTheLastOneCancels)
{
    // An exchange bill, so each unit gets its own active Barter entry. barterEntries counts these
    // entries for one unit.
    const std::string invId = saveBill("Barter", "PD0000000001", "PD0000000002");
    const Json saved = invoice(invId);
    const std::string first = saved["stock"][0]["_id"];
    const std::string second = saved["stock"][1]["_id"];
    const auto barterEntries = [this](const std::string &unitId) {
        return find("Barter", Json{{"stock", unitId}, {"status", 1}}).size();
    };
    ASSERT_EQ(barterEntries(second), 1u);

    // Marking the second unit soldOut directly in the repository is what makes the delete below
    // refused with 409 and its SKU.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PurchaseStock", second, Json{{"currentStatus", "soldOut"}});
    });
    const std::string before = snapshot();
    const Json deleteSecond{
        {"actionType", "deleteSingle"}, {"skipMiddleWare", true}, {"invId", invId}, {"stockId", second}};
    const HttpResult refused = post("custom/modifyPurchase", deleteSecond);
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_NE(refused.body.find("PD0000000002"), std::string::npos);
    EXPECT_EQ(snapshot(), before);

    // Back in stock, the same request succeeds.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PurchaseStock", second, Json{{"currentStatus", "inStock"}});
    });
    const HttpResult removed = post("custom/modifyPurchase", deleteSecond);
    ASSERT_EQ(removed.status, 200) << removed.body;
    const Json left = invoice(invId);
    expectReadable(left);
    ASSERT_EQ(left["stock"].size(), 1u);
    // 1000 + 25 - 40.5 = 984.5, to whole rupees 985.
    EXPECT_EQ(left["finalQty"], 1);
    EXPECT_EQ(left["finalBasicPrice"], 847.46);
    EXPECT_EQ(left["finalSubTotal"], 1000);
    EXPECT_EQ(left["finalNetAmount"], 985);
    EXPECT_EQ(left["finalRoundOff"], "+0.5");
    // With one unit left, the whole 984.5 before rounding becomes that unit's true value.
    EXPECT_EQ(left["stock"][0]["trueValue"], 984.5);
    EXPECT_EQ(left["transaction"]["transAmount"], 985);
    EXPECT_EQ(left["transaction"]["transDescription"], "Purchase # INV/0042 | 1 PC");
    // These lookups filter on status 1, so they show that no active record of the removed unit, or
    // of its exchange entry, remains.
    EXPECT_TRUE(find("PurchaseStock", Json{{"_id", second}, {"status", 1}}).empty());
    EXPECT_EQ(barterEntries(second), 0u);
    EXPECT_EQ(barterEntries(first), 1u);

    // Taking off the last unit cancels the invoice itself, as the status 1 lookups below show.
    const HttpResult last =
        post("custom/modifyPurchase",
             Json{{"actionType", "deleteSingle"}, {"skipMiddleWare", true}, {"invId", invId}, {"stockId", first}});
    ASSERT_EQ(last.status, 200) << last.body;
    EXPECT_TRUE(find("PurchaseInvoice", Json{{"_id", invId}, {"status", 1}}).empty());
    EXPECT_TRUE(find("PurchaseStock", Json{{"sku", "PD0000000001"}, {"status", 1}}).empty());
    EXPECT_EQ(barterEntries(first), 0u);
}

// A unit added later comes from the invoice's own source, whatever the body says, and joins its totals.
TEST_F(PurchaseChangesTest, AddSingleKeepsTheInvoicesSourceAndRefusesAnSkuInStock)
{
    // The invoice is an exchange bill. The added unit asks for Vendor as its source and must still
    // get Barter.
    const std::string invId = saveBill("Barter", "PA0000000001", "PA0000000002");
    // "IN" at 12 %, 999: split to the thousandth.
    const HttpResult added =
        post("custom/modifyPurchase", addSingle(invId, line("PA0000000003", 891.964, 107.036, 999.0), "Vendor"));
    ASSERT_EQ(added.status, 200) << added.body;
    const Json grown = invoice(invId);
    expectReadable(grown);
    ASSERT_EQ(grown["stock"].size(), 3u);
    const Json &unit = grown["stock"][2];
    EXPECT_EQ(unit["sku"], "PA0000000003");
    EXPECT_EQ(unit["purchaseSource"], "Barter");
    EXPECT_EQ(unit["currentStatus"], "inStock");
    EXPECT_EQ(unit["gstAmount"], 107.036);
    // The new unit takes the purchase date that the invoice's units already have, and gets its own
    // exchange entry.
    EXPECT_EQ(unit["purchaseDate"], grown["stock"][0]["purchaseDate"]);
    EXPECT_EQ(find("Barter", Json{{"stock", unit["_id"]}, {"status", 1}}).size(), 1u);
    // 847.46 + 500 + 891.964 = 2239.424 → 2239.42; 1590 + 999 = 2589; + 25 - 40.5 = 2573.5 → 2574.
    EXPECT_EQ(grown["finalQty"], 3);
    EXPECT_EQ(grown["finalBasicPrice"], 2239.42);
    // 242.54 + 107.036 = 349.576, kept to two places as 349.58.
    EXPECT_EQ(grown["finalGstAmount"], 349.58);
    EXPECT_EQ(grown["finalSubTotal"], 2589);
    EXPECT_EQ(grown["finalNetAmount"], 2574);
    EXPECT_EQ(grown["transaction"]["transAmount"], 2574);

    const std::string before = snapshot();
    const HttpResult again =
        post("custom/modifyPurchase", addSingle(invId, line("PA0000000002", 100, 18, 118), "Barter"));
    // PA0000000002 is already in stock on this invoice, so adding it again is refused and the
    // reply names the SKU.
    EXPECT_EQ(again.status, 409) << again.body;
    EXPECT_NE(again.body.find("PA0000000002"), std::string::npos);
    Json negative = addSingle(invId, line("PA0000000004", -100, 18, 118), "Barter");
    // A negative basic price is refused with 400.
    EXPECT_EQ(post("custom/modifyPurchase", negative).status, 400);
    // Neither refusal wrote anything.
    EXPECT_EQ(snapshot(), before);
}

// Taking a unit off needs the delete right, editing and adding the edit right, whatever the app shows.
TEST_F(PurchaseChangesTest, EachChangeNeedsItsRight)
{
    const std::string invId = saveBill("Vendor", "PR0000000001", "PR0000000002");
    const std::string unitId = invoice(invId)["stock"][0]["_id"];
    // Both staff members may add. One lacks only delete_data and the other only edit_data, so each
    // 403 below comes from the single right that the action needs.
    const std::string noDelete =
        limitedToken(Json{{"add_data", true}, {"edit_data", true}, {"delete_data", false}}, "9000000301");
    const std::string noEdit =
        limitedToken(Json{{"add_data", true}, {"edit_data", false}, {"delete_data", true}}, "9000000302");
    const std::string before = snapshot();
    const Json deleteOne{{"actionType", "deleteSingle"}, {"invId", invId}, {"stockId", unitId}};
    // Taking a unit off and cancelling the whole invoice both need the delete right.
    EXPECT_EQ(m_server.post("custom/modifyPurchase", deleteOne, noDelete).status, 403);
    EXPECT_EQ(m_server.post("custom/cancelPurchaseInvoice", Json{{"invId", invId}}, noDelete).status, 403);
    // Editing the header and adding a unit both need the edit right.
    EXPECT_EQ(m_server.post("custom/modifyPurchase", edit(invId, 0, 0), noEdit).status, 403);
    EXPECT_EQ(
        m_server.post("custom/modifyPurchase", addSingle(invId, line("PR0000000003", 100, 18, 118), "Vendor"), noEdit)
            .status,
        403);
    // None of the refused requests changed the snapshot's models.
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace localserver::testing

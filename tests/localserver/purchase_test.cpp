// Given the demo shop, when purchases are saved from the cart, purchase invoices cancelled, and saved invoices changed
// later over HTTP (a unit taken off or added, the header edited), then units, suppliers, ledger entries, exchange
// entries and invoices follow, every record still reads in the app's strict reader, and a refused request (bad
// amounts, a unit that has left stock, an SKU already in stock, a missing right) leaves nothing behind.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// The models snapshot() compares. MemberInfo is among them, so a refused request that created a
// supplier would also show.
const std::vector<std::string> purchaseModels = {"PurchaseStock", "PurchaseInvoice", "MemberInfo", "MemberTransaction",
                                                 "Barter"};

// Fixture over DemoShopServer that builds the worked-example cart and purchase bodies, plus the
// bodies that edit a saved invoice or add a unit to it.
class PurchaseTest : public DemoShopServer {
protected:
    // The cart of the worked example: 1000 with GST and 500 without, at 18 %, discount 40.5 and charges 25.
    Json cart(const std::string &source, const std::string &firstSku, const std::string &secondSku)
    {
        const Json model = find("ProductModel", Json{{"status", 1}}).front();
        const Json &colours = model["pcolors"];
        std::string colour = "colour";
        // pcolors may hold objects with an _id or plain strings. With none, the text "colour" is
        // used.
        if (!colours.empty())
            colour = colours[0].is_object() ? colours[0]["_id"].get<std::string>() : colours[0].get<std::string>();
        // trueValue is each line's share of the net before rounding, split by cost: 1574.5 × 1000
        // / 1590 = 990.25 and 1574.5 × 590 / 1590 = 584.25.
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
        // finalQty follows the number of lines, but the money totals are always those of the
        // two-line example, whatever lines are passed.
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

    Json invoice(const std::string &id) { return byId("PurchaseInvoice", id); }

    // The bill of the worked example saved; its invoice's _id.
    std::string saveBill(const std::string &memberType, const std::string &firstSku, const std::string &secondSku)
    {
        // The cart's purchaseSource is set to the same value as the member type.
        const HttpResult saved = post("custom/savePurchase", body(memberType, cart(memberType, firstSku, secondSku)));
        EXPECT_EQ(saved.status, 200) << saved.body;
        return saved.json["data"]["_id"];
    }

    // A unit of the example's model with these amounts.
    Json unit(const std::string &sku, double basic, double gst, double cost)
    {
        // Starts from the cart's first line, so product and colour name real records. The second
        // line, built for sku + "-2", is dropped.
        Json line = cart("Vendor", sku, sku + "-2")[0];
        line["basicPrice"] = basic;
        line["gstAmount"] = gst;
        line["costPrice"] = cost;
        // trueValue and purchaseSource are removed, so the server works out the true value and
        // only addSingle sets the source.
        line.erase("trueValue");
        line.erase("purchaseSource");
        return line;
    }

    static Json edit(const std::string &invId, const Json &discount, const Json &charges,
                     const std::string &number = "INV/0042-A")
    {
        return Json{{"actionType", "editInvoice"}, {"invId", invId},          {"stockId", ""},
                    {"skipMiddleWare", true},      {"invDate", "2026-12-10"}, {"invNumber", number},
                    {"invDiscount", discount},     {"invAddCharges", charges}};
    }

    static Json addSingle(const std::string &invId, const Json &line, const std::string &source)
    {
        Json request{{"actionType", "addSingle"}};
        // Copies every key of the line, then sets the source, the invoice and an empty stockId.
        for (const auto &[key, value] : line.items())
            request[key] = value;
        request["purchaseSource"] = source;
        request["invId"] = invId;
        request["stockId"] = "";
        request["skipMiddleWare"] = true;
        return request;
    }

    static void expectReadable(const Json &doc) { expectReads(doc, shapes::purchaseInvoice, "PurchaseInvoice"); }

    // A staff member signed in on a level with these activity controls.
    std::string limitedToken(const Json &controls, const std::string &contact)
    {
        // Creates the level and the staff member directly in the repository, then signs in over
        // HTTP with that staff member's contact and password.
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
};

TEST_F(PurchaseTest, VendorAndExchangeInBillsCreateUnitsSupplierLedgerAndInvoice)
{
    struct Case {
        const char *memberType;
        const char *firstSku;
        const char *secondSku;
        std::size_t barterEntries;
    };
    // An exchange bill writes one Barter entry per unit, two here; a vendor bill writes none.
    const Case cases[] = {{"Vendor", "PV0000000001", "PV0000000002", 0}, {"Barter", "PB0000000001", "PB0000000002", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memberType);
        // Counted directly on the server before the save, so the expected growth is exact.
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
        // memberId comes back as the member itself, so the member's type and contact are read off
        // the invoice.
        EXPECT_EQ(invoice["memberId"]["memberType"], c.memberType);
        EXPECT_EQ(invoice["memberId"]["memberContact"], "9811122233");
        EXPECT_EQ(invoice["transaction"]["transAmount"], 1575.0);
        ASSERT_EQ(invoice["stock"].size(), 2u);
        EXPECT_EQ(invoice["stock"][0]["sku"], c.firstSku);
        EXPECT_EQ(invoice["stock"][0]["currentStatus"], "inStock");
        EXPECT_EQ(invoice["stock"][0]["purchaseSource"], c.memberType);
        // The trueValue sent with the cart is stored as it came: 584.25 for the second unit.
        EXPECT_EQ(invoice["stock"][1]["trueValue"], 584.25);
        EXPECT_EQ(m_server.countDocuments(demo::tenantName, "Barter"), bartersBefore + c.barterEntries);
        expectReads(invoice, shapes::purchaseInvoice, "PurchaseInvoice");
    }
    // The same vendor again is found, not created twice.
    EXPECT_EQ(find("MemberInfo", Json{{"memberContact", "9811122233"}, {"memberType", "Vendor"}}).size(), 1u);
}

TEST_F(PurchaseTest, RefusedSaveNamesTheSkuAndWritesNothing)
{
    // This bill puts PX0000000001 and PX0000000002 in stock. The snapshot taken after it is the
    // state every refused case must keep.
    ASSERT_EQ(post("custom/savePurchase", body("Vendor", cart("Vendor", "PX0000000001", "PX0000000002"))).status, 200);
    const std::string before = snapshot(purchaseModels);
    struct Case {
        const char *name;
        Json request;
        int status;
        const char *message;
    };
    // The first case pairs a new SKU with one already in stock; the 409 must leave the new SKU
    // unsaved as well.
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
        // Only the temporary case's body lacks memberType, which routes it to saveTempPurchase;
        // the rest go to savePurchase.
        const std::string path = c.request.contains("memberType") ? "custom/savePurchase" : "custom/saveTempPurchase";
        const HttpResult result = post(path, c.request);
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_NE(result.body.find(c.message), std::string::npos) << result.body;
        EXPECT_EQ(snapshot(purchaseModels), before);
    }
}

TEST_F(PurchaseTest, TemporaryStockIsInStockWithSourceTemp)
{
    // A temporary purchase sends only the cart and the member type Temp, with no totals, invoice
    // header or member details.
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
    // Finds the unit by SKU in the stored list and marks it soldOut directly, so the invoice holds
    // a unit that has left stock.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (const Json &unit : repo.stored("PurchaseStock")) {
            if (unit.value("sku", std::string()) == "PC0000000002")
                soldId = unit["_id"];
        }
        repo.update("PurchaseStock", soldId, Json{{"currentStatus", "soldOut"}});
    });
    const std::string before = snapshot(purchaseModels);
    // The cancel is refused with 409 and names the sold SKU, and the snapshot shows nothing
    // changed.
    const HttpResult refused = post("custom/cancelPurchaseInvoice", Json{{"invId", invoiceId}});
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_NE(refused.body.find("PC0000000002"), std::string::npos);
    EXPECT_EQ(snapshot(purchaseModels), before);

    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PurchaseStock", soldId, Json{{"currentStatus", "inStock"}});
    });
    // With the unit back in stock the cancel goes through. The status 1 lookups show that neither
    // the unit nor the invoice is still active.
    const HttpResult cancelled = post("custom/cancelPurchaseInvoice", Json{{"invId", invoiceId}});
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    EXPECT_TRUE(find("PurchaseStock", Json{{"sku", "PC0000000001"}, {"status", 1}}).empty());
    EXPECT_TRUE(find("PurchaseInvoice", Json{{"_id", invoiceId}, {"status", 1}}).empty());
}

// The edit replaces the header and recomputes everything that follows from discount and charges.
TEST_F(PurchaseTest, EditRecomputesNetTrueValuesAndLedger)
{
    const std::string invId = saveBill("Vendor", "PE0000000001", "PE0000000002");
    // Discount becomes 100 and charges 0.5, under the number INV/0042-A and the date 2026-12-10.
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
    // Only the date part is compared. The units take the edited invoice date.
    EXPECT_EQ(stored["invDate"].get<std::string>().substr(0, 10),
              stored["stock"][0]["purchaseDate"].get<std::string>().substr(0, 10));
    // Shared by cost: 1000 × 1490.5 / 1590 = 937.42, 590 × 1490.5 / 1590 = 553.08.
    EXPECT_EQ(stored["stock"][0]["trueValue"], 937.42);
    EXPECT_EQ(stored["stock"][1]["trueValue"], 553.08);

    // Taken after the successful edit; every refused case below must leave it unchanged.
    const std::string before = snapshot(purchaseModels);
    struct Case {
        const char *name;
        Json body;
        int status;
        const char *message;
    };
    // Text such as 1e2, or a number with a leading blank, is refused rather than read as 100. A
    // discount of 1590.01 is above the 1590 subtotal, so it is refused with 409.
    const Case cases[] = {
        {"discount as an exponent", edit(invId, "1e2", 0), 400, "invDiscount"},
        {"discount with blanks around it", edit(invId, " 100", 0), 400, "invDiscount"},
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
        // The message only has to appear somewhere in the reply body.
        EXPECT_NE(refused.body.find(c.message), std::string::npos) << refused.body;
        EXPECT_EQ(snapshot(purchaseModels), before);
    }
}

// A unit still in stock comes off the invoice; a sold one stays; the last one cancels the invoice.
TEST_F(PurchaseTest, DeleteSingleTakesAnInStockUnitOffAndTheLastOneCancels)
{
    // Exchange bill, so each unit has one active Barter entry, counted per unit by barterEntries.
    const std::string invId = saveBill("Barter", "PD0000000001", "PD0000000002");
    const Json saved = invoice(invId);
    const std::string first = saved["stock"][0]["_id"];
    const std::string second = saved["stock"][1]["_id"];
    const auto barterEntries = [this](const std::string &unitId) {
        return find("Barter", Json{{"stock", unitId}, {"status", 1}}).size();
    };
    ASSERT_EQ(barterEntries(second), 1u);

    // The soldOut mark, set straight in the repository, is what the 409 below depends on.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PurchaseStock", second, Json{{"currentStatus", "soldOut"}});
    });
    const std::string before = snapshot(purchaseModels);
    const Json deleteSecond{
        {"actionType", "deleteSingle"}, {"skipMiddleWare", true}, {"invId", invId}, {"stockId", second}};
    const HttpResult refused = post("custom/modifyPurchase", deleteSecond);
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_NE(refused.body.find("PD0000000002"), std::string::npos);
    EXPECT_EQ(snapshot(purchaseModels), before);

    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PurchaseStock", second, Json{{"currentStatus", "inStock"}});
    });
    // Back in stock, the same delete succeeds and the totals shrink to the first unit's.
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
    // The only unit left carries the whole 984.5 before rounding as its true value.
    EXPECT_EQ(left["stock"][0]["trueValue"], 984.5);
    EXPECT_EQ(left["transaction"]["transAmount"], 985);
    EXPECT_EQ(left["transaction"]["transDescription"], "Purchase # INV/0042 | 1 PC");
    // The status 1 filter shows that no active copy of the removed unit or its exchange entry is
    // left.
    EXPECT_TRUE(find("PurchaseStock", Json{{"_id", second}, {"status", 1}}).empty());
    EXPECT_EQ(barterEntries(second), 0u);
    EXPECT_EQ(barterEntries(first), 1u);

    // Removing the last unit cancels the invoice, along with the unit and its exchange entry.
    const HttpResult last =
        post("custom/modifyPurchase",
             Json{{"actionType", "deleteSingle"}, {"skipMiddleWare", true}, {"invId", invId}, {"stockId", first}});
    ASSERT_EQ(last.status, 200) << last.body;
    EXPECT_TRUE(find("PurchaseInvoice", Json{{"_id", invId}, {"status", 1}}).empty());
    EXPECT_TRUE(find("PurchaseStock", Json{{"sku", "PD0000000001"}, {"status", 1}}).empty());
    EXPECT_EQ(barterEntries(first), 0u);
}

// A unit added later comes from the invoice's own source, whatever the body says, and joins its totals.
TEST_F(PurchaseTest, AddSingleKeepsTheInvoicesSourceAndRefusesAnSkuInStock)
{
    // Exchange bill; the added unit asks for Vendor and must still get the invoice's source,
    // Barter.
    const std::string invId = saveBill("Barter", "PA0000000001", "PA0000000002");
    // "IN" at 18 %, 999: split to the paisa.
    const HttpResult added =
        post("custom/modifyPurchase", addSingle(invId, unit("PA0000000003", 846.61, 152.39, 999.0), "Vendor"));
    ASSERT_EQ(added.status, 200) << added.body;
    const Json grown = invoice(invId);
    expectReadable(grown);
    ASSERT_EQ(grown["stock"].size(), 3u);
    const Json &newUnit = grown["stock"][2];
    EXPECT_EQ(newUnit["sku"], "PA0000000003");
    EXPECT_EQ(newUnit["purchaseSource"], "Barter");
    EXPECT_EQ(newUnit["currentStatus"], "inStock");
    EXPECT_EQ(newUnit["gstAmount"], 152.39);
    // The new unit shares the existing units' purchase date and gets an exchange entry of its own.
    EXPECT_EQ(newUnit["purchaseDate"], grown["stock"][0]["purchaseDate"]);
    EXPECT_EQ(find("Barter", Json{{"stock", newUnit["_id"]}, {"status", 1}}).size(), 1u);
    // 847.46 + 500 + 846.61 = 2194.07; 1590 + 999 = 2589; + 25 - 40.5 = 2573.5 → 2574.
    EXPECT_EQ(grown["finalQty"], 3);
    EXPECT_EQ(grown["finalBasicPrice"], 2194.07);
    // 242.54 + 152.39 = 394.93 GST, and 1347.46 + 846.61 = 2194.07 basic.
    EXPECT_EQ(grown["finalGstAmount"], 394.93);
    EXPECT_EQ(grown["finalSubTotal"], 2589);
    EXPECT_EQ(grown["finalNetAmount"], 2574);
    EXPECT_EQ(grown["transaction"]["transAmount"], 2574);

    const std::string before = snapshot(purchaseModels);
    const HttpResult again =
        post("custom/modifyPurchase", addSingle(invId, unit("PA0000000002", 100, 18, 118), "Barter"));
    // The SKU is already in stock on this invoice, so the add is refused and the reply names it.
    EXPECT_EQ(again.status, 409) << again.body;
    EXPECT_NE(again.body.find("PA0000000002"), std::string::npos);
    Json negative = addSingle(invId, unit("PA0000000004", -100, 18, 118), "Barter");
    // A negative basic price is refused with 400.
    EXPECT_EQ(post("custom/modifyPurchase", negative).status, 400);
    // Neither refusal changed any of the snapshot's models.
    EXPECT_EQ(snapshot(purchaseModels), before);
}

// Taking a unit off needs the delete right, editing and adding the edit right, whatever the app shows.
TEST_F(PurchaseTest, EachChangeNeedsItsRight)
{
    const std::string invId = saveBill("Vendor", "PR0000000001", "PR0000000002");
    const std::string unitId = invoice(invId)["stock"][0]["_id"];
    // Both staff members may add. Each lacks exactly one right, so every 403 below comes from the
    // right its action needs.
    const std::string noDelete =
        limitedToken(Json{{"add_data", true}, {"edit_data", true}, {"delete_data", false}}, "9000000301");
    const std::string noEdit =
        limitedToken(Json{{"add_data", true}, {"edit_data", false}, {"delete_data", true}}, "9000000302");
    const std::string before = snapshot(purchaseModels);
    const Json deleteOne{{"actionType", "deleteSingle"}, {"invId", invId}, {"stockId", unitId}};
    // Taking a unit off and cancelling the invoice are both refused without the delete right.
    EXPECT_EQ(m_server.post("custom/modifyPurchase", deleteOne, noDelete).status, 403);
    EXPECT_EQ(m_server.post("custom/cancelPurchaseInvoice", Json{{"invId", invId}}, noDelete).status, 403);
    // Editing and adding are both refused without the edit right.
    EXPECT_EQ(m_server.post("custom/modifyPurchase", edit(invId, 0, 0), noEdit).status, 403);
    EXPECT_EQ(
        m_server.post("custom/modifyPurchase", addSingle(invId, unit("PR0000000003", 100, 18, 118), "Vendor"), noEdit)
            .status,
        403);
    // No refused request wrote to the purchase models.
    EXPECT_EQ(snapshot(purchaseModels), before);
}

} // namespace
} // namespace localserver::testing

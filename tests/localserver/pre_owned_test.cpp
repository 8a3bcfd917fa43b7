// Given the demo shop, when pre-owned units are bought from customers over HTTP, then the server numbers the
// sticker, finds or makes the seller, writes the ledger entry of the payment, and the unit reads in the app's strict
// reader; a delete takes the ledger entry with it and a sold unit cannot be deleted.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

// Fixture over DemoShopServer whose body() builds a complete, valid pre-owned purchase form. Each
// test posts that body as it is or changes one field of it.
class PreOwnedTest : public DemoShopServer {
protected:
    // The body the purchase form posts, keys in the order the app writes them.
    Json body(const std::string &sku, const std::string &contact, double price = 6500)
    {
        // Takes the first active product type offered for pre-owned units and the first active
        // brand from the demo data, so the form names records that exist.
        const Json type = find("ProductType", Json{{"useInPreOwned", true}, {"status", 1}}).front();
        const Json brand = find("SingleValue", Json{{"valueType", "brand"}, {"status", 1}}).front();
        // Each *Help key carries the same value as its plain partner (contact, name, city, model),
        // which is why the refused cases below clear both keys of a pair when a field must be
        // missing.
        return Json{{"skipMiddleWare", true},
                    {"profileImage", ""},
                    {"proofMedia", Json::array({"a1.jpg", "b2.jpg"})},
                    {"purchaseDate", "2026-12-14"},
                    {"productType", type["_id"]},
                    {"brand", brand["_id"]},
                    {"productModelHelp", "Orbit A30"},
                    {"sku", sku},
                    {"costPrice", price},
                    {"validWarranty", true},
                    {"warrantyDate", "2027-03-14"},
                    {"purchaseRemarks", "Box Included"},
                    {"memberContactHelp", contact},
                    {"memberNameHelp", "Ravi Menon"},
                    {"memberAddress", "4 Lake View"},
                    {"memberCityHelp", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"modelName", "Orbit A30"},
                    {"memberContact", contact},
                    {"memberName", "Ravi Menon"},
                    {"memberCity", "Pune"}};
    }
};

// Two purchases from one contact, at 6500 and then at 4999.5, check the sticker sequence, the
// stored unit with its seller and ledger entry, and the search by sticker.
TEST_F(PreOwnedTest, PurchaseNumbersTheStickerAndWritesSellerAndLedger)
{
    const HttpResult first = post("custom/saveSecondPurchase", body("354000111222333", "9811100001"));
    ASSERT_EQ(first.status, 200) << first.body;
    const HttpResult second = post("custom/saveSecondPurchase", body("354000111222444", "9811100001", 4999.5));
    ASSERT_EQ(second.status, 200) << second.body;
    // The demo shop holds sticker PO-1; the next ones follow it.
    EXPECT_EQ(first.json["data"]["invNumberDisplay"], "PO-2");
    EXPECT_EQ(second.json["data"]["invNumberDisplay"], "PO-3");

    // The unit comes back with purchaseMember and purchaseTransaction as objects, so their fields
    // are read directly below.
    const Json unit = byId("SecondStock", first.json["data"]["_id"]);
    expectReads(unit, shapes::secondStock, "unit");
    EXPECT_EQ(unit["currentStatus"], "inStock");
    EXPECT_EQ(unit["costPrice"], 6500);
    EXPECT_EQ(unit["proofMedia"], Json::array({"a1.jpg", "b2.jpg"}));
    EXPECT_EQ(unit["purchaseMember"]["memberContact"], "9811100001");
    EXPECT_EQ(unit["purchaseMember"]["memberType"], "Customer");
    // The ledger entry carries the full cost price of 6500 and points at the same member the unit
    // names as its seller.
    EXPECT_EQ(unit["purchaseTransaction"]["transAmount"], 6500);
    EXPECT_EQ(unit["purchaseTransaction"]["memberId"], unit["purchaseMember"]["_id"]);

    // One seller for both: the second purchase found the first's member.
    EXPECT_EQ(find("MemberInfo", Json{{"memberContact", "9811100001"}}).size(), 1u);
    // Found by its sticker, as the search box asks.
    const std::vector<Json> found = find(
        "SecondStock",
        Json{{"$and", Json::array({Json{{"$or", Json::array({Json{{"invNumberDisplay",
                                                                   Json{{"$regex", "PO\\-3"}, {"$options", "i"}}}}})}},
                                   Json{{"status", 1}}})}});
    // The regex is not anchored, so it would also match a sticker such as PO-30. The count of one
    // holds because no other active sticker contains PO-3 at this point.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()["sku"], "354000111222444");
}

// Every refused case starts from a fresh valid body with the same new SKU and a contact used
// nowhere else. It changes one thing, and it must leave units, ledger entries and that contact's
// member untouched.
TEST_F(PreOwnedTest, RefusedPurchasesLeaveNothingBehind)
{
    // This saved unit keeps SKU 354000999888777 in stock for the 409 case. The counts are taken
    // after it, so only the refused posts are measured.
    ASSERT_EQ(post("custom/saveSecondPurchase", body("354000999888777", "9811100002")).status, 200);
    const std::size_t units = find("SecondStock", Json::object()).size();
    const std::size_t entries = find("MemberTransaction", Json::object()).size();
    // A type not offered for pre-owned units, for the case that must be refused with its own
    // message.
    const std::string notPreOwned = find("ProductType", Json{{"useInPreOwned", false}, {"status", 1}}).front()["_id"];
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        int status;
        // The refusal's text where the form shows it as it comes.
        const char *message = nullptr;
    };
    // Cases without a message assert only the status. "null" as text counts as a missing SKU, and
    // the 5-character SKU is one short of the minimum of 6.
    const std::vector<Case> cases = {
        {"no SKU", [](Json &b) { b.erase("sku"); }, 400, "SKU is Missing"},
        {"SKU sent as null text", [](Json &b) { b["sku"] = "null"; }, 400, "SKU is Missing"},
        {"SKU shorter than 6", [](Json &b) { b["sku"] = "35400"; }, 400, "SKU 35400 is shorter than 6 characters"},
        {"short contact", [](Json &b) { b["memberContact"] = "98111"; }, 400},
        {"no name",
         [](Json &b) {
             // Both the name and its help field are cleared, so the refusal does not depend on
             // which of the two the server reads.
             b["memberName"] = "";
             b["memberNameHelp"] = "";
         },
         400},
        {"no model",
         [](Json &b) {
             // Model name and model help are cleared together, for the same reason as in the name
             // case.
             b["modelName"] = "";
             b["productModelHelp"] = "";
         },
         400},
        {"price not a number", [](Json &b) { b["costPrice"] = "12abc"; }, 400},
        {"unknown brand", [](Json &b) { b["brand"] = "ffffffffffffffffffffffff"; }, 400},
        {"a type not offered for pre-owned units", [&](Json &b) { b["productType"] = notPreOwned; }, 400,
         "\"productType\" must name a product type offered for pre-owned units"},
        {"same SKU still in stock", [](Json &b) { b["sku"] = "354000999888777"; }, 409},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json sent = body("354000555444333", "9811100003");
        // The change applies to a fresh copy, so one case's edit never carries into the next.
        c.change(sent);
        const HttpResult reply = post("custom/saveSecondPurchase", sent);
        EXPECT_EQ(reply.status, c.status);
        if (c.message) {
            EXPECT_EQ(reply.json["message"], c.message);
        }
    }
    // Equal counts, and no member for 9811100003, show that no refused case wrote a unit, a ledger
    // entry or the seller before failing.
    EXPECT_EQ(find("SecondStock", Json::object()).size(), units);
    EXPECT_EQ(find("MemberTransaction", Json::object()).size(), entries);
    EXPECT_TRUE(find("MemberInfo", Json{{"memberContact", "9811100003"}}).empty());
}

// An edit at 7000 must rewrite the unit and its existing ledger entry in place. It must also keep
// the sticker the server gave the unit, and keep the unit on its product type.
TEST_F(PreOwnedTest, UpdateCorrectsTheUnitAndItsLedgerEntry)
{
    const HttpResult saved = post("custom/saveSecondPurchase", body("354000121212121", "9811100004"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string id = saved.json["data"]["_id"];
    const Json before = byId("SecondStock", id);
    Json edit = body("354000121212121", "9811100004", 7000);
    edit["stockId"] = id;
    edit["transId"] = before["purchaseTransaction"];
    // A different sticker in the body tests that the edit ignores it and keeps the server-assigned
    // one.
    edit["invNumberDisplay"] = "PO-999";
    const HttpResult updated = post("custom/updateSecondPurchase", edit);
    ASSERT_EQ(updated.status, 200) << updated.body;
    const Json after = byId("SecondStock", id);
    expectReads(after, shapes::secondStock, "unit");
    EXPECT_EQ(after["costPrice"], 7000);
    EXPECT_EQ(after["invNumberDisplay"], before["invNumberDisplay"]);
    // The same entry _id with the new amount shows that the ledger entry was rewritten, not
    // replaced by a new one.
    EXPECT_EQ(after["purchaseTransaction"]["_id"], before["purchaseTransaction"]["_id"]);
    EXPECT_EQ(after["purchaseTransaction"]["transAmount"], 7000);

    // Its type no longer offered for pre-owned units, the unit is still edited as it was bought; it is not moved to
    // another such type, by its form or by a generic write.
    const std::string type = after["productType"]["_id"];
    // Withdraws the unit's type from pre-owned use through the generic write, so the next edit
    // runs against a type that is no longer offered.
    ASSERT_EQ(put("common/updateOne",
                  Json{{"useModel", "ProductType"}, {"useUpdateWhere", type}, {"useData", {{"useInPreOwned", false}}}})
                  .status,
              200);
    EXPECT_EQ(post("custom/updateSecondPurchase", edit).status, 200);
    // Any other type not offered for pre-owned units. The $ne keeps out the unit's own type, which
    // matches useInPreOwned false after the write above.
    const std::string other =
        find("ProductType", Json{{"useInPreOwned", false}, {"_id", {{"$ne", type}}}}).front()["_id"];
    edit["productType"] = other;
    EXPECT_EQ(post("custom/updateSecondPurchase", edit).status, 400);
    EXPECT_EQ(put("common/updateOne",
                  Json{{"useModel", "SecondStock"}, {"useUpdateWhere", id}, {"useData", {{"productType", other}}}})
                  .status,
              400);
    // Neither refusal changed the stored type.
    EXPECT_EQ(byId("SecondStock", id)["productType"]["_id"], type);
}

// A delete is a status write of 0 through common/updateOne with isDelete set. The unit's ledger
// entry must drop to status 0 with it.
TEST_F(PreOwnedTest, DeleteVoidsTheLedgerEntryAndASoldUnitStays)
{
    const HttpResult saved = post("custom/saveSecondPurchase", body("354000343434343", "9811100005"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string id = saved.json["data"]["_id"];
    const std::string entry = byId("SecondStock", id)["purchaseTransaction"]["_id"];
    const Json deleteBody = Json{{"useModel", "SecondStock"},
                                 {"useData", Json{{"status", 0}}},
                                 {"useUpdateWhere", id},
                                 {"skipMiddleWare", true},
                                 {"isDelete", true}};
    ASSERT_EQ(m_server.put("common/updateOne", deleteBody, m_token).status, 200);
    // The voided entry can still be read by id, now with status 0.
    EXPECT_EQ(byId("MemberTransaction", entry)["status"], 0);

    // A unit that has left the shelf is on its sale; deleting it would strand the sale.
    const HttpResult other = post("custom/saveSecondPurchase", body("354000565656565", "9811100006"));
    ASSERT_EQ(other.status, 200);
    const std::string soldId = other.json["data"]["_id"];
    // Set before the direct repository write below, which marks the unit soldOut with no sale
    // behind it.
    m_booksBrokenOnPurpose = "a unit marked sold without its sale";
    // Changes the unit inside the tenant's repository rather than over HTTP: it reads the whole
    // document with storedById, sets its status, and puts it back.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        Json unit = *repo.storedById("SecondStock", soldId);
        unit["currentStatus"] = "soldOut";
        repo.put("SecondStock", unit);
    });
    // The same delete body, aimed at the sold unit; only the target changes.
    Json soldDelete = deleteBody;
    soldDelete["useUpdateWhere"] = soldId;
    EXPECT_EQ(m_server.put("common/updateOne", soldDelete, m_token).status, 400);
    // After the refusal the unit is still active, with status 1.
    EXPECT_EQ(byId("SecondStock", soldId)["status"], 1);
    // Nor can its sticker or status be written around the endpoints.
    const Json sticker =
        Json{{"useModel", "SecondStock"}, {"useData", Json{{"invNumberDisplay", "PO-1"}}}, {"useUpdateWhere", soldId}};
    // PO-1 is the sticker the demo shop already holds. Writing it onto the sold unit through the
    // generic write is refused as well.
    EXPECT_EQ(m_server.put("common/updateOne", sticker, m_token).status, 400);
}

} // namespace
} // namespace localserver::testing

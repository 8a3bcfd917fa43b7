// Given the demo shop, when a pre-owned unit is sold, held, returned, edited or its sale undone over HTTP, then the
// unit record, the customer and the ledger follow, and a request that would corrupt them is refused leaving
// everything as it was.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// Drives the pre-owned sale endpoints of the demo shop over HTTP and then reads the stored records
// back. The fixture's unit() writes a purchase ledger entry and a SecondStock record straight into
// the tenant repository. saleBody() builds the form that a sale posts. liveSaleEntries() reads
// back the ledger entries that a sale leaves live. The refusal tests snapshot the three models
// listed here before a batch of bad requests and compare afterwards, so a refused request must
// leave all of them byte-for-byte unchanged.
const std::vector<std::string> secondSaleTouchedModels = {"SecondStock", "MemberInfo", "MemberTransaction"};

class SecondSaleTest : public DemoShopServer {
protected:
    // Creates a unit directly in storage, without any endpoint, and returns its _id. The seller is
    // whichever member the repository lists first, and brand and product type are likewise the
    // first stored SingleValue and ProductType. Every unit gets the same invNumber and display
    // number, so units made in one test differ only by sku. status lets a test start a unit on
    // hold without posting a hold.
    std::string unit(const std::string &sku, const std::string &status = "inStock")
    {
        std::string id;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            const Json seller = repo.stored("MemberInfo").front();
            // Bought from the seller: the shop owes the seller its cost.
            const Json bought = repo.insert("MemberTransaction", Json{{"memberId", seller["_id"]},
                                                                      {"transDate", "2026-12-01"},
                                                                      {"transAmount", 4000},
                                                                      {"transType", "Credit"},
                                                                      {"transSource", "preOwned"},
                                                                      {"entryType", "Goods"}});
            // The unit points back at its purchase entry through purchaseTransaction and at the
            // seller through purchaseMember, so the purchase side stays linked whatever later
            // happens to the sale.
            id = repo.insert("SecondStock", Json{{"invNumber", 70},
                                                 {"purchaseTransaction", bought["_id"]},
                                                 {"invNumberDisplay", "PO-70"},
                                                 {"sku", sku},
                                                 {"costPrice", 4000},
                                                 {"currentStatus", status},
                                                 {"purchaseMember", seller["_id"]},
                                                 {"brand", repo.stored("SingleValue").front()["_id"]},
                                                 {"modelName", "Orbit A22"},
                                                 {"productType", repo.stored("ProductType").front()["_id"]}})["_id"];
        });
        return id;
    }

    // Keeps ledger entries whose status is 1 and whose transSource is "secondSale". An entry
    // missing either key counts as status 0 or an empty source and is skipped. The tests expect
    // exactly one entry after a sale or an edit, and none after a hold or an undo.
    std::vector<Json> liveSaleEntries()
    {
        std::vector<Json> entries;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            for (const Json &entry : repo.stored("MemberTransaction"))
                if (entry.value("status", 0) == 1 && entry.value("transSource", std::string()) == "secondSale")
                    entries.push_back(entry);
        });
        return entries;
    }

    // The body the sale form posts, keys in the order the app writes them.
    static Json saleBody(const std::string &unitId, const std::string &status, bool editing = false)
    {
        Json body = Json::object();
        body["skipMiddleWare"] = true;
        body["selectedModel"] = unitId;
        body["currentStatus"] = status;
        // isEditing decides whether the unit must already be sold; RefusedSavesChangeNothing
        // expects an edit of an in-stock unit to be refused with 409.
        body["isEditing"] = editing;
        // The price has a fractional part so the tests can see it kept exactly on the unit and
        // copied unrounded into the ledger entry.
        body["sellingPrice"] = 6500.5;
        body["saleRemarks"] = "Boxed";
        body["saleDate"] = "2026-12-14";
        body["memberContactHelp"] = "9811122233";
        body["memberNameHelp"] = "Kavya Rao";
        body["memberAddress"] = "12 Lake Road";
        body["memberCityHelp"] = "Pune";
        body["memberState"] = "Maharashtra";
        body["memberContact"] = "9811122233";
        body["memberName"] = "Kavya Rao";
        body["memberCity"] = "Pune";
        return body;
    }
};

// One sale has three effects. The unit carries status, price and remarks. A Customer member with
// the posted contact is linked as saleMember. Exactly one live ledger entry for the sale amount
// points at that same member.
TEST_F(SecondSaleTest, ASaleIsKeptOnTheUnitWithItsCustomerAndLedgerEntry)
{
    const std::string id = unit("359876000007001");
    const HttpResult result = post("custom/saveSecondSale", saleBody(id, "soldOut"));
    ASSERT_EQ(result.status, 200) << result.body;
    const Json sold = stored("SecondStock", id);
    EXPECT_EQ(sold["currentStatus"], "soldOut");
    EXPECT_EQ(sold["sellingPrice"], 6500.5);
    EXPECT_EQ(sold["saleRemarks"], "Boxed");
    const Json buyer = stored("MemberInfo", sold["saleMember"]);
    EXPECT_EQ(buyer["memberContact"], "9811122233");
    EXPECT_EQ(buyer["memberType"], "Customer");
    const std::vector<Json> entries = liveSaleEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front()["transAmount"], 6500.5);
    EXPECT_EQ(entries.front()["memberId"], sold["saleMember"]);

    // The "Used Sale" list of that day finds it.
    const HttpResult listed =
        post("common/getAll", Json{{"useModel", "SecondStock"},
                                   {"useWhere",
                                    {{"$and", Json::array({{{"saleDate", {{"$gte", "2026-12-14"}}}},
                                                           {{"saleDate", {{"$lte", "2026-12-14"}}}},
                                                           {{"currentStatus", "soldOut"}},
                                                           {{"status", 1}}})}}},
                                   {"useSort", "saleDate"},
                                   {"useLimit", 1000},
                                   {"usePage", 1}});
    ASSERT_EQ(listed.status, 200) << listed.body;
    ASSERT_EQ(listed.json["data"]["docs"].size(), 1u);
    // The unit stores saleMember as an id (it is used as one above), yet the list returns it as an
    // object with memberName, so getAll expands the reference.
    EXPECT_EQ(listed.json["data"]["docs"][0]["saleMember"]["memberName"], "Kavya Rao");
}

// An edit must replace the ledger entry rather than add one beside it. Undoing keeps the unit
// record alive with status 1 but clears price and buyer and retires the sale's entry. A fresh sale
// afterwards must then be accepted.
TEST_F(SecondSaleTest, EditingASaleReplacesItsLedgerEntryAndUndoingItPutsTheUnitBackInStock)
{
    const std::string id = unit("359876000007002");
    ASSERT_EQ(post("custom/saveSecondSale", saleBody(id, "soldOut")).status, 200);
    Json edit = saleBody(id, "soldOut", true);
    // 7000 differs from the first sale's 6500.5, so a ledger amount of 7000 proves the entry came
    // from the edit and not the original sale.
    edit["sellingPrice"] = 7000;
    ASSERT_EQ(post("custom/saveSecondSale", edit).status, 200);
    std::vector<Json> entries = liveSaleEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front()["transAmount"], 7000);

    // The undo is addressed by the unit id alone; no sale or ledger id is sent.
    const HttpResult undone = post("custom/deleteSecondSale", Json{{"skipMiddleWare", true}, {"selectedModel", id}});
    ASSERT_EQ(undone.status, 200) << undone.body;
    const Json back = stored("SecondStock", id);
    EXPECT_EQ(back["status"], 1) << "the unit and its purchase stay";
    EXPECT_EQ(back["currentStatus"], "inStock");
    EXPECT_EQ(back["sellingPrice"], 0);
    EXPECT_TRUE(back["saleMember"].is_null());
    EXPECT_TRUE(liveSaleEntries().empty());
    // In stock again, it can be sold once more.
    EXPECT_EQ(post("custom/saveSecondSale", saleBody(id, "soldOut")).status, 200);
}

// A hold only changes currentStatus and writes no ledger entry. Returning a held unit goes through
// the generic updateOne, which the next test shows is refused for any change into or out of a
// sale.
TEST_F(SecondSaleTest, AHoldHasNoLedgerEntryAndIsReturnedThroughTheGenericUpdate)
{
    const std::string id = unit("359876000007003");
    ASSERT_EQ(post("custom/saveSecondSale", saleBody(id, "onHold")).status, 200);
    EXPECT_EQ(stored("SecondStock", id)["currentStatus"], "onHold");
    EXPECT_TRUE(liveSaleEntries().empty());
    const Json returnHold = {{"useModel", "SecondStock"},
                             {"useMessage", "Second Hold Info"},
                             {"useData", {{"currentStatus", "inStock"}}},
                             {"useUpdateWhere", id},
                             {"skipMiddleWare", true}};
    const HttpResult returned = put("common/updateOne", returnHold);
    ASSERT_EQ(returned.status, 200) << returned.body;
    EXPECT_EQ(stored("SecondStock", id)["currentStatus"], "inStock");
}

// Each of the six generic updates would sell a unit, unsell it, retire a sold one or set a sale
// field, and each must get 400. The snapshot comparison then shows that none of the refusals wrote
// anything.
TEST_F(SecondSaleTest, GenericWritesCannotSellOrUnsellAUnit)
{
    const std::string inStock = unit("359876000007004");
    const std::string sold = unit("359876000007005");
    ASSERT_EQ(post("custom/saveSecondSale", saleBody(sold, "soldOut")).status, 200);
    // Taken after the setup sale, so only the refused updates could make the later snapshot
    // differ.
    const std::string before = snapshot(secondSaleTouchedModels);
    struct Case {
        std::string id;
        Json data;
    };
    const std::vector<Case> cases = {
        {inStock, {{"currentStatus", "soldOut"}}},
        {inStock, {{"sellingPrice", 1}}},
        {inStock, {{"isPaymentReceived", true}}},
        {sold, {{"currentStatus", "inStock"}}},
        {sold, {{"status", 0}}},
        {sold, {{"sellingPrice", 1}}},
    };
    for (const Case &c : cases) {
        const HttpResult result = put(
            "common/updateOne",
            Json{{"useModel", "SecondStock"}, {"useData", c.data}, {"useUpdateWhere", c.id}, {"skipMiddleWare", true}});
        // EXPECT rather than ASSERT lets every case run and report its own data.
        EXPECT_EQ(result.status, 400) << c.data.dump();
    }
    EXPECT_EQ(snapshot(secondSaleTouchedModels), before);
}

// Each bad save or undo must return its own status and leave the snapshot unchanged. A held unit
// cannot be sold, an edit needs a sold unit, "inStock" is no sale status, an unknown id gives 404,
// and a bad price, contact or date gives 400. A sale marked paid refuses both a full edit and an
// undo.
TEST_F(SecondSaleTest, RefusedSavesChangeNothing)
{
    const std::string inStock = unit("359876000007006");
    const std::string held = unit("359876000007007", "onHold");
    const std::string paid = unit("359876000007008");
    ASSERT_EQ(post("custom/saveSecondSale", saleBody(paid, "soldOut")).status, 200);
    // isPaymentReceived is set in storage directly because the generic update of it is refused, as
    // the previous test checks.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        Json doc = *repo.storedById("SecondStock", paid);
        doc["isPaymentReceived"] = true;
        repo.put("SecondStock", doc);
    });
    const std::string before = snapshot(secondSaleTouchedModels);
    // Returns a copy of the body with one key replaced, so each invalid case differs from a valid
    // sale in just that key.
    auto with = [](Json body, const char *key, Json value) {
        body[key] = std::move(value);
        return body;
    };
    struct Case {
        const char *path;
        Json body;
        int status;
    };
    // The cases run in order against the same units; since each one is refused, none of them
    // changes the state the next case sees.
    const std::vector<Case> cases = {
        {"custom/saveSecondSale", saleBody(held, "soldOut"), 409},
        {"custom/saveSecondSale", saleBody(inStock, "soldOut", true), 409},
        {"custom/saveSecondSale", saleBody(inStock, "inStock"), 400},
        {"custom/saveSecondSale", saleBody("no-such-unit", "soldOut"), 404},
        {"custom/saveSecondSale", with(saleBody(inStock, "soldOut"), "sellingPrice", -5), 400},
        {"custom/saveSecondSale", with(saleBody(inStock, "soldOut"), "sellingPrice", "12abc"), 400},
        {"custom/saveSecondSale", with(saleBody(inStock, "soldOut"), "memberContact", "98111"), 400},
        {"custom/saveSecondSale", with(saleBody(inStock, "soldOut"), "saleDate", "someday"), 400},
        {"custom/saveSecondSale", saleBody(paid, "soldOut", true), 409},
        {"custom/deleteSecondSale", Json{{"selectedModel", paid}}, 409},
        {"custom/deleteSecondSale", Json{{"selectedModel", inStock}}, 409},
    };
    for (const Case &c : cases) {
        const HttpResult result = post(c.path, c.body);
        EXPECT_EQ(result.status, c.status) << c.path << " " << c.body.dump();
    }
    EXPECT_EQ(snapshot(secondSaleTouchedModels), before);
    // A paid sale's remarks and date may still change; its price and customer are not sent.
    Json remarks = saleBody(paid, "soldOut", true);
    for (const char *key : {"sellingPrice", "memberContactHelp", "memberNameHelp", "memberAddress", "memberCityHelp",
                            "memberState", "memberContact", "memberName", "memberCity"})
        remarks.erase(key);
    remarks["saleRemarks"] = "Charger added";
    ASSERT_EQ(post("custom/saveSecondSale", remarks).status, 200);
    EXPECT_EQ(stored("SecondStock", paid)["saleRemarks"], "Charger added");
    EXPECT_EQ(stored("SecondStock", paid)["sellingPrice"], 6500.5);
}

} // namespace
} // namespace localserver::testing

// Given the demo shop, when a write is sent with an Idempotency-Key and then sent again with the same key (the client
// lost the first reply), then the repeat answers what the first one answered and nothing is written twice; the key
// sent with another request is refused, a refused write keeps nothing of its key, reads and unkeyed writes are served
// as ever, and kept answers are forgotten after a day.
#include "demo_shop_server.h"
#include "testlib/sale_bodies.h"

#include "core/demo_seed.h"
#include "core/idempotency.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// Every record a sale, purchase, payment, member, ledger entry or master write may touch.
const std::vector<std::string> keyedWriteModels = {"PurchaseStock",     "PurchaseInvoice", "SaleInvoice", "MemberInfo",
                                                   "MemberTransaction", "SingleValue",     "Barter",      "OnHold"};

// Fixture for the keyed-write tests on the seeded demo shop. The using-declarations make find and
// post public, so the case lambdas in keyedWriteCases can call them through a KeyedWritesTest
// reference from outside the class.
class KeyedWritesTest : public DemoShopServer {
public:
    using DemoShopServer::find;
    using DemoShopServer::post;

    // Sends the body's dump() with the Idempotency header set to key. Only common/updateOne goes
    // as PUT; every other path goes as POST. An empty token falls back to the fixture's signed-in
    // m_token, so a test passes a token only when it acts as someone else.
    HttpResult sendKeyed(const std::string &path, const Json &body, const std::string &key,
                         const std::string &token = {})
    {
        return m_server.send(path == "common/updateOne" ? "PUT" : "POST", path, body.dump(),
                             token.empty() ? m_token : token, {{idempotency::headerName, key}});
    }

    // The id of the first active payment method; front() requires the seed to hold at least one,
    // so an empty result is undefined behaviour rather than a failed test.
    std::string paymentMethod() { return find("PaymentMethod", Json{{"status", 1}}).front()["_id"]; }
    // Queried afresh on each call, so which unit comes back depends on what earlier writes in the
    // same test have already sold.
    Json unitInStock() { return find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}}).front(); }
    std::string customerId() { return find("MemberInfo", Json{{"memberType", "Customer"}}).front()["_id"]; }

    // A Credit ledger entry of the given amount for the first Customer member, paid with the first
    // active method; both ids are looked up at call time.
    Json ledgerEntry(double amount)
    {
        return Json{{"useModel", "MemberTransaction"},
                    {"useMessage", "Ledger Entry"},
                    {"useData",
                     {{"memberId", customerId()},
                      {"transType", "Credit"},
                      {"transSource", "profile"},
                      {"transDate", "2026-12-14"},
                      {"transAmount", amount},
                      {"transPaymentMethod", paymentMethod()},
                      {"transDescription", "Paid at the counter"}}}};
    }

    // Static because it needs no shop data, which lets KeyRulesTest and the statically built
    // reusedKeyCases table use it without a demo shop instance.
    static Json colour(const std::string &name)
    {
        return Json{{"useModel", "SingleValue"},
                    {"useMessage", "Color"},
                    {"useData", {{"valueType", "color"}, {"valueName", name}}}};
    }

    // A vendor bill of one new unit at 1000 with 18 % GST.
    Json purchase(const std::string &sku)
    {
        // The first active product model lends its id and its first colour to the cart line.
        const Json model = find("ProductModel", Json{{"status", 1}}).front();
        const Json &colours = model["pcolors"];
        // The colour list may hold populated objects or bare ids, so the first entry's _id is
        // taken when it is an object and the entry itself otherwise.
        const std::string colour =
            colours[0].is_object() ? colours[0]["_id"].get<std::string>() : colours[0].get<std::string>();
        // The figures agree with one another: 847.46 × 18 % = 152.5428, rounded to 152.54, and
        // 847.46 + 152.54 = 1000.00, which matches the cost, sub-total and net amount.
        return Json{{"skipMiddleWare", true},
                    {"finalCart", Json::array({Json{{"product", model["_id"]},
                                                    {"pcolor", colour},
                                                    {"sku", sku},
                                                    {"gstPercent", 18},
                                                    {"basicPrice", 847.46},
                                                    {"gstAmount", 152.54},
                                                    {"costPrice", 1000.0},
                                                    {"purchaseSource", "Vendor"},
                                                    {"trueValue", 1000.0}}})},
                    {"finalQty", 1},
                    {"finalBasicPrice", 847.46},
                    {"finalGstAmount", 152.54},
                    {"finalSubTotal", 1000.0},
                    {"finalNetAmount", 1000.0},
                    {"finalRoundOff", "0.0"},
                    {"gstType", "IGST"},
                    {"memberType", "Vendor"},
                    {"invDate", "2026-12-14"},
                    {"invNumber", "INV/KEYED"},
                    {"invDiscount", 0},
                    {"invAddCharges", 0},
                    {"memberContact", "9811100001"},
                    {"memberName", "Keyed Distributors"},
                    {"memberCity", "Pune"},
                    {"transDate", "2026-12-14"},
                    {"barterDate", "2026-12-14"}};
    }

    // The whole payment, in one method, of a new sale bill of one unit at 1000.
    Json payment()
    {
        // Making the sale is itself a write. It happens while the case body is built, before the
        // first keyed send, so the snapshot taken after that send already includes it.
        const HttpResult sale = post("custom/saveSale", sale_bodies::oneUnitSale(unitInStock(), "9000077777", "Payer"));
        EXPECT_EQ(sale.status, 200) << sale.body;
        // The sale's answer carries the new invoice id; the stored invoice supplies its member id,
        // which is populated as an object, hence the ["_id"] on the next lines.
        const Json invoice = byId("SaleInvoice", sale.json["data"]["_id"]);
        const std::string method = paymentMethod();
        const std::string memberId = invoice["memberId"]["_id"];
        // One Credit log of 1000 by the single method. formData puts 1000 on that method and 0 on
        // credit and discount, and invInfo's logs split the same way, so every part sums to the
        // bill's net amount of 1000.
        return Json{{"paymentLogs", Json::array({Json{{"memberId", memberId},
                                                      {"transDate", "2026-12-14"},
                                                      {"transAmount", 1000},
                                                      {"transDescription", "Invoice # paid"},
                                                      {"transType", "Credit"},
                                                      {"transSource", "sale"},
                                                      {"transPaymentMethod", method},
                                                      {"entryType", "Goods"}}})},
                    {"formData", Json{{"creditAmount", "0"}, {"additionalDiscount", "0"}, {method, "1000"}}},
                    {"memberId", memberId},
                    {"transDate", "2026-12-14"},
                    {"transAmount", 1000},
                    {"transDescription", "Invoice # paid | 1 PC"},
                    {"invId", invoice["_id"]},
                    {"invInfo", Json{{"invDiscount", 0},
                                     {"finalSubTotal", 1000},
                                     {"finalNetAmount", 1000},
                                     {"finalRoundOff", "0.0"},
                                     {"isPaymentReceived", true},
                                     {"paymentLogs", Json::array({Json{{"credit", 0}}, Json{{method, 1000}}})}}},
                    {"emiInfo", false}};
    }

    // A text snapshot of every model a keyed write may touch. Equal snapshots taken before and
    // after the repeats show that nothing was written, changed or removed.
    std::string keptAnswers() { return snapshot(keyedWriteModels); }
};

// --- a repeat answers the first answer --------------------------------------------------------------------------

struct KeyedWriteCase {
    // Becomes the suffix of the generated test name through the instantiation's name lambda.
    const char *name;
    const char *path;
    std::function<Json(KeyedWritesTest &)> body; // made on the fresh shop, before the first send
};

// Combines the demo shop fixture with one KeyedWriteCase per instantiated test.
class KeyedWriteRepeatsTest : public KeyedWritesTest, public ::testing::WithParamInterface<KeyedWriteCase> {};

// One case per kind of keyed write: master inserts and updates, ledger entry, sale, purchase,
// payment and new member. Each body is built by a lambda so it can read ids from the fresh shop.
const KeyedWriteCase keyedWriteCases[] = {
    {"LedgerEntry", "common/insertOne", [](KeyedWritesTest &t) { return t.ledgerEntry(299); }},
    {"Colour", "common/insertOne", [](KeyedWritesTest &) { return KeyedWritesTest::colour("Keyed Teal"); }},
    {"ColourRenamed", "common/updateOne",
     [](KeyedWritesTest &t) {
         // The colour to rename is inserted without a key, so only the update that follows is the
         // keyed write under test.
         const std::string id = t.post("common/insertOne", KeyedWritesTest::colour("Plain Teal")).json["data"]["_id"];
         Json body = KeyedWritesTest::colour("Renamed Teal");
         // useUpdateWhere targets the record just made; its path common/updateOne makes sendKeyed
         // use PUT.
         body["useUpdateWhere"] = id;
         return body;
     }},
    {"SaleBill", "custom/saveSale",
     [](KeyedWritesTest &t) { return sale_bodies::oneUnitSale(t.unitInStock(), "9000066666", "Keyed Buyer"); }},
    {"VendorBill", "custom/savePurchase", [](KeyedWritesTest &t) { return t.purchase("KEYED0000001"); }},
    {"Payment", "custom/savePayment", [](KeyedWritesTest &t) { return t.payment(); }},
    {"NewMember", "custom/saveNewMember",
     [](KeyedWritesTest &) {
         return Json{{"memberType", "Customer"}, {"memberContact", "9000055555"}, {"memberName", "Keyed Customer"}};
     }},
};

} // namespace

TEST_P(KeyedWriteRepeatsTest, GivenAKeyedWriteWhenItIsSentAgainThenTheFirstAnswerComesBackAndNothingMoreIsWritten)
{
    const KeyedWriteCase &c = GetParam();
    // The body is built once and reused, so every send below carries identical bytes from the same
    // dump().
    const Json body = c.body(*this);

    // The first send writes; the same key literal is used by every later send in this test.
    const HttpResult first = sendKeyed(c.path, body, "4f1c9a0d2b7e4e51a3c86d0f5b2e9a17");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_FALSE(first.replayed);
    // Taken after the first write, so only changes made by later sends would show up as a
    // difference.
    const std::string written = keptAnswers();

    // The lost reply asked for again, as the network layer and the user's retry do: byte for byte the first answer,
    // marked as kept so that the client does not say it was saved now.
    for (int repeat = 0; repeat < 2; ++repeat) {
        const HttpResult again = sendKeyed(c.path, body, "4f1c9a0d2b7e4e51a3c86d0f5b2e9a17");
        EXPECT_EQ(again.status, 200);
        EXPECT_EQ(again.body, first.body);
        EXPECT_TRUE(again.replayed);
    }
    // Two repeats, each answered from the kept answer, leave every touched model exactly as the
    // first write left it.
    EXPECT_EQ(keptAnswers(), written);

    // The key names that request alone: sent with a changed body (the client's form edited after no answer came) it
    // is refused, nothing more is written, and the refusal carries the first answer, which stands.
    Json changed = body;
    // Setting useMessage changes every case's body, including the custom routes whose bodies had
    // no useMessage field, so the request no longer matches the one the key was first sent with.
    changed["useMessage"] = "Changed";
    const HttpResult reused = sendKeyed(c.path, changed, "4f1c9a0d2b7e4e51a3c86d0f5b2e9a17");
    EXPECT_EQ(reused.status, 422);
    EXPECT_EQ(reused.message(), idempotency::resentOtherwiseMessage);
    // The refusal's firstAnswer parses to the same JSON as the first reply's body.
    EXPECT_EQ(reused.json["firstAnswer"], Json::parse(first.body));
    EXPECT_EQ(keptAnswers(), written);
}

// Each test is named after its case's name field, for example
// Writes/KeyedWriteRepeatsTest.Payment/….
INSTANTIATE_TEST_SUITE_P(Writes, KeyedWriteRepeatsTest, ::testing::ValuesIn(keyedWriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(KeyedWritesTest, GivenARefusedKeyedWriteWhenItIsCorrectedUnderTheSameKeyThenTheCorrectedOneIsSaved)
{
    const Json unit = unitInStock();
    Json wrongTotals = sale_bodies::oneUnitSale(unit, "9000033333", "Corrected Buyer");
    // The net amount no longer matches the sale's other totals (1000), which the sale route
    // refuses with 400.
    wrongTotals["finalNetAmount"] = 999;
    // Counted before any send so that the end can prove exactly one invoice was added.
    const std::size_t invoicesBefore = find("SaleInvoice", Json{{"status", 1}}).size();

    const HttpResult refused = sendKeyed("custom/saveSale", wrongTotals, "corrected-key");
    ASSERT_EQ(refused.status, 400) << refused.body;
    // Sent again as it was, it is refused again rather than answered from a kept refusal.
    EXPECT_EQ(sendKeyed("custom/saveSale", wrongTotals, "corrected-key").status, 400);

    // Same key, different body: had the 400 refusal been kept, this would be refused as a reused
    // key with 422; the 200 shows that a refused write leaves no kept answer behind.
    const HttpResult saved =
        sendKeyed("custom/saveSale", sale_bodies::oneUnitSale(unit, "9000033333", "Corrected Buyer"), "corrected-key");
    ASSERT_EQ(saved.status, 200) << saved.body;
    // One invoice across three sends, and the unit the corrected sale names is now sold out.
    EXPECT_EQ(find("SaleInvoice", Json{{"status", 1}}).size(), invoicesBefore + 1);
    EXPECT_EQ(stored("PurchaseStock", unit["_id"])["currentStatus"], "soldOut");
}

namespace {

// The rules of the key that need no stock, on a shop of its own with one administrator (quicker than the demo shop).
class KeyRulesTest : public ::testing::Test {
protected:
    // Each test gets its own tenant "keyshop" with one administrator and signs it in; the token is
    // the default for sendKeyed.
    KeyRulesTest()
    {
        m_server.addTenant("keyshop", "91", "9000000003", "9000000003", "key@shop1");
        m_token = m_server.signIn("91", "9000000003", "9000000003", "key@shop1");
    }

    // Unlike KeyedWritesTest::sendKeyed this always uses POST, as no test here sends
    // common/updateOne.
    HttpResult sendKeyed(const std::string &path, const Json &body, const std::string &key,
                         const std::string &token = {})
    {
        return m_server.send("POST", path, body.dump(), token.empty() ? m_token : token,
                             {{idempotency::headerName, key}});
    }

    // A second administrator of the shop, signed in.
    std::string otherMemberToken()
    {
        // The second administrator is inserted straight into the shop's repository and takes the
        // first stored access level; only then can it sign in.
        m_server.withRepo("keyshop", [](Repository &repo) {
            repo.insert("AdminStaff", Json{{"staffName", "Second"},
                                           {"staffContact", "9000000004"},
                                           {"staffPassword", "second@shop1"},
                                           {"accessLevel", repo.stored("AccessLevel").front()["_id"]}});
        });
        return m_server.signIn("91", "9000000003", "9000000004", "second@shop1");
    }

    // Lists masters by valueName through the API. The number of docs returned shows how many
    // writes actually happened.
    std::vector<Json> colours(const std::string &name)
    {
        const HttpResult listed = m_server.post(
            "common/getAll", Json{{"useModel", "SingleValue"}, {"useWhere", {{"valueName", name}}}}, m_token);
        EXPECT_EQ(listed.status, 200) << listed.body;
        return listed.json["data"]["docs"];
    }

    // Every stored master of the shop, as text.
    std::string masters()
    {
        std::string out;
        m_server.withRepo("keyshop", [&](Repository &repo) {
            for (const Json &doc : repo.stored("SingleValue"))
                out += doc.dump() + "\n";
        });
        return out;
    }

    TestServer m_server;
    std::string m_token;
};

// --- the key belongs to one request -----------------------------------------------------------------------------

struct ReusedKeyCase {
    // Used as the generated test name.
    const char *name;
    const char *path;
    Json body;
    bool otherMember;
    int status;
    // Left empty for cases that expect 200, which never check it.
    const char *message = ""; // of a refusal
    // Only the changed-body case expects firstAnswer; a refusal for another path or another member
    // must not carry it.
    bool carriesFirstAnswer = false;
};

class ReusedKeyTest : public KeyRulesTest, public ::testing::WithParamInterface<ReusedKeyCase> {};

// Every case follows one keyed insert of "Reused Teal" under "reused-key". Only an identical
// request by the same member is answered; another body gets the resent message with firstAnswer,
// while another path or member gets the reused-key message without it.
const ReusedKeyCase reusedKeyCases[] = {
    {"SameRequestOfTheSameMember", "common/insertOne", KeyedWritesTest::colour("Reused Teal"), false, 200},
    {"AnotherBody", "common/insertOne", KeyedWritesTest::colour("Reused Coral"), false, 422,
     idempotency::resentOtherwiseMessage, true},
    {"AnotherPath", "custom/saveNewMember",
     Json{{"memberType", "Customer"}, {"memberContact", "9000044444"}, {"memberName", "Reused"}}, false, 422,
     idempotency::reusedKeyMessage},
    // Another member's first answer is not theirs to read.
    {"SameRequestOfAnotherMember", "common/insertOne", KeyedWritesTest::colour("Reused Teal"), true, 422,
     idempotency::reusedKeyMessage},
};

} // namespace

TEST_P(ReusedKeyTest, GivenAKeptAnswerWhenItsKeyComesWithAnotherRequestThenOnlyTheSameRequestIsAnswered)
{
    const ReusedKeyCase &c = GetParam();
    // The kept answer that every case then reuses the key against.
    const HttpResult first = sendKeyed("common/insertOne", KeyedWritesTest::colour("Reused Teal"), "reused-key");
    ASSERT_EQ(first.status, 200);
    // Taken before otherMemberToken, which writes only AdminStaff, so the masters comparison is
    // unaffected by it.
    const std::string written = masters();
    const std::string token = c.otherMember ? otherMemberToken() : m_token;

    const HttpResult result = sendKeyed(c.path, c.body, "reused-key", token);

    EXPECT_EQ(result.status, c.status) << result.body;
    if (c.status == 422) {
        EXPECT_EQ(result.message(), c.message);
        EXPECT_EQ(result.json.contains("firstAnswer"), c.carriesFirstAnswer) << result.body;
        if (c.carriesFirstAnswer) {
            EXPECT_EQ(result.json["firstAnswer"], Json::parse(first.body));
        }
    }
    // No case writes a master. For the 200 case this holds because the answer is replayed, which
    // also leaves exactly one Reused Teal.
    EXPECT_EQ(masters(), written);
    EXPECT_EQ(colours("Reused Teal").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Requests, ReusedKeyTest, ::testing::ValuesIn(reusedKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Keys are held per shop. othershop's earlier write under "shared-key" does not make the same
// request here a replay, so it writes, and colours() lists keyshop's single record.
TEST_F(KeyRulesTest, GivenAKeyOfAnotherShopWhenTheSameKeyIsSentHereThenItIsANewWrite)
{
    m_server.addTenant("othershop", "91", "9000000001", "9000000001", "other@shop1");
    const std::string other = m_server.signIn("91", "9000000001", "9000000001", "other@shop1");
    ASSERT_EQ(sendKeyed("common/insertOne", KeyedWritesTest::colour("Shared Key Teal"), "shared-key", other).status,
              200);

    EXPECT_EQ(sendKeyed("common/insertOne", KeyedWritesTest::colour("Shared Key Teal"), "shared-key").status, 200);
    EXPECT_EQ(colours("Shared Key Teal").size(), 1u);
}

// Without the header nothing is remembered: two identical inserts make two records.
TEST_F(KeyRulesTest, GivenNoKeyWhenTheSameWriteIsSentTwiceThenItIsWrittenTwiceAsEver)
{
    ASSERT_EQ(m_server.post("common/insertOne", KeyedWritesTest::colour("Unkeyed Teal"), m_token).status, 200);
    ASSERT_EQ(m_server.post("common/insertOne", KeyedWritesTest::colour("Unkeyed Teal"), m_token).status, 200);
    EXPECT_EQ(colours("Unkeyed Teal").size(), 2u);
}

// Two different reads under one key are both served fresh, and EXPECT_NE shows the second is no
// replay of the first. The final 200 shows that reads leave no kept answer blocking the key.
TEST_F(KeyRulesTest, GivenAReadWhenItCarriesAKeyThenTheKeyIsIgnored)
{
    ASSERT_EQ(m_server.post("common/insertOne", KeyedWritesTest::colour("Read Teal"), m_token).status, 200);
    const Json colourList = Json{{"useModel", "SingleValue"}, {"useWhere", {{"valueType", "color"}}}};
    const Json brandList = Json{{"useModel", "SingleValue"}, {"useWhere", {{"valueType", "brand"}}}};
    const HttpResult first = sendKeyed("common/getAll", colourList, "read-key");
    ASSERT_EQ(first.status, 200);
    const HttpResult other = sendKeyed("common/getAll", brandList, "read-key");
    EXPECT_EQ(other.status, 200);
    EXPECT_NE(other.body, first.body);
    // A key on a read names no write, so a write may still take it.
    EXPECT_EQ(sendKeyed("common/insertOne", KeyedWritesTest::colour("After Read Teal"), "read-key").status, 200);
}

namespace {

struct BadKeyCase {
    const char *name;
    std::string key;
};

class BadKeyTest : public KeyRulesTest, public ::testing::WithParamInterface<BadKeyCase> {};

// Each key breaks one bound: one character past maxKeyLength, an embedded space, and bytes above
// 0x7F.
const BadKeyCase badKeyCases[] = {
    {"LongerThanTheLimit", std::string(idempotency::maxKeyLength + 1, 'k')},
    {"WithASpace", "two words"},
    {"NotAscii", "kl\xc3\xa9"},
};

} // namespace

// A bad key is refused with 400 before anything is written, and the message names the header.
TEST_P(BadKeyTest, GivenAKeyOutsideItsBoundsWhenAWriteCarriesItThenTheWriteIsRefusedAndNothingKept)
{
    const HttpResult result = sendKeyed("common/insertOne", KeyedWritesTest::colour("Bad Key Teal"), GetParam().key);
    EXPECT_EQ(result.status, 400);
    EXPECT_NE(result.message().find(idempotency::headerName), std::string::npos) << result.body;
    EXPECT_TRUE(colours("Bad Key Teal").empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, BadKeyTest, ::testing::ValuesIn(badKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Exactly maxKeyLength characters is accepted and kept: the second send is replayed, so only one
// colour exists.
TEST_F(KeyRulesTest, GivenALongestKeyWhenAWriteCarriesItThenItIsKept)
{
    const std::string key(idempotency::maxKeyLength, 'k');
    ASSERT_EQ(sendKeyed("common/insertOne", KeyedWritesTest::colour("Long Key Teal"), key).status, 200);
    ASSERT_EQ(sendKeyed("common/insertOne", KeyedWritesTest::colour("Long Key Teal"), key).status, 200);
    EXPECT_EQ(colours("Long Key Teal").size(), 1u);
}

// Uploads follow the same rules: the repeat returns the first file name, and different bytes under
// the key get 422.
TEST_F(KeyRulesTest, GivenAKeyedUploadWhenItIsSentAgainThenTheFirstFileNameComesBackAndOneFileIsStored)
{
    const std::string bytes = "\xff\xd8\xff\xe0 a picture";
    const httplib::Headers key = {{idempotency::headerName, "upload-key"}};
    const HttpResult first = m_server.upload("documents", "picture.jpg", bytes, m_token, key);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_FALSE(first.replayed);
    const HttpResult again = m_server.upload("documents", "picture.jpg", bytes, m_token, key);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    EXPECT_TRUE(again.replayed);
    EXPECT_EQ(m_server.upload("documents", "picture.jpg", "another picture", m_token, key).status, 422);

    // keyshop's documents folder holds one file, which shows that neither the replay nor the
    // refused upload stored anything.
    const std::filesystem::path folder = std::filesystem::path(m_server.dataDir()) / "media" / "keyshop" / "documents";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u);
}

// Runs on its own TestServer whose clock returns now, so the test can move time by exact amounts.
TEST(KeptAnswersTest, GivenAKeptAnswerWhenADayHasPassedThenTheKeyIsANewWriteAndTheOldAnswerIsForgotten)
{
    std::atomic<std::int64_t> now{1'800'000'000'000};
    TestServer server(false, [&now] { return now.load(); });
    server.addTenant("shop", "91", "9000000002", "9000000002", "shop@pass1");
    const std::string token = server.signIn("91", "9000000002", "9000000002", "shop@pass1");
    const auto send = [&](const std::string &name, const std::string &key) {
        return server.send("POST", "common/insertOne", KeyedWritesTest::colour(name).dump(), token,
                           {{idempotency::headerName, key}});
    };
    // Reads the store directly, holding the server's mutex for the duration of the lookup.
    const auto kept = [&](const std::string &key) {
        std::lock_guard lock(server.server().mutex());
        return server.server().store().keptAnswer("shop", key).has_value();
    };

    ASSERT_EQ(send("Day One Teal", "day-one").status, 200);
    // keepMillis − 1 after the first write the answer is still kept, so the resend is replayed and
    // one record remains.
    now += idempotency::keepMillis - 1;
    ASSERT_EQ(send("Day One Teal", "day-one").status, 200);
    EXPECT_EQ(server.countDocuments("shop", "SingleValue"), 1u) << "answered from the kept answer within the day";

    // Now keepMillis + 1 past the first write: day-one has expired, and writing day-two clears it
    // out.
    now += 2;
    ASSERT_EQ(send("Day Two Teal", "day-two").status, 200);
    EXPECT_FALSE(kept("day-one")) << "the write of a later day forgets the expired answer";
    EXPECT_TRUE(kept("day-two"));
    // The expired key is a new write, giving three records: two Day One Teal and one Day Two Teal.
    ASSERT_EQ(send("Day One Teal", "day-one").status, 200);
    EXPECT_EQ(server.countDocuments("shop", "SingleValue"), 3u) << "an expired key names a new write";
}

} // namespace localserver::testing

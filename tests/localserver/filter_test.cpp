// Given a small shop with known documents, when a list is asked for with a filter, sort and page,
// then exactly the expected documents come back in the expected order.
#include "testlib/test_server.h"

#include "core/date_time.h"

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

// Gives the time at hour:minute of the local calendar day `dayKey`, written out in UTC. The offset
// added to local midnight is in milliseconds: 23:30 adds (23 * 60 + 30) * 60 * 1000 = 84,600,000.
std::string localTime(int dayKey, int hour, int minute)
{
    return date_time::formatUtc(date_time::localMidnight(dayKey) + (hour * 60LL + minute) * 60 * 1000);
}

// Every seeded document starts live (status 1), with one fixed creation and update time. update()
// lets `fields` overwrite any of these keys. All documents share the same times, so no expected
// order in the cases below can come from those times differing.
Json doc(const std::string &id, Json fields)
{
    Json out = {{"_id", id},
                {"status", 1},
                {"createdAt", "2024-01-01T00:00:00.000Z"},
                {"updatedAt", "2024-01-01T00:00:00.000Z"}};
    out.update(fields);
    return out;
}

// One server and one tenant serve the whole suite. They are built once before the first test and
// freed after the last. The tests only read from them, except the regex test: the members it adds
// stay for any test that runs after it.
class FilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The server is static and created with new, so it lives across every test of the suite
        // until TearDownTestSuite deletes it.
        s_server = new TestServer();
        s_server->addTenant("shop", "91", "9000000001", "9000000001", "secret1");
        // Seeded once: two product types (18% and 12% GST), two brands, one colour, a model of
        // each type, three live units, two customers, two invoices, two other sales and one
        // deleted unit. Every expected id list in the cases follows from exactly these.
        s_server->withRepo("shop", [](Repository &repo) {
            repo.put("ProductType", doc("pt18", {{"typeName", "Mobile"},
                                                 {"hsn", "8517"},
                                                 {"gstPercent", 18},
                                                 {"profileImage", ""},
                                                 {"useInPreOwned", true}}));
            repo.put("ProductType", doc("pt12", {{"typeName", "Feature"},
                                                 {"hsn", "8517"},
                                                 {"gstPercent", 12},
                                                 {"profileImage", ""},
                                                 {"useInPreOwned", false}}));
            // Brands and colours share the SingleValue table and differ only by valueType.
            for (const auto &[id, type, name] : {std::tuple{"b1", "brand", "Nova"}, std::tuple{"b2", "brand", "Orbit"},
                                                 std::tuple{"c1", "color", "Black"}}) {
                repo.put("SingleValue",
                         doc(id, {{"valueType", type}, {"valueName", name}, {"remarks", ""}, {"profileImage", ""}}));
            }
            // A model refers to its type, brand and colours by _id. getOne below shows that these
            // come back embedded whole.
            const auto model = [&](const char *id, const char *type, const char *brand, const char *name) {
                repo.put("ProductModel", doc(id, {{"productType", type},
                                                  {"brand", brand},
                                                  {"pcolors", {"c1"}},
                                                  {"modelName", name},
                                                  {"modelNumber", "X"},
                                                  {"dealerPrice", 900},
                                                  {"sellingPrice", 1000},
                                                  {"minQty", 5},
                                                  {"profileImage", ""}}));
            };
            model("pm1", "pt18", "b1", "Nova A1");
            model("pm2", "pt12", "b2", "Orbit F1");
            // A unit refers to its model and colour by _id. Its saleDate is set equal to its
            // purchase time.
            const auto unit = [&](const char *id, const char *product, const char *sku, int gst, const char *state,
                                  const std::string &bought) {
                repo.put("PurchaseStock", doc(id, {{"isUploaded", false},
                                                   {"purchaseSource", "Vendor"},
                                                   {"basicPrice", 800},
                                                   {"costPrice", 900},
                                                   {"currentStatus", state},
                                                   {"gstAmount", 100},
                                                   {"gstPercent", gst},
                                                   {"isDemo", false},
                                                   {"pcolor", "c1"},
                                                   {"product", product},
                                                   {"purchaseDate", bought},
                                                   {"saleBasicPrice", 0},
                                                   {"saleDate", bought},
                                                   {"saleDiscount", 0},
                                                   {"saleGstAmount", 0},
                                                   {"sellingPrice", 1000},
                                                   {"sku", sku},
                                                   {"trueValue", 900},
                                                   {"hideSku", false}}));
            };
            // u1 is bought at 09:00 on 10 March, well inside the day.
            unit("u1", "pm1", "351111", 18, "inStock", localTime(20240310, 9, 0));
            // u2 is bought at 23:30, just before midnight. A date range ending on 11 March must
            // still include it.
            unit("u2", "pm1", "352222", 18, "inStock", localTime(20240311, 23, 30));
            // u3 is bought ten minutes after midnight on 12 March. It is the only 12% unit and the
            // only sold one. A range ending on 11 March excludes it, and a one-day range on 12
            // March finds only it.
            unit("u3", "pm2", "353333", 12, "soldOut", localTime(20240312, 0, 10));
            const auto member = [&](const char *id, const char *name) {
                repo.put("MemberInfo", doc(id, {{"memberContact", "98"},
                                                {"memberType", "Customer"},
                                                {"memberName", name},
                                                {"memberState", "Goa"}}));
            };
            member("m1", "Rahul Patil");
            member("m2", "Priya Shah");
            // s1 holds u1 and s2 holds u2 and u3. So "stock": "u3" finds s2, and "stock.sku":
            // "351111" finds s1 through the embedded units.
            repo.put(
                "SaleInvoice",
                doc("s1", {{"memberId", "m1"}, {"stock", {"u1"}}, {"invNumber", 7}, {"invNumberDisplay", "DM/7"}}));
            repo.put(
                "SaleInvoice",
                doc("s2",
                    {{"memberId", "m2"}, {"stock", {"u2", "u3"}}, {"invNumber", 8}, {"invNumberDisplay", "DM/8"}}));
            // Other sales hold inline lines with an otherSku rather than ids. ACC-2 is the second
            // line of os1, which the "any element" case needs.
            repo.put("OtherSale",
                     doc("os1", {{"memberId", "m1"}, {"stock", {{{"otherSku", "ACC-1"}}, {{"otherSku", "ACC-2"}}}}}));
            repo.put("OtherSale", doc("os2", {{"memberId", "m2"}, {"stock", {{{"otherSku", "ACC-3"}}}}}));
            // u4 is deleted (status 0) and carries only a few fields, with no purchaseDate and no
            // currentStatus. The empty filter and the missingKey $ne case still return it, while
            // every status 1 filter drops it.
            Json deleted = doc("u4", {{"sku", "354444"}, {"product", "pm1"}, {"pcolor", "c1"}, {"gstPercent", 18}});
            deleted["status"] = 0;
            repo.put("PurchaseStock", deleted);
        });
        // Signed in once; every test reuses this token.
        s_token = s_server->signIn("91", "9000000001", "9000000001", "secret1");
    }
    // Runs once after the last test of the suite, so the shared server is freed only then.
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // Shared by all tests; it stays null outside the suite's lifetime.
    static TestServer *s_server;
    static std::string s_token;
};

TestServer *FilterTest::s_server = nullptr;
std::string FilterTest::s_token;

// One list request and its exact expected answer.
struct FilterCase {
    const char *name;
    const char *model;
    const char *query; // the request body besides useModel
    // The order matters: the comparison is of whole vectors, so a right set in the wrong order
    // fails.
    std::vector<std::string> ids;
    // The defaults mean "no next page". Only a paged case that stops short of the end sets them.
    bool hasNextPage = false;
    // It is compared with the reply's nextPage, so a last or single page must answer null.
    Json nextPage = nullptr;
};

TEST_F(FilterTest, ListsMatchTheFilterSortAndPage)
{
    // Worked traces. Two keys: ascending gstPercent puts u3 (12) first, then descending sku orders
    // u2 (352222) before u1 (351111). Embedded sort: "Orbit F1" sorts above "Nova A1" descending,
    // so u3 comes first, then u1 and u2 by ascending sku. Date range: "2024-3-10" without padding
    // still starts the day, and u2 at 23:30 on the 11th is inside. Numbers: gst >= 13 leaves u1
    // and u2, and status 1 drops u4.
    const std::vector<FilterCase> cases = {
        {"empty filter matches all, in insertion order",
         "PurchaseStock",
         R"({"useWhere": {}})",
         {"u1", "u2", "u3", "u4"}},
        {"equality on a text", "PurchaseStock", R"({"useWhere": {"sku": "352222"}})", {"u2"}},
        {"equality on a whole number", "PurchaseStock", R"({"useWhere": {"status": 0}})", {"u4"}},
        {"a number sent as text matches the number", "PurchaseStock", R"({"useWhere": {"gstPercent": "12"}})", {"u3"}},
        {"a text equals an embedded record by its id", "PurchaseStock", R"({"useWhere": {"product": "pm2"}})", {"u3"}},
        {"dotted path through embedded records",
         "PurchaseStock",
         R"({"useWhere": {"product.brand": "b1", "status": 1}})",
         {"u1", "u2"}},
        {"dotted path to a nested value",
         "PurchaseStock",
         R"({"useWhere": {"product.productType.gstPercent": 12}})",
         {"u3"}},
        {"invoice by its embedded member", "SaleInvoice", R"({"useWhere": {"memberId": "m1"}})", {"s1"}},
        {"array membership by id", "SaleInvoice", R"({"useWhere": {"stock": "u3"}})", {"s2"}},
        {"dotted path into a list of embedded units",
         "SaleInvoice",
         R"({"useWhere": {"stock.sku": "351111"}})",
         {"s1"}},
        {"dotted path into lines, any element", "OtherSale", R"({"useWhere": {"stock.otherSku": "ACC-2"}})", {"os1"}},
        {"regex, case-insensitive",
         "MemberInfo",
         R"({"useWhere": {"memberName": {"$regex": "rAHUL", "$options": "i"}}})",
         {"m1"}},
        {"regex without options is case-sensitive",
         "MemberInfo",
         R"({"useWhere": {"memberName": {"$regex": "rahul"}}})",
         {}},
        {"regex finds a part of the text",
         "SaleInvoice",
         R"({"useWhere": {"invNumberDisplay": {"$regex": "/8", "$options": "i"}}})",
         {"s2"}},
        {"not equal", "PurchaseStock", R"({"useWhere": {"status": {"$ne": 0}}})", {"u1", "u2", "u3"}},
        {"not equal on a missing value",
         "PurchaseStock",
         R"({"useWhere": {"missingKey": {"$ne": 1}}})",
         {"u1", "u2", "u3", "u4"}},
        {"or inside and",
         "PurchaseStock",
         R"({"useWhere": {"$and": [{"$or": [{"sku": "351111"}, {"sku": "353333"}]}, {"status": 1}]}})",
         {"u1", "u3"}},
        {"and inside or inside and",
         "PurchaseStock",
         R"({"useWhere": {"$and": [{"$or": [{"$and": [{"gstPercent": 18}, {"sku": "352222"}]}, {"sku": "353333"}]}]}})",
         {"u2", "u3"}},
        {"date range by calendar day, both ends inclusive",
         "PurchaseStock",
         R"({"useWhere": {"purchaseDate": {"$gte": "2024-3-10", "$lte": "2024-03-11"}}})",
         {"u1", "u2"}},
        {"date range of one day",
         "PurchaseStock",
         R"({"useWhere": {"purchaseDate": {"$gte": "2024-03-12", "$lte": "2024-03-12"}}})",
         {"u3"}},
        {"range on numbers",
         "PurchaseStock",
         R"({"useWhere": {"gstPercent": {"$gte": 13}, "status": 1}})",
         {"u1", "u2"}},
        {"sort by a field name",
         "PurchaseStock",
         R"({"useWhere": {"status": 1}, "useSort": "sku"})",
         {"u1", "u2", "u3"}},
        {"sort descending",
         "PurchaseStock",
         R"({"useWhere": {"status": 1}, "useSort": {"purchaseDate": -1}})",
         {"u3", "u2", "u1"}},
        {"sort by two keys",
         "PurchaseStock",
         R"({"useWhere": {"status": 1}, "useSort": {"gstPercent": 1, "sku": -1}})",
         {"u3", "u2", "u1"}},
        {"sort by an embedded record's field",
         "PurchaseStock",
         R"({"useWhere": {"status": 1}, "useSort": {"product.modelName": -1, "sku": 1}})",
         {"u3", "u1", "u2"}},
        {"null sort keeps insertion order",
         "PurchaseStock",
         R"({"useWhere": {"status": 1}, "useSort": null})",
         {"u1", "u2", "u3"}},
        {"first page",
         "PurchaseStock",
         R"({"useWhere": {}, "useLimit": 3, "usePage": 1})",
         {"u1", "u2", "u3"},
         true,
         2},
        {"last page", "PurchaseStock", R"({"useWhere": {}, "useLimit": 3, "usePage": 2})", {"u4"}},
        {"page past the end", "PurchaseStock", R"({"useWhere": {}, "useLimit": 3, "usePage": 5})", {}},
        {"without useLimit every match comes back",
         "PurchaseStock",
         R"({"useWhere": {"status": 1}, "usePage": 2})",
         {"u1", "u2", "u3"}},
    };
    // Runs every case against the one server. SCOPED_TRACE tags each failure with the case's name.
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's JSON body is parsed, and useModel is added to it, so one query text serves
        // any model.
        Json body = Json::parse(c.query);
        body["useModel"] = c.model;
        const HttpResult result = s_server->post("common/getAll", body, s_token);
        // An ASSERT here ends the whole test, so the cases after a failing one do not run.
        ASSERT_EQ(result.status, 200) << result.body;
        std::vector<std::string> ids;
        for (const Json &d : result.json["data"]["docs"])
            ids.push_back(d["_id"].get<std::string>());
        // Ids are compared in reply order, so filtering and sorting are checked together.
        EXPECT_EQ(ids, c.ids);
        // Paging trace: 4 matches with useLimit 3 give u1 to u3 and hasNextPage true on page 1.
        // Page 2 gives u4 with the defaults. Page 5 gives nothing, with no error.
        EXPECT_EQ(result.json["data"]["hasNextPage"], c.hasNextPage);
        // The first page must answer the number 2. A last page must answer null, not a missing
        // key, and not false.
        EXPECT_EQ(result.json["data"]["nextPage"], c.nextPage);
    }
}

// getOne must take the first match after sorting, and must answer a present but null data when
// nothing matches.
TEST_F(FilterTest, GetOneHonoursTheSortAndAnswersNullWhenNothingMatches)
{
    HttpResult result = s_server->post(
        "common/getOne", Json{{"useModel", "PurchaseStock"}, {"useWhere", {{"status", 1}}}, {"useSort", {{"sku", -1}}}},
        s_token);
    ASSERT_EQ(result.status, 200);
    // Among the live units, descending sku puts 353333, which is u3, first.
    EXPECT_EQ(result.json["data"]["_id"], "u3");
    // The unit comes with its model, the model's type and brand, and its colour embedded whole.
    EXPECT_EQ(result.json["data"]["product"]["productType"]["gstPercent"], 12);
    // u3's model pm2 refers to brand b2, which is Orbit.
    EXPECT_EQ(result.json["data"]["product"]["brand"]["valueName"], "Orbit");
    EXPECT_EQ(result.json["data"]["pcolor"]["valueName"], "Black");

    // No unit has this sku.
    result =
        s_server->post("common/getOne", Json{{"useModel", "PurchaseStock"}, {"useWhere", {{"sku", "none"}}}}, s_token);
    ASSERT_EQ(result.status, 200);
    // The key must be present with null, not left out.
    EXPECT_TRUE(result.json.contains("data"));
    EXPECT_TRUE(result.json["data"].is_null());
}

// typeData and getMultipleAll read the same filter and sort syntax as getAll.
TEST_F(FilterTest, TypeDataAndMultipleQueriesAnswerFromTheSameFilters)
{
    // Regex "35" matches every sku. currentStatus "inStock" then leaves u1 and u2, since u3 is
    // sold and u4 has no currentStatus.
    HttpResult result = s_server->post(
        "common/typeData",
        Json{{"useModel", "PurchaseStock"},
             {"textId", "sku"},
             {"useWhere",
              {{"$and", {{{"sku", {{"$regex", "35"}, {"$options", "i"}}}}, {{"currentStatus", "inStock"}}}}}}},
        s_token);
    ASSERT_EQ(result.status, 200) << result.body;
    // typeData answers only the textId field's values, in insertion order, not whole documents.
    EXPECT_EQ(result.json["data"], Json({"351111", "352222"}));

    // Each query in useData is answered separately, in request order, each in getAll's shape.
    result =
        s_server->post("common/getMultipleAll",
                       Json{{"useData",
                             {{{"useModel", "ProductType"}, {"useWhere", {{"status", 1}}}, {"useSort", "typeName"}},
                              {{"useModel", "SingleValue"},
                               {"useWhere", {{"$and", {{{"valueType", "brand"}}, {{"status", 1}}}}}},
                               {"useSort", "valueName"}}}}},
                       s_token);
    ASSERT_EQ(result.status, 200) << result.body;
    ASSERT_EQ(result.json["data"].size(), 2u);
    // Sorted by typeName, "Feature" comes before "Mobile", so pt12 is first.
    EXPECT_EQ(result.json["data"][0]["data"]["docs"][0]["typeName"], "Feature");
    // The $and keeps only the two brands, Nova and Orbit; the colour Black is left out.
    EXPECT_EQ(result.json["data"][1]["data"]["docs"].size(), 2u);
}

// The nested quantifier in "(a+)+$" can take a backtracking matcher exponential time on a long run
// of "a" that then fails to match. The reply must still come within a second.
TEST_F(FilterTest, PathologicalRegexAnswersWithinASecond)
{
    // 5000 "a"s ending in "!": the pattern's "$" can never follow an "a", so no member matches and
    // every split of the run could be tried.
    std::string longText(5000, 'a');
    longText += "!";
    // The 50 members stay in the suite's shared server, so any MemberInfo list taken after this
    // test includes them.
    s_server->withRepo("shop", [&](Repository &repo) {
        for (int i = 0; i < 50; ++i)
            repo.put("MemberInfo", doc("slow" + std::to_string(i), {{"memberName", longText}}));
    });
    const auto start = std::chrono::steady_clock::now();
    const HttpResult result = s_server->post(
        "common/getAll", Json{{"useModel", "MemberInfo"}, {"useWhere", {{"memberName", {{"$regex", "(a+)+$"}}}}}},
        s_token);
    // The measured time includes the HTTP round trip, not just the match.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 200) << result.body;
    EXPECT_LT(elapsed, std::chrono::seconds(1));
}

} // namespace
} // namespace localserver::testing

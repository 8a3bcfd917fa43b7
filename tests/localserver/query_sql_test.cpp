// Given the demo shop and a table of the filters and sorts the screens send (and some they might), when a list is
// answered by the database's query, then it holds the same documents in the same order, with the same paging, as
// the filter and sort run over every document in reply form.
#include "testlib/test_server.h"

#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/endpoints.h"
#include "core/filter.h"
#include "core/query_sql.h"

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

// One row of the table. `where` and `sort` are JSON text, parsed per case. `sort` may be "null", a
// bare key name or an object of key to 1 or -1. `inSql` is checked against the plan, not against
// how the list is served.
struct QueryCase {
    const char *name;
    const char *model;
    std::string where;
    const char *sort;
    bool inSql; // answered by the database alone (no filter run here)
};

// The documents of a query as the filter and sort say, over every document of the model in reply form.
std::vector<Json> byMatcher(Repository &repo, const std::string &model, const Json &where, const Json &sort)
{
    // The filter is compiled once and run over every document, so a case's expected list never
    // depends on the query planner it is checked against.
    const Filter filter = Filter::compile(where);
    std::vector<Json> matched;
    // The loop takes each document by non-const reference into the vector `expandAll` returns.
    // That vector lives until the loop ends, so the matches can be moved out rather than copied.
    for (Json &doc : repo.expandAll(model)) {
        if (filter.matches(doc))
            matched.push_back(std::move(doc));
    }
    // Sorting runs after filtering on the matched documents only; the same `sort` value is later
    // sent as `useSort`, so both sides order by the same key list.
    sortDocuments(matched, sort);
    return matched;
}

// Only ids are compared for pages, so a page check fails on a wrong member or order, not on a
// field difference. Each `_id` must be a string or `get` throws.
std::vector<std::string> idsOf(const Json &docs)
{
    std::vector<std::string> ids;
    for (const Json &doc : docs)
        ids.push_back(doc["_id"].get<std::string>());
    return ids;
}

TEST(QuerySqlTest, DatabaseQueriesAnswerAsTheFilterDoes)
{
    TestServer server(true);
    // Every date bound is taken from the clock at run time, so the day ranges move with the day
    // the test runs rather than naming fixed days.
    const std::int64_t now = date_time::systemNowMillis();
    const std::string today = date_time::dayKeyText(date_time::localDayKey(now));
    // 7 days is 7 × 24 × 60 × 60 × 1000 = 604,800,000 ms before now, reduced to its local day key
    // text.
    const std::string weekAgo = date_time::dayKeyText(date_time::localDayKey(now - 7LL * 24 * 60 * 60 * 1000));
    // Local midnight today, minus 3 days (259,200,000 ms), plus 12 hours (43,200,000 ms), written
    // as a UTC instant. This gives "an instant bound" a full timestamp to compare with rather than
    // a day key.
    const std::string noonUtc = date_time::formatUtc(date_time::localMidnight(date_time::localDayKey(now)) -
                                                     3LL * 24 * 60 * 60 * 1000 + 12LL * 60 * 60 * 1000);
    // Cases with `inSql` false are still run through every check below; they only expect the plan
    // not to be both exact and ordered.
    const std::vector<QueryCase> cases = {
        {"every invoice, newest number first", "SaleInvoice", "{}", R"({"invNumber": -1})", true},
        {"the sale list: a day range, a search and live ones", "SaleInvoice",
         R"({"$and": [{"$and": [{"invDate": {"$gte": ")" + weekAgo + R"("}}, {"invDate": {"$lte": ")" + today +
             R"("}}]}, {"invNumberDisplay": {"$regex": "1", "$options": "i"}}, {"status": 1}]})",
         R"({"createdAt": 1, "invNumber": 1})", true},
        {"one day", "SaleInvoice", R"({"invDate": {"$gte": ")" + today + R"(", "$lte": ")" + today + R"("}})", "null",
         true},
        {"days after and before", "SaleInvoice",
         R"({"invDate": {"$gt": ")" + weekAgo + R"(", "$lt": ")" + today + R"("}})", R"({"invDate": -1})", true},
        {"an instant bound", "SaleInvoice", R"({"invDate": {"$gte": ")" + noonUtc + R"("}})", "null", true},
        {"payment pending", "SaleInvoice", R"({"isPaymentReceived": false, "status": 1})", "null", true},
        {"invoice number as typed text", "SaleInvoice", R"({"invNumber": "1005"})", "null", true},
        {"invoice numbers in a range", "SaleInvoice", R"({"invNumber": {"$gt": 1003, "$lte": "1019"}})",
         R"({"invNumber": -1})", true},
        {"invoice numbers listed, some as text", "SaleInvoice",
         R"({"invNumber": {"$in": [1002, "1004", "x", 1040.0]}})", "null", true},
        {"invoice numbers not listed", "SaleInvoice", R"({"invNumber": {"$nin": [1002, 1004]}})", R"("invNumber")",
         true},
        {"not cancelled", "SaleInvoice", R"({"status": {"$ne": 0}})", R"({"finalNetAmount": -1})", true},
        {"a text compared with a number never matches", "SaleInvoice", R"({"invDate": 5})", "null", true},
        {"a flag compared with a number never matches", "SaleInvoice", R"({"isGstBilling": 1})", "null", true},
        {"a missing key equals null", "SaleInvoice", R"({"noSuchKey": null})", "null", false},
        {"null wanted of a typed key", "SaleInvoice", R"({"gstType": null})", "null", true},
        {"a member's invoices through the embedded member", "SaleInvoice",
         R"({"memberId.memberName": {"$regex": "a", "$options": "i"}})", R"({"invNumber": 1})", false},
        {"sorted by the embedded member", "SaleInvoice", R"({"status": 1})", R"({"memberId": 1, "invNumber": -1})",
         false},
        {"no finance company (a reference read as null)", "SaleInvoice", R"({"financeCompany": null})", "null", false},
        {"units in stock at 18 %", "PurchaseStock", R"({"currentStatus": "inStock", "status": 1, "gstPercent": 18})",
         "null", true},
        {"the SKU search", "PurchaseStock",
         R"({"$and": [{"sku": {"$regex": "0\\.?0", "$options": "i"}}, {"currentStatus": "inStock"}, {"status": 1}]})",
         R"("sku")", true},
        {"SKUs ending in 1, anchored", "PurchaseStock", R"({"sku": {"$regex": "^35.*1$"}})", "null", true},
        {"a case-sensitive search", "ProductModel", R"({"modelName": {"$regex": "Nova"}})", "null", true},
        {"states listed", "PurchaseStock", R"({"currentStatus": {"$in": ["soldOut", "onHold"]}})",
         R"({"saleDate": -1, "sku": 1})", true},
        {"states not listed", "PurchaseStock", R"({"currentStatus": {"$nin": ["soldOut", "inStock"]}})", "null", true},
        {"bought in the last week", "PurchaseStock", R"({"purchaseDate": {"$gte": ")" + weekAgo + R"("}})",
         R"({"purchaseDate": -1})", true},
        {"prices as typed text", "PurchaseStock", R"({"sellingPrice": {"$gte": "20000"}, "costPrice": {"$lt": 60000}})",
         R"({"sellingPrice": 1, "sku": -1})", true},
        {"demo units", "PurchaseStock", R"({"isDemo": true})", R"({"isDemo": -1})", true},
        {"a model's units by reference", "PurchaseStock",
         R"({"$or": [{"product": "no such model"}, {"product": {"$in": ["x", "y"]}}], "status": 1})", "null", true},
        {"by the embedded model's name", "PurchaseStock",
         R"({"product.modelName": {"$regex": "nova", "$options": "i"}})", R"({"purchaseDate": 1})", false},
        {"text ranges", "PurchaseStock", R"({"sku": {"$gte": "3541", "$lt": "35416"}})", R"("sku")", true},
        {"a text range with a date-like bound", "PurchaseStock", R"({"sku": {"$gte": "2024-01-01"}})", "null", false},
        {"customers by name or contact", "MemberInfo",
         R"({"$and": [{"$or": [{"memberName": {"$regex": "pat", "$options": "i"}}, {"memberContact": {"$regex": "98", "$options": "i"}}]}, {"memberType": "Customer"}, {"status": 1}]})",
         R"({"memberName": 1})", true},
        {"members by id", "MemberInfo", R"({"_id": {"$in": ["a", "b"]}})", R"("_id")", true},
        {"credits of a period", "MemberTransaction",
         R"({"transType": "Credit", "transDate": {"$gte": ")" + weekAgo + R"("}})", R"({"transDate": -1})", true},
        {"brands by name", "SingleValue", R"({"$and": [{"valueType": "brand"}, {"status": 1}]})", R"("valueName")",
         true},
        {"a type's models with a search", "ProductModel",
         R"({"$and": [{"$or": [{"modelName": {"$regex": "o", "$options": "i"}}, {"modelNumber": {"$regex": "o", "$options": "i"}}]}, {"status": 1}]})",
         R"({"sellingPrice": -1})", true},
        {"staff: passwords written empty, sessions left out", "AdminStaff", R"({"status": 1})", "null", true},
        {"a staff member's hidden keys are never matched", "AdminStaff", R"({"staffPassword": {"$ne": ""}})", "null",
         false},
    };
    server.withRepo(demo::tenantName, [&](Repository &repo) {
        // A product type's models, by a reference that is there.
        const Json type = repo.stored("ProductType").front();
        // Built in the list-query shape, but only its `useWhere` is used, dumped to text so the
        // extra case fits the same table as the rest.
        Json byType = {{"useModel", "ProductModel"},
                       {"useWhere", {{"productType", type["_id"]}, {"status", 1}}},
                       {"useSort", "modelName"}};
        // The table is copied because the extra case needs a stored product type id, known only
        // once the repository is open.
        std::vector<QueryCase> all = cases;
        all.push_back(
            {"a type's models by reference", "ProductModel", byType["useWhere"].dump(), "\"modelName\"", true});
        for (const QueryCase &c : all) {
            // Every failure below is reported with the case name, and inside the page loop with
            // the page number too.
            SCOPED_TRACE(c.name);
            const Json where = Json::parse(c.where);
            const Json sort = Json::parse(c.sort);
            // The plan counts as answered by the database only when it is exact and has an order.
            // A plan missing either is expected for the cases marked false.
            const QueryPlan plan = planQuery(*findSchema(c.model), Filter::compile(where), sort);
            EXPECT_EQ(plan.exact && plan.order.has_value(), c.inSql);
            const std::vector<Json> expected = byMatcher(repo, c.model, where, sort);
            // Every match, then pages of 7: the first, one in the middle, the last and one past the end.
            Json query = {{"useModel", c.model}, {"useWhere", where}, {"useSort", sort}};
            // Without `useLimit` the reply carries every match, compared whole, field by field,
            // with the filter's list.
            EXPECT_EQ(listPage(repo, query)["docs"], Json(expected));
            // The reply is written as text, byte for byte as the page would be dumped.
            EXPECT_EQ(listPageText(repo, query), dumpJson(listPage(repo, query)));
            // Pages of 7: 20 matches give 20 / 7 + 1 = 3 pages, the last holding matches 14 to 19.
            // With 21 matches this gives 4, so the "last" page is empty. With no matches the pages
            // checked are 1, 1, 1 and 2.
            const std::size_t pages = expected.size() / 7 + 1;
            // The middle page is pages / 2 + 1, for example 2 of 3; `pages + 1` always lies past
            // the end.
            for (std::size_t page : {std::size_t{1}, pages / 2 + 1, pages, pages + 1}) {
                SCOPED_TRACE("page " + std::to_string(page));
                // The limit and page are set on the same query each round, overwriting the
                // previous round's values.
                query["useLimit"] = 7;
                query["usePage"] = page;
                const Json reply = listPage(repo, query);
                // The start is clamped to the match count, so a page past the end yields an empty
                // slice. For example, page 5 of 20 matches gives 28, clamped to 20, so `first` and
                // `end` are both 20.
                const std::size_t first = std::min(expected.size(), (page - 1) * 7);
                const std::size_t end = std::min(expected.size(), first + 7);
                EXPECT_EQ(idsOf(reply["docs"]),
                          idsOf(Json(std::vector<Json>(expected.begin() + first, expected.begin() + end))));
                // `hasNextPage` must be true exactly when matches remain after this page's slice:
                // with 20 matches it is true on page 2 (end 14) and false on page 3 (end 20).
                EXPECT_EQ(reply["hasNextPage"], end < expected.size());
            }
            // Skipped when nothing matches, since the expected list has no front to compare.
            if (!expected.empty()) {
                // Asked for one document, `findDocuments` must give the first match of the same
                // filter and sort, compared as a whole document.
                const std::vector<Json> first =
                    findDocuments(repo, Json{{"useModel", c.model}, {"useWhere", where}, {"useSort", sort}}, 1);
                // ASSERT returns from the lambda, so a failure here also ends every case after
                // this one.
                ASSERT_EQ(first.size(), 1u);
                EXPECT_EQ(first.front(), expected.front());
            }
        }
    });
}

} // namespace
} // namespace localserver::testing

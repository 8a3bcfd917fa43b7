// Given the demo shop, when the stock screens ask for a brand's current stock and for the invoice that holds a
// unit, then every in-stock unit of the brand comes once under its model, the filters narrow it, a filter that
// the stored units cannot answer is refused, and the newest live invoice holding a unit is found.
#include "demo_shop_server.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace localserver::testing {
namespace {

// What the app's current-stock reader requires.
const shapes::Shape nowStockShape = {{"_id", 't'},       {"pcolorId", 't'}, {"pcolor", 't'},      {"sku", 't'},
                                     {"trueValue", 'n'}, {"isDemo", 'f'},   {"purchaseDate", 'd'}};
const shapes::Shape currentStockShape = {{"productType", 't'}, {"brand", 't'},  {"modelName", 't'},
                                         {"modelNumber", 't'}, {"minQty", 'w'}, {"nowStock", 'l', &nowStockShape}};

class StockTest : public DemoShopServer {
protected:
    // Caller parts come first and the two in-stock conditions are appended after them, so every
    // filter is ANDed with currentStatus inStock and status 1. The brand travels in
    // useBrandFilter, not in the where clause, and parts is taken by value so the caller's array
    // is left unchanged.
    static Json stockBody(const std::string &brand, Json parts = Json::array())
    {
        parts.push_back({{"currentStatus", "inStock"}});
        parts.push_back({{"status", 1}});
        return Json{{"useModel", "PurchaseStock"},
                    {"useSort", nullptr},
                    {"useMessage", "Stock Info"},
                    {"useWhere", {{"$and", parts}}},
                    {"useBrandFilter", brand}};
    }

    // The brand of the most in-stock units, with those units (reply form), by "_id".
    std::pair<std::string, std::map<std::string, Json>> busiestBrand()
    {
        // Grouping by brand id and then by unit id means a unit that find returns twice is held
        // only once in the expected set.
        std::map<std::string, std::map<std::string, Json>> byBrand;
        for (const Json &unit : find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}}))
            byBrand[unit["product"]["brand"]["_id"].get<std::string>()][unit["_id"].get<std::string>()] = unit;
        std::pair<std::string, std::map<std::string, Json>> best;
        for (auto &[brand, units] : byBrand) {
            // The strict comparison keeps the first brand in map order on a tie. With no in-stock
            // units at all, the result is an empty brand with an empty map.
            if (units.size() > best.second.size())
                best = {brand, units};
        }
        return best;
    }

    // The unit ids of a current-stock reply, each checked to come once.
    static std::set<std::string> unitIds(const Json &data)
    {
        std::set<std::string> ids;
        for (const Json &model : data) {
            // insert returns false for an id already seen, so a unit listed twice, whether under
            // one model or two, fails the expectation while the set still holds it once.
            for (const Json &unit : model["nowStock"])
                EXPECT_TRUE(ids.insert(unit["_id"].get<std::string>()).second) << unit.dump();
        }
        return ids;
    }
};

TEST_F(StockTest, BrandStockComesGroupedByModelAndReadsInTheApp)
{
    const auto [brand, units] = busiestBrand();
    // At least two units are needed so the grouping and the equality below compare more than a
    // single entry.
    ASSERT_GE(units.size(), 2u);
    const HttpResult result = post("custom/getCurrentStock", stockBody(brand));
    ASSERT_EQ(result.status, 200) << result.body.substr(0, 300);
    const Json &data = result.json["data"];
    ASSERT_TRUE(data.is_array());
    std::vector<std::string> errors;
    for (const Json &model : data)
        shapes::check(model, currentStockShape, "model", false, {}, errors);
    // The streamed errors.front() is only evaluated when the expectation fails, and at that point
    // errors is non-empty.
    EXPECT_TRUE(errors.empty()) << errors.front();

    std::set<std::string> expected;
    for (const auto &[id, unit] : units)
        expected.insert(id);
    EXPECT_EQ(unitIds(data), expected);
    std::set<std::string> modelNames;
    for (const Json &model : data) {
        EXPECT_TRUE(modelNames.insert(model["modelName"].get<std::string>()).second) << "one entry per model";
        for (const Json &unit : model["nowStock"]) {
            // at() looks up the stored unit behind each reply entry. The set equality above has
            // already required every reply id to be among the brand's stored units.
            const Json &stored = units.at(unit["_id"].get<std::string>());
            EXPECT_EQ(stored["product"]["modelName"], model["modelName"]);
            EXPECT_EQ(stored["product"]["brand"]["valueName"], model["brand"]);
            EXPECT_EQ(stored["pcolor"]["_id"], unit["pcolorId"]);
            EXPECT_EQ(stored["pcolor"]["valueName"], unit["pcolor"]);
            EXPECT_EQ(stored["sku"], unit["sku"]);
            // Stored units may lack isDemo, and value() treats a missing one as false. The reply
            // must carry it as a boolean.
            EXPECT_EQ(stored.value("isDemo", false), unit["isDemo"].get<bool>());
        }
    }
}

TEST_F(StockTest, FiltersNarrowTheBrandStock)
{
    const auto [brand, units] = busiestBrand();
    const Json &sample = units.begin()->second;
    const std::string colour = sample["pcolor"]["_id"];
    const std::string source = sample["purchaseSource"];
    const std::string sku = sample["sku"];
    struct Case {
        const char *name;
        Json part;
        std::function<bool(const Json &)> keeps;
    };
    const std::vector<Case> cases = {
        {"colour", {{"pcolor", colour}}, [&](const Json &u) { return u["pcolor"]["_id"] == colour; }},
        {"source", {{"purchaseSource", source}}, [&](const Json &u) { return u["purchaseSource"] == source; }},
        // A part of the SKU, in the other case: matched anywhere, case-insensitively.
        {"sku",
         {{"sku", {{"$regex", sku.substr(2, 5)}, {"$options", "i"}}}},
         [&](const Json &u) { return u["sku"].get<std::string>().find(sku.substr(2, 5)) != std::string::npos; }},
    };
    for (const Case &c : cases) {
        const HttpResult result = post("custom/getCurrentStock", stockBody(brand, Json::array({c.part})));
        ASSERT_EQ(result.status, 200) << c.name << result.body.substr(0, 300);
        std::set<std::string> expected;
        for (const auto &[id, unit] : units) {
            // The expected set comes from applying the same predicate to the stored units of the
            // brand, not from the server's reply.
            if (c.keeps(unit))
                expected.insert(id);
        }
        EXPECT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(unitIds(result.json["data"]), expected) << c.name;
    }
    // No brand, or a brand without units: an empty list.
    for (const char *none : {"", "000000000000000000000000"}) {
        const HttpResult result = post("custom/getCurrentStock", stockBody(none));
        ASSERT_EQ(result.status, 200);
        EXPECT_EQ(result.json["data"], Json::array()) << none;
    }
}

TEST_F(StockTest, FiltersBeyondTheUnitsOwnKeysAreRefused)
{
    const std::string brand = busiestBrand().first;
    // Each part is sent alone beside the in-stock conditions, and every one must get a 400 rather
    // than a filtered or empty list.
    const std::vector<Json> refused = {
        Json{{"$or", Json::array({Json{{"sku", "x"}}})}},
        Json{{"product.brand", brand}},
        Json{{"costPrice", {{"$gte", 0}}}},
        Json{{"sku", {{"$regex", "(unclosed"}, {"$options", "i"}}}},
        Json{{"sku", {{"$where", "1"}}}},
    };
    for (const Json &part : refused) {
        const HttpResult result = post("custom/getCurrentStock", stockBody(brand, Json::array({part})));
        EXPECT_EQ(result.status, 400) << part.dump();
    }
    Json notText = stockBody(brand);
    // The brand filter here is an object instead of text, and it must be refused with a 400 like
    // the where parts above.
    notText["useBrandFilter"] = Json{{"$ne", ""}};
    EXPECT_EQ(post("custom/getCurrentStock", notText).status, 400);
}

TEST_F(StockTest, NewestLiveInvoiceHoldingAUnitIsFound)
{
    const std::vector<Json> invoices = find("PurchaseInvoice", Json{{"status", 1}});
    ASSERT_FALSE(invoices.empty());
    const Json &invoice = invoices.front();
    ASSERT_FALSE(invoice["stock"].empty());
    const std::string unit = invoice["stock"][0]["_id"];
    // A second, later invoice that holds the same unit, and a deleted one later still.
    m_booksBrokenOnPurpose = "two live invoices hold the same units";
    // The repository is written directly, so these copies bypass the HTTP write checks that would
    // otherwise apply.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        const Json *stored = repo.storedById("PurchaseInvoice", invoice["_id"].get<std::string>());
        ASSERT_NE(stored, nullptr);
        const std::string date = (*stored)["invDate"].get<std::string>();
        Json later = *stored;
        later["_id"] = repo.newId();
        later["invNumber"] = "LATER";
        // Only the first four characters, the year, are replaced. A stored "2024-03-05" becomes
        // "2099-03-05", and then "2100-03-05" for the deleted copy.
        later["invDate"] = "2099" + date.substr(4);
        repo.put("PurchaseInvoice", later);
        // The same copied document is reused under a new id, so the deleted invoice also holds the
        // unit.
        later["_id"] = repo.newId();
        later["invNumber"] = "DELETED";
        later["invDate"] = "2100" + date.substr(4);
        // With status 0, the status 1 condition excludes this invoice even though it has the
        // latest date.
        later["status"] = 0;
        repo.put("PurchaseInvoice", later);
    });

    const Json body = {{"useModel", "PurchaseInvoice"},
                       {"useSort", {{"invDate", -1}}},
                       {"useMessage", "Purchase Info"},
                       {"useWhere", {{"$and", Json::array({Json{{"stock", unit}}, Json{{"status", 1}}})}}}};
    // Sorting invDate descending among live invoices holding the unit ranks 2099 above the
    // original, so getOne must return LATER.
    const HttpResult found = post("common/getOne", body);
    ASSERT_EQ(found.status, 200) << found.body.substr(0, 300);
    EXPECT_EQ(found.json["data"]["invNumber"], "LATER");

    Json nothing = body;
    // Only the stock condition is swapped out; status 1 stays. No invoice holds that id, so the
    // data comes back null with a 200 rather than an error.
    nothing["useWhere"]["$and"][0] = Json{{"stock", "000000000000000000000000"}};
    const HttpResult none = post("common/getOne", nothing);
    ASSERT_EQ(none.status, 200);
    EXPECT_TRUE(none.json["data"].is_null());
}

} // namespace
} // namespace localserver::testing

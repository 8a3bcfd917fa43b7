// Stock units, current-stock summaries and stock-audit headers.

#include "testlib/record_test_support.h"

#include "dataModels/current_stock.h"
#include "dataModels/stock_audit.h"
#include "dataModels/stock_product.h"

#include <gtest/gtest.h>

namespace {

using records_test::fixture;

// Entry 1 of the fixture is the held unit; the test reads its nested brand and product type, the
// colour object, a non-ASCII SKU and a sale date kept to the microsecond.
TEST(StockProduct, ReadsNestedModelTypeAndColour)
{
    const QList<StockProduct> units = stock_product::stockProductFromJson(fixture("stock_product.json"));
    ASSERT_EQ(units.size(), 2);
    const StockProduct &held = units.at(1);
    EXPECT_TRUE(held.isUploaded);
    EXPECT_EQ(held.currentStatus, QStringLiteral("onHold"));
    EXPECT_EQ(held.sku, QStringLiteral(u"SKU-ÄÖ-001"));
    EXPECT_EQ(held.pcolor.valueName, QStringLiteral("Ocean Blue"));
    EXPECT_EQ(held.product.brand.valueName, QStringLiteral("Orvane"));
    EXPECT_EQ(held.product.productType.gstPercent, 18);
    // A value of 123456 shows that the date keeps all six fractional digits as read.
    EXPECT_EQ(held.saleDate.microsecond(), 123456);
    EXPECT_DOUBLE_EQ(held.saleBasicPrice, 12711.864);
}

// toJson returns an ordered_json, whose items() follow insertion order, so this checks that the
// writer emits keys in exactly the listed order, with isUploaded ahead of _id.
TEST(StockProduct, WritesTheKeysInTableOrder)
{
    const StockProduct unit = stock_product::stockProductFromJson(fixture("stock_product.json")).at(0);
    const nlohmann::ordered_json written = unit.toJson();
    std::vector<std::string> keys;
    for (const auto &[key, value] : written.items())
        keys.push_back(key);
    // The expected list holds one key per written field; a field added to the writer without being
    // added here fails the test.
    const std::vector<std::string> expected = {
        "isUploaded",   "_id",           "purchaseSource", "status",     "basicPrice",   "costPrice",
        "createdAt",    "currentStatus", "gstAmount",      "gstPercent", "isDemo",       "pcolor",
        "product",      "purchaseDate",  "saleBasicPrice", "saleDate",   "saleDiscount", "saleGstAmount",
        "sellingPrice", "sku",           "trueValue",      "updatedAt"};
    EXPECT_EQ(keys, expected);
}

// A whole number such as 1000 is accepted for a double price and written back as "1000.0"; an
// extra useInPreOwned key in the nested product type is read without error and left out of the
// written JSON.
TEST(StockProduct, WholePricesReadAsDoublesAndNestedUseInPreOwnedIsDropped)
{
    const QByteArray text = fixture("stock_product.json");
    QByteArray changed = records_test::withChange(text, "/0/basicPrice", "1000");
    changed = records_test::withChange(changed, "/0/product/productType/useInPreOwned", "true");
    const QList<StockProduct> units = stock_product::stockProductFromJson(changed);
    EXPECT_EQ(units.at(0).basicPrice, 1000.0);
    EXPECT_EQ(records::toCompactText(units.at(0).toJson().at("basicPrice")), "1000.0");
    EXPECT_FALSE(units.at(0).toJson().at("product").at("productType").contains("useInPreOwned"));
}

TEST(StockProduct, FailsTheWholeList)
{
    // The rows show the reader is strict about kinds: 18.0 fails for gstPercent, 0 fails for
    // isDemo, the string "12050.25" fails for trueValue, an empty string fails as a date, and a
    // string where the product object goes fails; nested rows show the error names the full path
    // with array indices.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/stock_product.json"),
                                        &stock_product::stockProductFromJson,
                                        {
                                            {"/0/gstPercent", "18.0", "[0].gstPercent"},
                                            {"/0/saleDate", std::nullopt, "[0].saleDate"},
                                            {"/0/saleDate", "\"\"", "[0].saleDate"},
                                            {"/1/isUploaded", "null", "[1].isUploaded"},
                                            {"/1/isDemo", "0", "[1].isDemo"},
                                            {"/1/pcolor/valueName", "null", "[1].pcolor.valueName"},
                                            {"/1/product/productType/hsn", std::nullopt, "[1].product.productType.hsn"},
                                            {"/1/product/pcolors/0", "1", "[1].product.pcolors[0]"},
                                            {"/0/product", "\"m1\"", "[0].product"},
                                            {"/0/trueValue", "\"12050.25\"", "[0].trueValue"},
                                        });
}

// Fixture entry 1 is cut out and compacted, then read by the generic reader; writing it back must
// give identical compact text, so the round trip loses nothing.
TEST(StockProduct, ReadsOneUnitOfAReplysData)
{
    // The SKU lookup reads the reply's data, one unit, with the same reader.
    const QByteArray one =
        records::toCompactText(nlohmann::ordered_json::parse(fixture("stock_product.json").toStdString()).at(1));
    // parseOne reads a single object of the given type with the same per-type reader the list
    // uses.
    const StockProduct unit = records::parseOne<StockProduct>(one);
    EXPECT_EQ(records::toCompactText(unit.toJson()), one);
}

// The literal "[]" reads as an empty list, and a summary whose nowStock array is empty reads as a
// summary with no units rather than failing.
TEST(CurrentStock, EmptyDataIsAnEmptyListAndEmptyUnitsRead)
{
    EXPECT_TRUE(current_stock::currentStockFromJson("[]").isEmpty());
    const QList<CurrentStock> summaries = current_stock::currentStockFromJson(fixture("current_stock.json"));
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_EQ(summaries.at(0).nowStock.size(), 2);
    EXPECT_TRUE(summaries.at(1).nowStock.isEmpty());
    // The second unit's purchase date is not marked UTC after reading, and the test pins that time
    // spec.
    EXPECT_FALSE(summaries.at(0).nowStock.at(1).purchaseDate.isUtc());
}

TEST(CurrentStock, FailsTheWholeList)
{
    // An absent nowStock fails just as a null one does, and so does a string in place of a unit; a
    // minQty of 0.0 fails, so minQty is read as an integer.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/current_stock.json"),
                                        &current_stock::currentStockFromJson,
                                        {
                                            {"/1/nowStock", "null", "[1].nowStock"},
                                            {"/1/nowStock", std::nullopt, "[1].nowStock"},
                                            {"/0/nowStock/1/trueValue", "null", "[0].nowStock[1].trueValue"},
                                            {"/0/nowStock/0/isDemo", "\"false\"", "[0].nowStock[0].isDemo"},
                                            {"/0/nowStock/1", "\"u3\"", "[0].nowStock[1]"},
                                            {"/1/minQty", "0.0", "[1].minQty"},
                                        });
}

TEST(StockAudit, FailsTheWholeList)
{
    // An impossible date (day 32 of March) fails rather than rolling over into the next month; an
    // absent isComplete, a null auditBrand and a bool status fail too.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/stock_audit.json"), &stock_audit::stockAuditFromJson,
                                        {
                                            {"/0/auditDate", "\"2024-03-32\"", "[0].auditDate"},
                                            {"/1/isComplete", std::nullopt, "[1].isComplete"},
                                            {"/1/auditBrand", "null", "[1].auditBrand"},
                                            {"/0/status", "true", "[0].status"},
                                        });
}

} // namespace

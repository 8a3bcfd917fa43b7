// Value entries, product types, product models and payment methods.

#include "testlib/record_test_support.h"

#include "dataModels/payment_methods.h"
#include "dataModels/product_model.h"
#include "dataModels/product_type.h"
#include "dataModels/single_type.h"

#include <gtest/gtest.h>

using records_test::Spoil;

namespace {

using records_test::fixture;

// Element 1 of the three-element fixture carries the awkward values: quoted and non-ASCII text, an
// embedded newline, status 0, a zoned createdAt with six fractional digits and an updatedAt with
// no zone.
TEST(SingleValue, ReadsEveryField)
{
    const QList<SingleValue> values = single_type::singleValueFromJson(fixture("single_value.json"));
    ASSERT_EQ(values.size(), 3);
    const SingleValue &brand = values.at(1);
    EXPECT_EQ(brand.id, QStringLiteral("65e6f0a1c2b3d4e5f6a7b802"));
    EXPECT_EQ(brand.valueType, QStringLiteral("brand"));
    EXPECT_EQ(brand.valueName, QStringLiteral(u"Orvane \"Pro\" — ✓"));
    EXPECT_EQ(brand.remarks, QStringLiteral("Main brand\nsince 2019"));
    EXPECT_EQ(brand.status, 0);
    // A createdAt with a zone is held in UTC and keeps all six fractional digits, so 999999
    // microseconds are not rounded up into the next second.
    EXPECT_TRUE(brand.createdAt.isUtc());
    EXPECT_EQ(brand.createdAt.microsecond(), 999999);
    // This updatedAt has no zone, so it stays a local value and is not moved to UTC.
    EXPECT_FALSE(brand.updatedAt.isUtc());
    // An empty remarks string reads as empty text; only absent or null remarks fail, as the next
    // test shows.
    EXPECT_TRUE(values.at(0).remarks.isEmpty());
}

TEST(SingleValue, FailsTheWholeList)
{
    // Each case changes one value of the fixture at a JSON pointer (nullopt removes the key) and
    // expects the whole list to fail at the given path. remarks must be present text, _id must be
    // text, status must be a whole number with no point, and dates must be real dates, so February
    // 30 is refused. An element that is not an object fails at its index alone.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/single_value.json"),
                                        &single_type::singleValueFromJson,
                                        {
                                            {"/1/remarks", std::nullopt, "[1].remarks"},
                                            {"/1/remarks", "null", "[1].remarks"},
                                            {"/2/_id", "7", "[2]._id"},
                                            {"/0/status", "1.0", "[0].status"},
                                            {"/0/status", "\"1\"", "[0].status"},
                                            {"/2/createdAt", "\"\"", "[2].createdAt"},
                                            {"/2/updatedAt", "\"2024-02-30T00:00:00Z\"", "[2].updatedAt"},
                                            {"/1", "\"65e6f0a1c2b3d4e5f6a7b802\"", "[1]"},
                                        });
}

// A single bad element makes the whole page throw; it is not skipped, and the error names its
// index.
TEST(SingleValue, OneBadElementAmongFiftyFailsThePage)
{
    const QByteArray good = fixture("single_value.json");
    const QByteArray page = records_test::repeatedWithBad(good, 50, 49, "{}");
    // With -1 no element is replaced, and the same 50-copy page reads to 50 values, so the failure
    // below comes only from the {} at index 49.
    EXPECT_EQ(single_type::singleValueFromJson(records_test::repeatedWithBad(good, 50, -1, "{}")).size(), 50);
    try {
        single_type::singleValueFromJson(page);
        ADD_FAILURE() << "a page with a bad element was read";
    } catch (const records::ParseError &error) {
        // An empty object fails on the first field of the table, _id, which gives the path
        // [49]._id.
        EXPECT_EQ(error.path(), QStringLiteral("[49]._id"));
    }
}

TEST(ListParsers, ReadDocsArrayOnly)
{
    // The list helpers hand the parser the text of data.docs: an empty array is an empty page, an object fails.
    EXPECT_TRUE(single_type::singleValueFromJson("[]").isEmpty());
    EXPECT_TRUE(payment_methods::paymentMethodsFromJson("[]").isEmpty());
    // An object is refused even when it has the reply's docs key; only a bare array is a page.
    EXPECT_THROW(single_type::singleValueFromJson(R"({"docs":[]})"), records::ParseError);
    // A JSON null text does not count as an empty list either.
    EXPECT_THROW(product_model::productModelFromJson("null"), records::ParseError);
}

TEST(ProductType, FailsTheWholeList)
{
    // gstPercent must be a whole number, hsn must be text even when it is all digits, and
    // useInPreOwned must be present as true or false, so 1 is refused.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/product_type.json"),
                                        &product_type::productTypeFromJson,
                                        {
                                            {"/0/gstPercent", "18.0", "[0].gstPercent"},
                                            {"/0/gstPercent", "\"18\"", "[0].gstPercent"},
                                            {"/1/useInPreOwned", std::nullopt, "[1].useInPreOwned"},
                                            {"/1/useInPreOwned", "1", "[1].useInPreOwned"},
                                            {"/1/hsn", "85044030", "[1].hsn"},
                                        });
}

// The product type nested in a model has no useInPreOwned field, so any value sent there is read
// past. The model then writes back exactly as the untouched fixture, without that key.
TEST(ProductModel, NestedProductTypeIgnoresUseInPreOwned)
{
    const QByteArray text = fixture("product_model.json");
    for (const char *sent : {"true", "false"}) {
        const QByteArray withKey = records_test::withChange(text, "/0/productType/useInPreOwned", sent);
        const QList<ProductModel> models = product_model::productModelFromJson(withKey);
        ASSERT_EQ(models.size(), 2);
        EXPECT_FALSE(models.at(0).productType.toJson().contains("useInPreOwned"));
        EXPECT_EQ(records::toCompactText(records::toJsonArray(models)), records_test::compact(text));
    }
}

TEST(ProductModel, WholePricesReadAsDoubles)
{
    // dealerPrice is a double field: a whole 1200 in the text reads as 1200.0 and is written with
    // a point, so the integer form is not kept.
    const QByteArray text = records_test::withChange(fixture("product_model.json"), "/0/dealerPrice", "1200");
    const ProductModel model = product_model::productModelFromJson(text).at(0);
    EXPECT_EQ(model.dealerPrice, 1200.0);
    EXPECT_EQ(records::toCompactText(model.toJson().at("dealerPrice")), "1200.0");
    EXPECT_EQ(model.brand.valueName, QStringLiteral("Orvane"));
    // Nested values are read in full: the product type's gstPercent stays a whole number and
    // pcolors keeps its order.
    EXPECT_EQ(model.productType.gstPercent, 18);
    EXPECT_EQ(model.pcolors,
              (QList<QString>{QStringLiteral("65e6f0a1c2b3d4e5f6a7b801"), QStringLiteral("65e6f0a1c2b3d4e5f6a7b811")}));
}

TEST(ProductModel, FailsTheWholeList)
{
    // Errors in nested records give the path through their parents, such as
    // [0].productType.gstPercent or [0].pcolors[1]. pcolors may be neither null nor absent.
    // productType and brand must be objects, not id strings or null, and minQty must be a whole
    // number.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/product_model.json"),
                                        &product_model::productModelFromJson,
                                        {
                                            {"/1/pcolors", "null", "[1].pcolors"},
                                            {"/1/pcolors", std::nullopt, "[1].pcolors"},
                                            {"/0/pcolors/1", "7", "[0].pcolors[1]"},
                                            {"/0/productType/gstPercent", "18.0", "[0].productType.gstPercent"},
                                            {"/0/productType", "\"65e6f0a1c2b3d4e5f6a7c001\"", "[0].productType"},
                                            {"/1/brand/remarks", std::nullopt, "[1].brand.remarks"},
                                            {"/1/brand", "null", "[1].brand"},
                                            {"/0/dealerPrice", "\"12000\"", "[0].dealerPrice"},
                                            {"/0/dealerPrice", "null", "[0].dealerPrice"},
                                            {"/1/minQty", "5.0", "[1].minQty"},
                                        });
}

// Keys the table does not list, here __v and a nested notes object, are skipped on read and left
// out of the write-back, so the output equals the fixture without them.
TEST(Records, ExtraKeysAreReadPastAndNotWrittenBack)
{
    const QByteArray text = fixture("payment_methods.json");
    QByteArray withExtras = records_test::withChange(text, "/0/__v", "0");
    withExtras = records_test::withChange(withExtras, "/1/notes", R"({"a":[1,2]})");
    EXPECT_EQ(records_test::writeBackList<&payment_methods::paymentMethodsFromJson>(withExtras),
              records_test::compact(text));
}

TEST(Records, KeysInAnotherOrderAreWrittenInTableOrder)
{
    // The keys come in shuffled. They are written in the record's field order, and each date is
    // written in the writer's form: the zone-less createdAt gains a time and milliseconds with no
    // Z, and the updatedAt that has Z keeps it.
    const QByteArray shuffled = R"([{"updatedAt":"2024-01-01T00:00:00Z","status":1,"remarks":"",
        "methodName":"Cash","createdAt":"2024-01-01","_id":"m1"}])";
    EXPECT_EQ(records_test::writeBackList<&payment_methods::paymentMethodsFromJson>(shuffled),
              R"([{"_id":"m1","methodName":"Cash","remarks":"","status":1,"createdAt":"2024-01-01T00:00:00.000",)"
              R"("updatedAt":"2024-01-01T00:00:00.000Z"}])");
}

} // namespace

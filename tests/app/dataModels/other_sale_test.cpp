// Other sales: the null reply, missing lines, the subtotal and discount kept in the form they were read, and the
// lines of goods with their own shape.

#include "testlib/record_test_support.h"

#include "dataModels/other_sale.h"

#include <gtest/gtest.h>

namespace {

const QString kOtherSaleFixture = QStringLiteral("dataModels/other_sale.json");

// Returns the raw fixture bytes. Each test passes them to withChange to build the altered text it
// needs.
QByteArray otherSaleFixture()
{
    return testlib::readFixture(kOtherSaleFixture);
}

TEST(OtherSale, NullReplyIsNoInvoices)
{
    // A top-level null with any surrounding whitespace, or an empty array, reads as no invoices.
    for (const char *text : {"null", " null\n", "\t\r\nnull  ", "[]"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(other_sale::otherSaleFromJson(text).isEmpty());
    }
    // Every other input throws ParseError. That includes empty text, a truncated or doubled null,
    // trailing characters, an object, an array holding null, a quoted null, zero and a capitalised
    // spelling.
    for (const char *text : {"", "nul", "null null", "nullx", "{}", "[null]", "\"null\"", "0", "Null"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(other_sale::otherSaleFromJson(text), records::ParseError);
    }
    // The single-record reader does not accept the null reply the list reader allows.
    EXPECT_THROW(other_sale::oneOtherSaleFromJson("null"), records::ParseError);
}

TEST(OtherSale, MissingOrNullStockIsNoLinesAndWrittenAsEmptyArray)
{
    // The loop runs the same checks once with the stock key removed and once with it set to null.
    for (const std::optional<std::string> &sent : {std::optional<std::string>(), std::optional<std::string>("null")}) {
        const QByteArray text = records_test::withChange(otherSaleFixture(), "/0/stock", sent);
        const OtherSale sale = other_sale::otherSaleFromJson(text).at(0);
        EXPECT_TRUE(sale.stock.isEmpty());
        // The empty stock is written as [], whereas an absent financeCompany is written as null.
        EXPECT_EQ(records::toCompactText(sale.toJson().at("stock")), "[]");
    }
}

// Subtotal and discount come back as the other-sale save sent them, with up to two decimals; one sale with paise
// must not fail the list, and each value is written back in the form it was read.
struct TotalCase {
    // sent is the JSON text placed in the fixture. value is the number the field should hold.
    // written is the compact text toJson should give back.
    const char *sent;
    double value;
    const char *written;
};

// Each TotalCase below runs as its own instance of this test.
class OtherSaleTotals : public ::testing::TestWithParam<TotalCase> {};

TEST_P(OtherSaleTotals, ReadAsNumbersAndWrittenAsRead)
{
    const TotalCase &c = GetParam();
    // Every case is applied to both fields of the second sale, one at a time.
    for (const char *key : {"finalSubTotal", "invDiscount"}) {
        SCOPED_TRACE(key);
        const QByteArray text = records_test::withChange(otherSaleFixture(), std::string("/1/") + key, c.sent);
        const OtherSale sale = other_sale::otherSaleFromJson(text).at(1);
        // Picks whichever NumberAsRead field matches the key being tested.
        const records::NumberAsRead &number =
            std::string_view(key) == "finalSubTotal" ? sale.finalSubTotal : sale.invDiscount;
        EXPECT_EQ(number.value, c.value);
        EXPECT_EQ(records::toCompactText(sale.toJson().at(key)), c.written);
    }
}

// Integer text stays without a decimal point, and 1500.0 keeps its ".0". Fractions with one or two
// decimals and a negative value are all accepted. Each value is written back exactly as sent.
INSTANTIATE_TEST_SUITE_P(Forms, OtherSaleTotals,
                         ::testing::Values(TotalCase{"1500", 1500.0, "1500"}, TotalCase{"0", 0.0, "0"},
                                           TotalCase{"1748.5", 1748.5, "1748.5"},
                                           TotalCase{"1499.75", 1499.75, "1499.75"},
                                           TotalCase{"1500.0", 1500.0, "1500.0"}, TotalCase{"-3", -3.0, "-3"}));

TEST(OtherSale, LinesAndFinanceCompany)
{
    const QList<OtherSale> sales = other_sale::otherSaleFromJson(otherSaleFixture());
    ASSERT_EQ(sales.size(), 2);
    ASSERT_EQ(sales.at(0).stock.size(), 2);
    EXPECT_EQ(sales.at(0).stock.at(1).otherSku, QStringLiteral("OTH-0002"));
    // Line discounts on other-sale goods may be fractional, here 0.5.
    EXPECT_EQ(sales.at(0).stock.at(1).saleDiscount, 0.5);
    // whole is empty for the first sale and holds 1500 for the second, as read from the fixture
    // unchanged.
    EXPECT_EQ(sales.at(0).finalSubTotal.whole, std::nullopt);
    EXPECT_EQ(sales.at(1).finalSubTotal.whole, std::optional<qint64>(1500));

    // Removing financeCompany gives an empty optional, which is written back as null.
    const QByteArray withoutFinance = records_test::withChange(otherSaleFixture(), "/0/financeCompany", std::nullopt);
    const OtherSale sale = other_sale::otherSaleFromJson(withoutFinance).at(0);
    EXPECT_FALSE(sale.financeCompany.has_value());
    EXPECT_TRUE(sale.toJson().at("financeCompany").is_null());
}

TEST(OtherSale, FailsTheWholeList)
{
    // invDiscount fails when missing or null. finalSubTotal fails as a quoted string or as a
    // boolean. stock must be an array of objects. gstPercent and finalQty must be integers, and
    // isGstBilling is required.
    records_test::expectWholeParseFails(kOtherSaleFixture, &other_sale::otherSaleFromJson,
                                        {
                                            {"/1/invDiscount", std::nullopt, "[1].invDiscount"},
                                            {"/1/invDiscount", "null", "[1].invDiscount"},
                                            {"/1/finalSubTotal", "\"1500\"", "[1].finalSubTotal"},
                                            {"/1/finalSubTotal", "true", "[1].finalSubTotal"},
                                            {"/0/stock/1/currentStatus", std::nullopt, "[0].stock[1].currentStatus"},
                                            {"/0/stock/0/gstPercent", "18.0", "[0].stock[0].gstPercent"},
                                            {"/0/stock/0", "\"OTH-0001\"", "[0].stock[0]"},
                                            {"/0/stock", "{}", "[0].stock"},
                                            {"/0/finalQty", "2.5", "[0].finalQty"},
                                            {"/0/memberId", "null", "[0].memberId"},
                                            {"/0/financeCompany/valueName", "7", "[0].financeCompany.valueName"},
                                            {"/1/isGstBilling", std::nullopt, "[1].isGstBilling"},
                                        });
}

} // namespace

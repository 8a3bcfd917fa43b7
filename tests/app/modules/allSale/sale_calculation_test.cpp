/*
 * Checks the sale arithmetic as a chain. splitLine turns a unit, a GST-inclusive price and a
 * discount into a cart line. finalCalculation sums the lines into totals and the JSON lines to
 * send, and saveSaleBody wraps those totals with the billing panel and the business into a request
 * body. Each stage is fed the previous stage's real output, so the values checked are ones the
 * screen would actually produce. Money is compared as exact doubles and, in the bill test, as
 * whole paise through money::toPaise, to show that no paisa drifts between the lines and the
 * header.
 */
#include "modules/allSale/controllers/sale_calculation.h"

#include <gtest/gtest.h>

#include "lockedFiles/rules/money.h"
#include "testlib/qt_printers.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace sale_calculation;

namespace {

// Builds a bare StockProduct: the id as given, the SKU as the id upper-cased, and the GST percent
// on its product type; every other field keeps its default.
StockProduct unit(const char *id, qint64 gstPercent)
{
    StockProduct u;
    u.id = QString::fromUtf8(id);
    u.sku = QString::fromUtf8(id).toUpper();
    u.product.productType.gstPercent = gstPercent;
    return u;
}

// Lists an ordered_json object's keys in their stored order, so a test can pin the order a body
// was built in and not only what it holds; ordered_json keeps insertion order.
std::vector<std::string> keysOf(const nlohmann::ordered_json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The price includes GST, the GST comes out of the undiscounted price, rounded once to the paisa, and the basic
// amount is the rest; price and discount are held at 2 decimals.
TEST(SaleCalculation, SplitsTheLinePrice)
{
    // One row of the table: the inputs, then the GST, basic amount, selling price and discount the
    // line must hold. For example, 1000 at 12% gives GST 1000×12/112 = 107.142… → 107.14 and basic
    // 1000 − 107.14 = 892.86. The discount of 50 lowers only the selling price, to 950.
    struct Case {
        double price, discount;
        qint64 gst;
        double expectGst, expectBasic, expectSelling, expectDiscount;
    };
    const Case cases[] = {
        {11800, 100, 18, 1800.0, 10000.0, 11700.0, 100.0},
        {1000, 50, 12, 107.14, 892.86, 950.0, 50.0},
        // 2440.525 4… is rounded once: not to 2440.525 first and then up to 2440.53 with the basic up to 13558.48.
        {15999, 0, 18, 2440.53, 13558.47, 15999.0, 0.0},
        {8499.5, 0, 18, 1296.53, 7202.97, 8499.5, 0.0},
        {8500, 0.5, 18, 1296.61, 7203.39, 8499.5, 0.5},
        {500, 0, 0, 0.0, 500.0, 500.0, 0.0},
        // Price and discount are held at 2 decimals: halves go away from zero, judged on the double's exact value
        // (0.125 is exact; 0.1235 is really 0.12349999…; 333.335 is really 333.33499…).
        {100, 0.125, 5, 4.76, 95.24, 99.87, 0.13},
        {100, 0.1235, 5, 4.76, 95.24, 99.88, 0.12},
        {100, 0.0004, 5, 4.76, 95.24, 100.0, 0.0},
        {333.335, 0, 18, 50.85, 282.48, 333.33, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " less " << c.discount << " at " << c.gst << "%");
        // The last argument comes back as the line's hideSku, which is why every case expects it
        // true; the GST split ignores the discount, as the 8500 less 0.5 case shows with the same
        // GST as an undiscounted 8500 would get.
        const SaleCart line = splitLine(unit("u1", c.gst), c.price, c.discount, true);
        EXPECT_EQ(line.gstPercent, c.gst);
        EXPECT_DOUBLE_EQ(line.saleGstAmount, c.expectGst);
        EXPECT_DOUBLE_EQ(line.saleBasicPrice, c.expectBasic);
        EXPECT_DOUBLE_EQ(line.sellingPrice, c.expectSelling);
        EXPECT_DOUBLE_EQ(line.saleDiscount, c.expectDiscount);
        EXPECT_TRUE(line.hideSku);
        EXPECT_EQ(line.product.id, u"u1");
    }
}

// Totals at 2 decimals, the net whole rupees, the difference as signed text with no "-0.0".
TEST(SaleCalculation, TotalsAndRoundOff)
{
    // Each case lists the lines' selling prices and the expected subtotal, whole-rupee net and
    // round-off text. For example, 20199.5 nets to 20200 with "+0.5", and 0.25 + 0.25 = 0.5 nets
    // up to 1 because halves go up.
    struct Case {
        std::vector<double> sellingPrices;
        double subTotal, net;
        const char *roundOff;
    };
    const Case cases[] = {
        {{11700.0, 8499.5}, 20199.5, 20200.0, "+0.5"},
        {{20199.49}, 20199.49, 20199.0, "-0.49"},
        {{11700.0}, 11700.0, 11700.0, "0.0"},
        {{100.4}, 100.4, 100.0, "-0.4"},
        {{100.6}, 100.6, 101.0, "+0.4"},
        // A line given with more decimals counts at whole paise (0.125 is exact, so it goes up) before the net.
        {{1000.125}, 1000.13, 1000.0, "-0.13"},
        {{0.25, 0.25}, 0.5, 1.0, "+0.5"},
        {{}, 0.0, 0.0, "0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "subtotal " << c.subTotal);
        QList<SaleCart> lines;
        for (double p : c.sellingPrices) {
            SaleCart line;
            line.sellingPrice = p;
            lines.append(line);
        }
        // The status only reaches the sent lines in finalCart, which this test does not inspect.
        const SaleTotals t = finalCalculation(lines, QStringLiteral("soldOut"));
        EXPECT_EQ(t.finalQty, static_cast<qint64>(c.sellingPrices.size()));
        EXPECT_DOUBLE_EQ(t.finalSubTotal, c.subTotal);
        EXPECT_DOUBLE_EQ(t.finalNetAmount, c.net);
        EXPECT_EQ(t.finalRoundOff, QString::fromUtf8(c.roundOff));
        // An empty cart or a net rounding to zero must give +0.0; a negative zero would print with
        // a sign.
        EXPECT_FALSE(std::signbit(t.finalNetAmount));
    }
}

// The sent lines carry the cart lines' amounts; the totals are the sums of the lines as sent.
TEST(SaleCalculation, SentLinesAndTotalsFromSplitLines)
{
    // Two lines with identical amounts that differ only in the flag passed through to hideSku, so
    // the dump shows each flag landing on its own line.
    const QList<SaleCart> lines{splitLine(unit("a", 12), 1000, 50, false), splitLine(unit("b", 12), 1000, 50, true)};
    const SaleTotals t = finalCalculation(lines, QStringLiteral("onHold"));
    EXPECT_EQ(t.finalCart.dump(),
              R"([{"productId":"a","saleBasicPrice":892.86,"saleGstAmount":107.14,"saleDiscount":50.0,)"
              R"("sellingPrice":950.0,"currentStatus":"onHold","hideSku":false},)"
              R"({"productId":"b","saleBasicPrice":892.86,"saleGstAmount":107.14,"saleDiscount":50.0,)"
              R"("sellingPrice":950.0,"currentStatus":"onHold","hideSku":true}])");
    // Twice each line: 2 × 892.86, 2 × 107.14, 2 × 50 discount and 2 × 950 selling.
    EXPECT_DOUBLE_EQ(t.finalBasicPrice, 1785.72);
    EXPECT_DOUBLE_EQ(t.finalGstAmount, 214.28);
    EXPECT_DOUBLE_EQ(t.invDiscount, 100.0);
    EXPECT_DOUBLE_EQ(t.finalSubTotal, 1900.0);
    EXPECT_EQ(sideBarSaveBtn(t), u"Save 2 Items");
    // The title's prefix and its grouped, two-decimal amount are checked apart, so the text
    // between them is left free.
    EXPECT_TRUE(sideBarTitle(t).startsWith(u"Total : "));
    EXPECT_TRUE(sideBarTitle(t).endsWith(u"1,900.00"));
    // A single line must give the singular "Item".
    EXPECT_EQ(sideBarSaveBtn(finalCalculation(lines.mid(0, 1), QStringLiteral("soldOut"))), u"Save 1 Item");
}

// For every bill, each sent line's basic + GST is its price and its selling price the price less its discount, and
// each header total is the sum of the sent lines: no paisa appears or goes missing between the lines and the header.
struct BillCase {
    // Shown in failure output through PrintTo in place of the struct's bytes.
    const char *name;
    struct Item {
        double price, discount;
        qint64 gst;
    };
    std::vector<Item> items;
    // The header totals expected for the bill, compared exactly as doubles.
    double basic, gst, discount, subTotal;
};

// Googletest calls this to print a parameter, so a failing bill is named by its case name.
void PrintTo(const BillCase &c, std::ostream *os)
{
    *os << c.name;
}

class BillAddsUp : public ::testing::TestWithParam<BillCase> {};

// The three lines of 333.33 show why the header must sum the lines. Each line's GST is
// 333.33×18/118 = 50.846… → 50.85, three times 152.55, while 999.99×18/118 = 152.54 if worked on
// the whole. The mixed bill sums 10000 + 7203.39 + 892.86 = 18096.25 basic and 1800 + 1296.61 +
// 107.14 = 3203.75 GST.
INSTANTIATE_TEST_SUITE_P(Bills, BillAddsUp,
                         ::testing::Values(BillCase{"15999 at 18%", {{15999, 0, 18}}, 13558.47, 2440.53, 0, 15999},
                                           BillCase{"999 at 18%", {{999, 0, 18}}, 846.61, 152.39, 0, 999},
                                           BillCase{"three lines of 333.33 at 18%",
                                                    {{333.33, 0, 18}, {333.33, 0, 18}, {333.33, 0, 18}},
                                                    847.44,
                                                    152.55,
                                                    0,
                                                    999.99},
                                           BillCase{"mixed rates and discounts",
                                                    {{11800, 100, 18}, {8500, 0.5, 18}, {1000, 50, 12}},
                                                    18096.25,
                                                    3203.75,
                                                    150.5,
                                                    21149.5}));

TEST_P(BillAddsUp, LinesAddUpToTheirPriceAndTheHeaderToItsLines)
{
    const BillCase &c = GetParam();
    QList<SaleCart> lines;
    for (const BillCase::Item &item : c.items)
        lines.append(splitLine(unit("u", item.gst), item.price, item.discount, false));

    const SaleTotals t = finalCalculation(lines, QStringLiteral("soldOut"));

    // The sums are kept in integer paise, so adding many lines cannot carry double rounding into
    // the comparison.
    auto paise = [](const nlohmann::ordered_json &amount) { return money::toPaise(amount.get<double>()).value(); };
    ASSERT_EQ(t.finalCart.size(), c.items.size());
    money::Paise basic = 0, gst = 0, discount = 0, selling = 0;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const nlohmann::ordered_json &sent = t.finalCart[i];
        const money::Paise price = money::toPaise(c.items[i].price).value();
        SCOPED_TRACE(sent.dump());
        // Per line, basic plus GST must give back the full price, and selling plus discount must
        // give it back too.
        EXPECT_EQ(paise(sent["saleBasicPrice"]) + paise(sent["saleGstAmount"]), price);
        EXPECT_EQ(paise(sent["sellingPrice"]), price - paise(sent["saleDiscount"]));
        basic += paise(sent["saleBasicPrice"]);
        gst += paise(sent["saleGstAmount"]);
        discount += paise(sent["saleDiscount"]);
        selling += paise(sent["sellingPrice"]);
    }
    // The header, turned to paise, must equal the sums of the sent lines.
    EXPECT_EQ(money::toPaise(t.finalBasicPrice), basic);
    EXPECT_EQ(money::toPaise(t.finalGstAmount), gst);
    EXPECT_EQ(money::toPaise(t.invDiscount), discount);
    EXPECT_EQ(money::toPaise(t.finalSubTotal), selling);
    // After the paise check, the doubles must also match the table exactly, which is stricter than
    // EXPECT_DOUBLE_EQ.
    EXPECT_EQ(t.finalBasicPrice, c.basic);
    EXPECT_EQ(t.finalGstAmount, c.gst);
    EXPECT_EQ(t.invDiscount, c.discount);
    EXPECT_EQ(t.finalSubTotal, c.subTotal);
}

TEST(SaleCalculation, PriceAndDiscountChecks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Expected holds a reference to a QString; ok and the fault constants all outlive the array.
    struct Case {
        double price, discount;
        const QString &expected;
    };
    // Stands for the result priceDiscountFault gives when price and discount both pass.
    const QString ok;
    // Both values are first held at whole paise. The price must then be above 0 and the discount
    // between 0 and the price. 1e13 rupees is 1e15 paise, still countable one by one in a double,
    // while 1e14 gives 1e16 paise, past 2^53 ≈ 9.007e15, hence the range fault. NaN and infinity
    // fail as an ordinary bad price or discount.
    const Case cases[] = {
        {11800, 100, ok},
        {11800, 0, ok},
        {11800, 11800, ok},
        {0.01, 0.01, ok},
        {100, 100.004, ok}, // held as 100.00
        {100, -0.004, ok},  // held as 0.00
        {0.005, 0.005, ok}, // 0.005 is really 0.00500000000000000010…: held as 0.01
        {1e13, 0, ok},
        {0, 0, priceFault},
        {0.004, 0, priceFault}, // held as 0.00
        {-5, 0, priceFault},
        {nan, 0, priceFault},
        {inf, 0, priceFault},
        {1e14, 0, priceRangeFault}, // more paise than a double can count one by one
        {100, -1, discountFault},
        {100, -0.006, discountFault}, // held as -0.01
        {100, 100.006, discountFault},
        {100, 100.01, discountFault},
        {100, 1e300, discountFault},
        {100, nan, discountFault},
        {100, inf, discountFault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " less " << c.discount);
        EXPECT_EQ(priceDiscountFault(c.price, c.discount), c.expected);
    }
    // The fault texts are pinned here because the screen shows them to the user.
    EXPECT_EQ(priceFault, u"Price must be above 0");
    EXPECT_EQ(discountFault, u"Discount must be between 0 and the price");
}

class SaveSaleBody : public ::testing::Test {
protected:
    // The lines are 11800 less 100 at 18% (GST 1800, basic 10000) and 8500 less 0.5 (GST 1296.61,
    // basic 7203.39), the second with hideSku on.
    QList<SaleCart> lines{splitLine(unit("a1", 18), 11800, 100, false), splitLine(unit("b2", 18), 8500, 0.5, true)};
    // The member is in the same state as the business; the email, GST number and finance company
    // are left empty.
    SalePanel panel{.invDate = QStringLiteral("2026-12-14"),
                    .financeCompany = {},
                    .isGstBilling = false,
                    .memberContactHelp = QStringLiteral("9876543210"),
                    .memberNameHelp = QStringLiteral("Ravi Kumar"),
                    .memberEmail = {},
                    .memberGst = {},
                    .memberAddress = QStringLiteral("12 Main Road"),
                    .memberCityHelp = QStringLiteral("Pune"),
                    .memberState = QStringLiteral("Maharashtra"),
                    .memberContact = QStringLiteral("9876543210"),
                    .memberName = QStringLiteral("Ravi Kumar"),
                    .memberCity = QStringLiteral("Pune"),
                    .whatsAppOnSale = true};
    // The business's registration prefix, country code and state. The country code is put in front
    // of the contact to make customerContact, and the state is weighed against the member's to
    // choose the GST type.
    SaleBusiness business{QStringLiteral("VS"), QStringLiteral("91"), QStringLiteral("Maharashtra")};
};

TEST_F(SaveSaleBody, SaleBillInKeyOrder)
{
    // Same state gives SGST, and the sale bill is a Customer bill typed soldOut. The empty
    // optional fields are left out altogether. invDate is copied into transDate, barterDate and
    // holdDate. Totals: 10000 + 7203.39 basic, 11700 + 8499.5 = 20199.5 subtotal, which nets to
    // 20200 with "+0.5".
    const auto body =
        saveSaleBody(BillKind::SaleBill, finalCalculation(lines, QStringLiteral("soldOut")), panel, business);
    EXPECT_EQ(body.dump(),
              R"({"skipMiddleWare":true,"finalCart":[)"
              R"({"productId":"a1","saleBasicPrice":10000.0,"saleGstAmount":1800.0,"saleDiscount":100.0,)"
              R"("sellingPrice":11700.0,"currentStatus":"soldOut","hideSku":false},)"
              R"({"productId":"b2","saleBasicPrice":7203.39,"saleGstAmount":1296.61,"saleDiscount":0.5,)"
              R"("sellingPrice":8499.5,"currentStatus":"soldOut","hideSku":true}],)"
              R"("finalQty":2,"finalBasicPrice":17203.39,"finalGstAmount":3096.61,"finalSubTotal":20199.5,)"
              R"("invDiscount":100.5,"finalNetAmount":20200.0,"finalRoundOff":"+0.5","gstType":"SGST",)"
              R"("memberType":"Customer","billType":"soldOut","regPrefix":"VS","whatsAppOnSale":true,)"
              R"("customerContact":"919876543210","invDate":"2026-12-14","isGstBilling":false,)"
              R"("memberContactHelp":"9876543210","memberNameHelp":"Ravi Kumar","memberAddress":"12 Main Road",)"
              R"("memberCityHelp":"Pune","memberState":"Maharashtra","memberContact":"9876543210",)"
              R"("memberName":"Ravi Kumar","memberCity":"Pune","transDate":"2026-12-14",)"
              R"("barterDate":"2026-12-14","holdDate":"2026-12-14"})");
}

// A hold with every optional value given: they take their places in the form's order.
TEST_F(SaveSaleBody, HoldWithOptionalValues)
{
    // A member state other than the business's gives IGST, and each optional value given takes its
    // place in the key order below.
    panel.financeCompany = QStringLiteral("fin01");
    panel.isGstBilling = true;
    panel.memberEmail = QStringLiteral("ravi@example.com");
    panel.memberGst = QStringLiteral("27ABCDE1234F1Z5");
    panel.memberState = QStringLiteral("Gujarat");
    panel.whatsAppOnSale = false;
    const auto body = saveSaleBody(BillKind::Hold, finalCalculation(lines, QStringLiteral("onHold")), panel, business);
    const std::vector<std::string> expectedKeys{
        "skipMiddleWare",    "finalCart",      "finalQty",        "finalBasicPrice", "finalGstAmount", "finalSubTotal",
        "invDiscount",       "finalNetAmount", "finalRoundOff",   "gstType",         "memberType",     "billType",
        "regPrefix",         "whatsAppOnSale", "customerContact", "invDate",         "financeCompany", "isGstBilling",
        "memberContactHelp", "memberNameHelp", "memberEmail",     "memberGst",       "memberAddress",  "memberCityHelp",
        "memberState",       "memberContact",  "memberName",      "memberCity",      "transDate",      "barterDate",
        "holdDate"};
    EXPECT_EQ(keysOf(body), expectedKeys);
    EXPECT_EQ(body["memberType"], "Customer");
    EXPECT_EQ(body["billType"], "onHold");
    EXPECT_EQ(body["gstType"], "IGST");
    EXPECT_EQ(body["whatsAppOnSale"], false);
    EXPECT_EQ(body["financeCompany"], "fin01");
    EXPECT_EQ(body["memberEmail"], "ravi@example.com");
    EXPECT_EQ(body["memberGst"], "27ABCDE1234F1Z5");
    for (const auto &line : body["finalCart"])
        EXPECT_EQ(line["currentStatus"], "onHold");
}

TEST_F(SaveSaleBody, ExchangeOutToABarterParty)
{
    // Delhi gives UGST where Gujarat gave IGST, so the member's state chooses among the two. The
    // exchange bill's member type is Barter, and the empty optional fields stay out of the body.
    panel.memberState = QStringLiteral("Delhi");
    panel.whatsAppOnSale = false;
    const auto body =
        saveSaleBody(BillKind::ExchangeOut, finalCalculation(lines, QStringLiteral("exchangedOut")), panel, business);
    EXPECT_EQ(body["memberType"], "Barter");
    EXPECT_EQ(body["billType"], "exchangedOut");
    EXPECT_EQ(body["gstType"], "UGST");
    EXPECT_FALSE(body.contains("financeCompany"));
    EXPECT_FALSE(body.contains("memberEmail"));
    EXPECT_FALSE(body.contains("memberGst"));
    for (const auto &line : body["finalCart"])
        EXPECT_EQ(line["currentStatus"], "exchangedOut");
    EXPECT_EQ(body["barterDate"], "2026-12-14");
}

} // namespace

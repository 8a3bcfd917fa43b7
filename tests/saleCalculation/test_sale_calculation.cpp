/*
 * Tests the sale arithmetic and the save request. splitLine divides a GST-inclusive price into
 * GST, basic price, selling price and discount, each held at 3 decimals. finalCalculation adds the
 * lines into totals, a whole-rupee net and a signed round-off text, and builds the cart rows that
 * are sent at 2 decimals. priceDiscountFault checks what was entered. saveSaleBody builds the
 * ordered JSON body; its key order, member type, bill type and GST type follow from the bill kind
 * and the panel. The SaveSaleBody fixture gives its tests two split lines, a filled panel and a
 * business.
 */
#include "modules/allSale/controllers/sale_calculation.h"

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace sale_calculation;

namespace {

// Builds a stock unit with only its id, sku and GST percent set; splitLine reads the percent from
// product.productType.gstPercent. The sku is the id upper-cased, so the two differ.
StockProduct unit(const char *id, qint64 gstPercent)
{
    StockProduct u;
    u.id = QString::fromUtf8(id);
    u.sku = QString::fromUtf8(id).toUpper();
    u.product.productType.gstPercent = gstPercent;
    return u;
}

// ordered_json keeps keys in insertion order, so this list lets a test compare the body's exact
// key sequence.
std::vector<std::string> keysOf(const nlohmann::ordered_json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The price includes GST, the GST comes out of the undiscounted price, and every amount keeps 3 decimals.
TEST(SaleCalculation, SplitsTheLinePrice)
{
    struct Case {
        double price, discount;
        qint64 gst;
        double expectGst, expectBasic, expectSelling, expectDiscount;
    };
    // Worked example, 11800 at 18%: GST = 11800 × 18 / 118 = 1800 and basic = 10000. The discount
    // comes off only the selling price: 11800 − 100 = 11700. For 1000 at 12%: 1000 × 12 / 112 =
    // 107.142857…, which rounds to 107.143, and the basic price is 892.857. For 8500 less 0.5, GST
    // is still taken from 8500, giving 1296.61.
    const Case cases[] = {
        {11800, 100, 18, 1800.0, 10000.0, 11700.0, 100.0},
        {1000, 50, 12, 107.143, 892.857, 950.0, 50.0},
        {15999, 0, 18, 2440.525, 13558.475, 15999.0, 0.0},
        {8499.5, 0, 18, 1296.534, 7202.966, 8499.5, 0.0},
        {8500, 0.5, 18, 1296.61, 7203.39, 8499.5, 0.5},
        {500, 0, 0, 0.0, 500.0, 500.0, 0.0},
        // The discount is held at 3 decimals before it is taken off: halves go away from zero, judged on the
        // double's exact value (0.0625 is exact; 0.1235 is really 0.12349999…).
        {100, 0.0625, 5, 4.762, 95.238, 99.937, 0.063},
        {100, 0.1235, 5, 4.762, 95.238, 99.877, 0.123},
        {100, 0.0004, 5, 4.762, 95.238, 100.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " less " << c.discount << " at " << c.gst << "%");
        // The last argument becomes the line's hideSku.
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
    struct Case {
        std::vector<double> sellingPrices;
        double subTotal, net;
        const char *roundOff;
    };
    // For 11700 + 8499.5 = 20199.5, the half goes up to a net of 20200, shown as "+0.5". For
    // 1000.125, the subtotal rounds to 1000.13 first, then the net is 1000, shown as "-0.13". An
    // empty cart gives zero quantity, zero totals and "0.0".
    const Case cases[] = {
        {{11700.0, 8499.5}, 20199.5, 20200.0, "+0.5"},
        {{20199.49}, 20199.49, 20199.0, "-0.49"},
        {{11700.0}, 11700.0, 11700.0, "0.0"},
        {{100.4}, 100.4, 100.0, "-0.4"},
        {{100.6}, 100.6, 101.0, "+0.4"},
        // 3-decimal lines: the subtotal rounds to 2 decimals (0.125 is exact, so it goes up) before the net.
        {{1000.125}, 1000.13, 1000.0, "-0.13"},
        {{0.25, 0.25}, 0.5, 1.0, "+0.5"},
        {{}, 0.0, 0.0, "0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "subtotal " << c.subTotal);
        QList<SaleCart> lines;
        // Only sellingPrice is set on each line; the totals tested here depend on nothing else.
        for (double p : c.sellingPrices) {
            SaleCart line;
            line.sellingPrice = p;
            lines.append(line);
        }
        // The status string is copied into every sent cart row's currentStatus, as the later tests
        // check.
        const SaleTotals t = finalCalculation(lines, QStringLiteral("soldOut"));
        EXPECT_EQ(t.finalQty, static_cast<qint64>(c.sellingPrices.size()));
        EXPECT_DOUBLE_EQ(t.finalSubTotal, c.subTotal);
        EXPECT_DOUBLE_EQ(t.finalNetAmount, c.net);
        EXPECT_EQ(t.finalRoundOff, QString::fromUtf8(c.roundOff));
        // Even an empty cart's net must be +0.0, not -0.0.
        EXPECT_FALSE(std::signbit(t.finalNetAmount));
    }
}

// The sent line carries 2 decimals while the cart line keeps 3; the totals add the held 3-decimal values.
TEST(SaleCalculation, SentLinesAndTotalsFromSplitLines)
{
    // Two identical lines differing only in hideSku, so the sent rows show both flag values.
    const QList<SaleCart> lines{splitLine(unit("a", 12), 1000, 50, false), splitLine(unit("b", 12), 1000, 50, true)};
    const SaleTotals t = finalCalculation(lines, QStringLiteral("onHold"));
    // Sent rows round each held value to 2 decimals, so 892.857 is written as 892.86 and 107.143
    // as 107.14.
    EXPECT_EQ(t.finalCart.dump(),
              R"([{"productId":"a","saleBasicPrice":892.86,"saleGstAmount":107.14,"saleDiscount":50.0,)"
              R"("sellingPrice":950.0,"currentStatus":"onHold","hideSku":false},)"
              R"({"productId":"b","saleBasicPrice":892.86,"saleGstAmount":107.14,"saleDiscount":50.0,)"
              R"("sellingPrice":950.0,"currentStatus":"onHold","hideSku":true}])");
    // 2 × 892.857 = 1785.714 → 1785.71, not 2 × 892.86; 2 × 107.143 = 214.286 → 214.29.
    EXPECT_DOUBLE_EQ(t.finalBasicPrice, 1785.71);
    EXPECT_DOUBLE_EQ(t.finalGstAmount, 214.29);
    // invDiscount sums the line discounts, 50 + 50. The subtotal sums the selling prices, 950 × 2.
    EXPECT_DOUBLE_EQ(t.invDiscount, 100.0);
    EXPECT_DOUBLE_EQ(t.finalSubTotal, 1900.0);
    // The button text is singular for one line and plural otherwise.
    EXPECT_EQ(sideBarSaveBtn(t), u"Save 2 Items");
    EXPECT_TRUE(sideBarTitle(t).startsWith(u"Total : "));
    // The title's amount has thousands separators and 2 decimals.
    EXPECT_TRUE(sideBarTitle(t).endsWith(u"1,900.00"));
    EXPECT_EQ(sideBarSaveBtn(finalCalculation(lines.mid(0, 1), QStringLiteral("soldOut"))), u"Save 1 Item");
}

// priceDiscountFault returns an empty string when both entries are acceptable. A bad price is
// reported before the discount is looked at.
TEST(SaleCalculation, PriceAndDiscountChecks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double price, discount;
        // A reference, so each case points at the shared fault strings or at `ok` rather than
        // copying them.
        const QString &expected;
    };
    // An empty QString means no fault.
    const QString ok;
    // The discount is held at 3 decimals before it is compared. 100.0004 becomes 100.000, which
    // equals the price and passes. -0.0006 becomes -0.001, which is below zero and fails. NaN and
    // infinity fail on either entry.
    const Case cases[] = {
        {11800, 100, ok},
        {11800, 0, ok},
        {11800, 11800, ok},
        {0.01, 0.01, ok},
        {100, 100.0004, ok}, // held as 100.000
        {0, 0, priceFault},
        {-5, 0, priceFault},
        {nan, 0, priceFault},
        {inf, 0, priceFault},
        {100, -1, discountFault},
        {100, -0.0006, discountFault}, // held as -0.001
        {100, 100.01, discountFault},
        {100, nan, discountFault},
        {100, inf, discountFault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " less " << c.discount);
        EXPECT_EQ(priceDiscountFault(c.price, c.discount), c.expected);
    }
    EXPECT_EQ(priceFault, u"Price must be above 0");
    EXPECT_EQ(discountFault, u"Discount must be between 0 and the price");
}

class SaveSaleBody : public ::testing::Test {
protected:
    // The same splits as the first test's 11800-less-100 and 8500-less-0.5 cases at 18%, so the
    // expected amounts can be checked against that table.
    QList<SaleCart> lines{splitLine(unit("a1", 18), 11800, 100, false), splitLine(unit("b2", 18), 8500, 0.5, true)};
    // Designated initialisers must follow SalePanel's declaration order. Empty optional fields
    // stay out of the body.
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
    // The first value becomes regPrefix. The second is put before memberContact to make
    // customerContact. The third is the business's state, which the gstType checks compare with
    // memberState.
    SaleBusiness business{QStringLiteral("VS"), QStringLiteral("91"), QStringLiteral("Maharashtra")};
};

TEST_F(SaveSaleBody, SaleBillInKeyOrder)
{
    // A sale bill gives memberType "Customer". Its totals are 10000 + 7203.39 = 17203.39 basic,
    // 1800 + 1296.61 = 3096.61 GST, 100 + 0.5 = 100.5 discount and a net of 20200 from 20199.5.
    // transDate, barterDate and holdDate all repeat the invoice date.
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
    // Setting every optional value places financeCompany after invDate, and memberEmail and
    // memberGst after memberNameHelp.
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
    // A member in another state than the business gives IGST; the same state gives SGST, as in the
    // sale bill above.
    EXPECT_EQ(body["gstType"], "IGST");
    EXPECT_EQ(body["whatsAppOnSale"], false);
    EXPECT_EQ(body["financeCompany"], "fin01");
    EXPECT_EQ(body["memberEmail"], "ravi@example.com");
    EXPECT_EQ(body["memberGst"], "27ABCDE1234F1Z5");
    for (const auto &line : body["finalCart"])
        EXPECT_EQ(line["currentStatus"], "onHold");
}

// An exchange-out goes to a barter party. With Delhi as the member's state the GST type is UGST.
// The optional values left empty are missing from the body.
TEST_F(SaveSaleBody, ExchangeOutToABarterParty)
{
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

/*
 * Tests the line-price rules in three steps: which fault a price and discount break first, how a
 * price splits into basic, GST, discount and selling amount, and how a BillSum adds split lines
 * into bill totals. Amounts are compared in whole paise through the helper below, so a double that
 * is off by a hair still matches its expected value. The totals test feeds each split line to
 * BillSum::add and keeps its own sums of what add returns, so the header totals must equal the sum
 * of the lines as sent.
 */
#include "lockedFiles/rules/line_price.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "lockedFiles/rules/money.h"
#include "testlib/qt_printers.h"

namespace {

// Rupees to integer paise; value() means an amount money::toPaise cannot count stops the test
// instead of comparing a default.
money::Paise paise(double rupees)
{
    return money::toPaise(rupees).value();
}

TEST(LinePrice, FaultNamesTheFirstRuleAPriceAndDiscountBreak)
{
    // NaN and infinity must be judged as faults, not passed to the paisa conversion as amounts.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        double price;
        double discount;
        QString fault;
    } cases[] = {
        {"a plain line", 1000, 0, QString()},
        {"the whole price off", 1000, 1000, QString()},
        {"zero price", 0, 0, line_price::priceFault},
        {"negative price", -5, 0, line_price::priceFault},
        {"price below a paisa", 0.004, 0, line_price::priceFault},
        {"price not a number", nan, 0, line_price::priceFault},
        {"infinite price", inf, 0, line_price::priceFault},
        {"price paise cannot count", 1e300, 0, line_price::priceRangeFault},
        {"negative discount", 1000, -0.01, line_price::discountFault},
        {"discount above the price", 1000, 1000.01, line_price::discountFault},
        {"discount not a number", 1000, nan, line_price::discountFault},
        // Both are judged at 2 decimals: a discount a third of a paisa over the price is the price.
        {"discount equal at 2 decimals", 99.99, 99.993, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line_price::fault(c.price, c.discount), c.fault);
    }
}

TEST(LinePrice, SplitTakesTheGstOutOfThePriceOnceAndTheDiscountOffTheSellingPrice)
{
    const struct {
        double price;
        double discount;
        qint64 gstPercent;
        double basic;
        double gst;
        double selling;
    } cases[] = {
        {1000, 0, 18, 847.46, 152.54, 1000}, // 152.5423… rounds down
        {1180, 100, 18, 1000, 180, 1080},    // the discount does not lower the GST
        {100, 0, 5, 95.24, 4.76, 100},       // 4.7619… rounds up
        {99.99, 0, 0, 99.99, 0, 99.99},      // no GST
        {0.01, 0, 28, 0.01, 0, 0.01},        // GST below half a paisa is none
        {500.40, 0.10, 12, 446.79, 53.61, 500.30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " less " << c.discount << " at " << c.gstPercent << "%");
        // For example, 1000 at 18% gives a basic of 1000 / 1.18 = 847.457… → 847.46 and a GST of
        // 152.54; the discount is then taken off the selling price, not the basic.
        const line_price::LineSplit line = line_price::split(c.price, c.discount, c.gstPercent);
        EXPECT_EQ(paise(line.basic), paise(c.basic));
        EXPECT_EQ(paise(line.gst), paise(c.gst));
        EXPECT_EQ(paise(line.discount), paise(c.discount));
        EXPECT_EQ(paise(line.selling), paise(c.selling));
        // Basic and GST make the undiscounted price to the paisa.
        EXPECT_EQ(paise(line.basic) + paise(line.gst), paise(c.price));
    }
}

TEST(LinePrice, BillTotalsAreTheSumsOfTheLinesAndTheNetIsWholeRupees)
{
    struct Line {
        double price;
        double discount;
        qint64 gstPercent;
    };
    const struct {
        const char *name;
        std::vector<Line> lines;
        double net;
        QString roundOff;
    } cases[] = {
        {"no lines", {}, 0, QStringLiteral("0.0")},
        {"one whole line", {{1000, 0, 18}}, 1000, QStringLiteral("0.0")},
        {"rounded down", {{1000, 0, 18}, {500.40, 0.10, 12}}, 1500, QStringLiteral("-0.3")},
        {"rounded up", {{0.50, 0, 5}}, 1, QStringLiteral("+0.5")},
        // Thirds of a rupee: each line is rounded once, so the header is the sum of what the lines send.
        {"many small lines", std::vector<Line>(7, Line{33.33, 0.01, 18}), 233, QStringLiteral("-0.24")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        line_price::BillSum sum;
        money::Paise basic = 0, gst = 0, discount = 0, selling = 0;
        for (const Line &line : c.lines) {
            // add returns the line as it is sent, and those returned amounts are what the expected
            // totals are summed from.
            const line_price::LineSplit sent = sum.add(line_price::split(line.price, line.discount, line.gstPercent));
            basic += paise(sent.basic);
            gst += paise(sent.gst);
            discount += paise(sent.discount);
            selling += paise(sent.selling);
        }
        const line_price::BillTotals totals = sum.totals();
        EXPECT_EQ(totals.finalQty, qint64(c.lines.size()));
        EXPECT_EQ(paise(totals.finalBasicPrice), basic);
        EXPECT_EQ(paise(totals.finalGstAmount), gst);
        EXPECT_EQ(paise(totals.invDiscount), discount);
        EXPECT_EQ(paise(totals.finalSubTotal), selling);
        // The totals keep the same rule as each line: basic plus GST less discount is the
        // subtotal, to the paisa.
        EXPECT_EQ(paise(totals.finalBasicPrice) + paise(totals.finalGstAmount) - paise(totals.invDiscount),
                  paise(totals.finalSubTotal));
        // The net is whole rupees, so an exact double compare holds: 1000 + 500.30 = 1500.30 gives
        // 1500.
        EXPECT_EQ(totals.finalNetAmount, c.net);
        // The round-off is text with its sign, such as "-0.3" for 1500.30 → 1500, "+0.5" for 0.50
        // → 1, and "0.0" when nothing is rounded.
        EXPECT_EQ(totals.finalRoundOff, c.roundOff);
    }
}

} // namespace

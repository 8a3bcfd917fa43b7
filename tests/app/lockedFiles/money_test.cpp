#include "lockedFiles/rules/money.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

namespace {

struct RoundCase {
    double value;
    int decimals;
    double expected;
    const char *fixed;
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << "round(" << c.value << ", " << c.decimals << ")";
}

class MoneyRounding : public ::testing::TestWithParam<RoundCase> {};

// Halves go away from zero, decided on the exact binary value: 1.005 and 2.675 lie just below their halves, 0.125 and
// 2.5 are exact halves, 0.005 lies just above.
INSTANTIATE_TEST_SUITE_P(
    ExactValue, MoneyRounding,
    ::testing::Values(RoundCase{0.125, 2, 0.13, "0.13"}, RoundCase{1.005, 2, 1.0, "1.00"},
                      RoundCase{2.675, 2, 2.67, "2.67"}, RoundCase{0.015, 2, 0.01, "0.01"}, RoundCase{2.5, 0, 3.0, "3"},
                      RoundCase{20199.5, 0, 20200.0, "20200"}, RoundCase{20200.5, 0, 20201.0, "20201"},
                      RoundCase{-50.5, 0, -51.0, "-51"}, RoundCase{1.0005, 3, 1.0, "1.000"},
                      RoundCase{0.005, 2, 0.01, "0.01"}, RoundCase{-0.125, 2, -0.13, "-0.13"},
                      RoundCase{9.9951, 2, 10.0, "10.00"}, RoundCase{99.5, 0, 100.0, "100"},
                      RoundCase{123456789.125, 2, 123456789.13, "123456789.13"},
                      RoundCase{107.1428571, 3, 107.143, "107.143"}, RoundCase{11700.0, 3, 11700.0, "11700.000"},
                      RoundCase{1e20, 2, 1e20, "100000000000000000000.00"}, RoundCase{5e-324, 2, 0.0, "0.00"},
                      RoundCase{-0.004, 2, 0.0, "0.00"}, RoundCase{-0.0, 1, 0.0, "0.0"}, RoundCase{0.4, -1, 0.0, "0"}));

TEST_P(MoneyRounding, RoundsHalvesAwayFromZeroOnTheExactValue)
{
    const RoundCase &c = GetParam();
    const double rounded = money::roundTo(c.value, c.decimals);
    EXPECT_EQ(rounded, c.expected);
    EXPECT_FALSE(rounded == 0.0 && std::signbit(rounded)) << "zero must not carry a sign";
    EXPECT_EQ(money::fixedText(c.value, c.decimals), QString::fromLatin1(c.fixed));
}

TEST(MoneyRounding, ShortHandsMatchTheAcceptanceTable)
{
    EXPECT_EQ(money::dec2(0.125), 0.13);
    EXPECT_EQ(money::dec2(1.005), 1.0);
    EXPECT_EQ(money::dec0(20200.5), 20201.0);
    EXPECT_EQ(money::dec3(1.0005), 1.0);
}

TEST(MoneyRounding, NonFiniteValuesPassThrough)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(money::roundTo(std::nan(""), 2)));
    EXPECT_EQ(money::roundTo(-inf, 2), -inf);
    EXPECT_EQ(money::fixedText(std::nan(""), 2), QStringLiteral("NaN"));
    EXPECT_EQ(money::fixedText(-inf, 2), QStringLiteral("-Infinity"));
}

TEST(MoneyText, ShortestTextKeepsPointZeroOnWholeValues)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{15999.0, "15999.0"},
                 {0.4, "0.4"},
                 {-0.49, "-0.49"},
                 {0.0, "0.0"},
                 {-0.0, "0.0"},
                 {20200.0, "20200.0"},
                 {0.1 + 0.2, "0.30000000000000004"},
                 {1e20, "100000000000000000000.0"},
                 {std::numeric_limits<double>::infinity(), "Infinity"}};
    for (const auto &c : cases)
        EXPECT_EQ(money::shortestText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(MoneyText, RoundOffCarriesPlusOnlyBeforePositiveValues)
{
    const struct {
        double net;
        double subTotal;
        const char *text;
    } cases[] = {{1000.0, 1000.4, "-0.4"},     {1000.0, 999.6, "+0.4"},    {1000.0, 1000.0, "0.0"},
                 {1000.0, 1000.004, "0.0"},    {1000.0, 999.996, "0.0"},   {20200.0, 20199.5, "+0.5"},
                 {20199.0, 20199.49, "-0.49"}, {1235.0, 1234.56, "+0.44"}, {1234.0, 1234.4, "-0.4"}};
    for (const auto &c : cases)
        EXPECT_EQ(money::roundOffText(c.net, c.subTotal), QString::fromLatin1(c.text)) << c.net << " - " << c.subTotal;
}

TEST(MoneyUnits, CountsTheRoundedValueInWholeUnits)
{
    const struct {
        double value;
        int decimals;
        std::optional<qint64> units;
    } cases[] = {
        {0.125, 2, 13},
        {1.005, 2, 100},
        {-2.5, 0, -3},
        {-0.004, 2, 0},
        {762.5599999999999, 2, 76256}, // an amount left with float noise by earlier arithmetic
        {10.005, 3, 10005},
        {15999.0, 2, 1599900},
        {90071992547409.92, 2, money::maxUnits},
        {90071992547409.94, 2, std::nullopt}, // beyond 2^53 paise a double cannot tell paise apart
        {1e300, 2, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), 2, std::nullopt},
        {std::numeric_limits<double>::infinity(), 2, std::nullopt},
        {1.5, -1, std::nullopt},
        {1.5, 10, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(money::toUnits(c.value, c.decimals), c.units);
    }
    EXPECT_EQ(money::toPaise(333.33), 33333);
}

TEST(MoneyUnits, UnitsReadBackAsTheDecimalLiteral)
{
    EXPECT_EQ(money::fromPaise(1355847), 13558.47);
    EXPECT_EQ(money::fromPaise(-30), -0.3);
    EXPECT_EQ(money::fromUnits(762555, 3), 762.555);
    EXPECT_EQ(money::fromUnits(3, 0), 3.0);
    EXPECT_FALSE(std::signbit(money::fromPaise(0)));
    // Every paise amount up to a crore comes back to itself.
    for (money::Paise paise = 0; paise < 1000000000; paise += 9973)
        ASSERT_EQ(money::toPaise(money::fromPaise(paise)), paise);
}

// Given a price with GST included, the GST is the nearest paisa to price × g / (100 + g) (halves away from zero) and
// the basic amount is the rest, so the two always add up to the price.
// GST on top of a price without it, and a share of an amount: each rounded once, halves away from zero, at any
// scale of units (here thousandths).
TEST(MoneyAddGstAndScaled, RoundOnceAwayFromZero)
{
    const struct {
        qint64 basic, gstPercent, gst;
    } gstCases[] = {
        {100000, 18, 18000}, {2500, 5, 125}, {99990, 28, 27997}, {5, 10, 1},
        {-5, 10, -1},        {450000, 0, 0}, {1000, 250, 1000}, // a rate beyond 100 is taken at 100
    };
    for (const auto &c : gstCases) {
        const money::PriceSplit split = money::addGst(c.basic, c.gstPercent);
        EXPECT_EQ(split.basic, c.basic);
        EXPECT_EQ(split.gst, c.gst) << c.basic << " at " << c.gstPercent;
    }
    const struct {
        qint64 amount, numerator, denominator;
        std::optional<qint64> expected;
    } shareCases[] = {
        {100000, 157450, 159000, 99025},
        {59000, 157450, 159000, 58425},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {10, 0, 3, 0},
        {10, 5, 0, std::nullopt},
        {7, -1, 2, -4},
        {money::maxUnits, 2, 1, std::nullopt},
    };
    for (const auto &c : shareCases)
        EXPECT_EQ(money::scaled(c.amount, c.numerator, c.denominator), c.expected)
            << c.amount << " * " << c.numerator << " / " << c.denominator;
}

TEST(MoneySplitPrice, GstIsRoundedOnceAndBasicTakesTheRest)
{
    const struct {
        money::Paise price;
        qint64 gstPercent;
        money::Paise gst, basic;
    } cases[] = {
        {1599900, 18, 244053, 1355847}, // 15999.00: 2440.525 4… → 2440.53, basic 13558.47
        {99900, 18, 15239, 84661},      // 999.00: 152.389 8… → 152.39
        {33333, 18, 5085, 28248},       // 333.33: 50.846 9… → 50.85
        {1180000, 18, 180000, 1000000}, // exact
        {100000, 12, 10714, 89286},     // 1000.00: 107.142 8… → 107.14
        {14, 12, 2, 12},                // 0.14 at 12 %: exactly 1.5 paise, away from zero
        {-14, 12, -2, -12},
        {-1599900, 18, -244053, -1355847},
        {50000, 0, 0, 50000},
        {0, 18, 0, 0},
        {1000, -5, 0, 1000}, // a rate outside 0…100 is taken at the nearer bound
        {1001, 250, 501, 500},
        {std::numeric_limits<money::Paise>::max(), 18, 1406955056469372581, 7816416980385403226},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " paise at " << c.gstPercent << "%");
        const money::PriceSplit split = money::splitPrice(c.price, c.gstPercent);
        EXPECT_EQ(split.gst, c.gst);
        EXPECT_EQ(split.basic, c.basic);
    }

    for (const qint64 rate : {0, 5, 12, 18, 28}) {
        for (money::Paise price = 0; price <= 200000; price += 7) {
            const money::PriceSplit split = money::splitPrice(price, rate);
            ASSERT_EQ(split.basic + split.gst, price);
            // Within half a paisa of the exact GST: |gst × (100 + g) − price × g| ≤ (100 + g) / 2.
            const qint64 error = split.gst * (100 + rate) - price * rate;
            ASSERT_LE(2 * std::llabs(error), 100 + rate) << price << " at " << rate;
        }
    }
}

TEST(MoneyExactSum, TotalsTheRoundedValuesWithoutFloatNoise)
{
    money::ExactSum rupees(2);
    for (const double value : {1200.1, 2300.2, 1914.5})
        rupees.add(value);
    EXPECT_EQ(rupees.value(), 5414.8); // 5414.799999999999 in doubles

    money::ExactSum thousandths(3);
    thousandths.add(1220.265);
    thousandths.add(900.0);
    thousandths.add(0.0004); // rounded to 0.000 before it counts
    EXPECT_EQ(thousandths.value(), 2120.265);

    money::ExactSum noisy(2);
    noisy.add(762.5599999999999);
    EXPECT_EQ(noisy.value(), 762.56);
    EXPECT_EQ(money::ExactSum(2).value(), 0.0);

    // A value paise cannot count leaves the sum as a plain sum of the rounded values.
    money::ExactSum huge(2);
    huge.add(0.1);
    huge.add(1e20);
    EXPECT_EQ(huge.value(), 1e20 + 0.1);
}

} // namespace

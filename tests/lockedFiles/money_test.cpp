/*
 * Checks the money helpers. roundTo and fixedText are tested together on one table, so the number
 * and its text cannot drift apart. Halves are settled on the double's exact binary value, and a
 * zero result never carries a sign. The other tests cover the dec0/dec2/dec3 short forms, NaN and
 * infinities passing through unchanged, shortestText keeping ".0" on whole values, and
 * roundOffText putting "+" only before positive differences.
 */
#include "lockedFiles/money.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

namespace {

// One row of the rounding table: the input, the decimal count, the number roundTo must give, and
// the text fixedText must give. A negative count is expected to give text with no decimal point
// (0.4 with -1 gives "0").
struct RoundCase {
    double value;
    int decimals;
    double expected;
    const char *fixed;
};

// Names each case in gtest output as round(value, decimals) instead of a raw byte dump.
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
    // EXPECT_EQ cannot catch a sign on zero because -0.0 == 0.0. Inputs such as -0.004 and -0.0
    // must come back as +0.0.
    EXPECT_FALSE(rounded == 0.0 && std::signbit(rounded)) << "zero must not carry a sign";
    EXPECT_EQ(money::fixedText(c.value, c.decimals), QString::fromLatin1(c.fixed));
}

TEST(MoneyRounding, ShortHandsMatchTheAcceptanceTable)
{
    // The short forms must agree with roundTo at 2, 0 and 3 decimals, including the cases just
    // below and exactly on a half.
    EXPECT_EQ(money::dec2(0.125), 0.13);
    EXPECT_EQ(money::dec2(1.005), 1.0);
    EXPECT_EQ(money::dec0(20200.5), 20201.0);
    EXPECT_EQ(money::dec3(1.0005), 1.0);
}

TEST(MoneyRounding, NonFiniteValuesPassThrough)
{
    const double inf = std::numeric_limits<double>::infinity();
    // NaN is checked with isnan because NaN never compares equal to itself.
    EXPECT_TRUE(std::isnan(money::roundTo(std::nan(""), 2)));
    EXPECT_EQ(money::roundTo(-inf, 2), -inf);
    // Non-finite values are written as words rather than digits.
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
    // Whole values keep ".0", and -0.0 is written unsigned. 0.1 + 0.2 shows the shortest digits
    // that read back to the same double, and 1e20 is written out in full, with no exponent.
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
    // The text is net minus subtotal. 1000 − 999.6 gives "+0.4" and 1000 − 1000.4 gives "-0.4".
    // Differences below the shown precision, such as 1000 − 1000.004, give an unsigned "0.0".
    for (const auto &c : cases)
        EXPECT_EQ(money::roundOffText(c.net, c.subTotal), QString::fromLatin1(c.text)) << c.net << " - " << c.subTotal;
}

} // namespace

#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

// Money arithmetic shared by every screen that totals amounts.
//
// Amounts are doubles, but every rounding decision is taken on the exact binary value a double holds, never on a
// product like x * 100 that would round on its own: 1.005 is really 1.00499999999999989…, so it rounds down to 1.0,
// while 0.125 is exact and rounds up to 0.13. Halves go away from zero (2.5 → 3, -50.5 → -51).
namespace money {

// `value` written with exactly `decimals` digits after the point (halves away from zero on the exact value), as
// "1234.50". A negative `decimals` counts as 0. A result that is zero carries no sign ("0.00", never "-0.00").
// NaN and infinities come back as "NaN", "Infinity" and "-Infinity".
QString fixedText(double value, int decimals);

// `value` rounded to `decimals` decimals: fixedText() read back as the nearest double. Zero comes back as +0.0.
// NaN and infinities pass through unchanged.
double roundTo(double value, int decimals);

inline double dec0(double value)
{
    return roundTo(value, 0);
}
inline double dec2(double value)
{
    return roundTo(value, 2);
}
inline double dec3(double value)
{
    return roundTo(value, 3);
}

// The shortest decimal text that reads back as `value`, with ".0" on whole values: 15999.0 → "15999.0",
// 0.4 → "0.4", -0.49 → "-0.49". Zero is always "0.0" (no "-0.0"). NaN and infinities as in fixedText().
QString shortestText(double value);

// ---- Whole units: amounts that are added up or split are held as integers

// Hundredths of a rupee. Amounts that are summed or compared are summed and compared in paise, never as doubles, so
// 0.1 + 0.2 is 30 paise and a column of 2-decimal amounts totals to a 2-decimal amount.
using Paise = qint64;

// The largest magnitude, in units, that toUnits() gives: 2^53, up to which every whole number is a double, so that
// fromUnits() is exact. At 2 decimals that is about 90 lakh crore rupees.
inline constexpr qint64 maxUnits = qint64(1) << 53;

// `value` rounded to `decimals` decimals exactly as roundTo() does and counted in units of 10^-decimals:
// toUnits(0.125, 2) is 13, toUnits(1.005, 2) is 100, toUnits(-2.5, 0) is -3. `decimals` runs from 0 to 9. Nothing for
// NaN, infinities, a `decimals` outside 0…9 or a result beyond ±maxUnits.
std::optional<qint64> toUnits(double value, int decimals);
inline std::optional<Paise> toPaise(double rupees)
{
    return toUnits(rupees, 2);
}

// `units` of 10^-decimals as the double nearest to that decimal: fromUnits(1355847, 2) is the same double as the
// literal 13558.47. Exact (one correctly rounded division) for |units| up to maxUnits; `decimals` from 0 to 9.
double fromUnits(qint64 units, int decimals);
inline double fromPaise(Paise paise)
{
    return fromUnits(paise, 2);
}

// The largest amount one line of a bill may carry: ₹10 crore, in paise. The server refuses more, so a form says so
// before sending.
inline constexpr Paise lineCeiling = Paise(100'000'000) * 100;

// A typed amount in plain decimal notation ("1250", "-3.5", ".5", blanks around it allowed) in paise, rounded as
// toPaise() does; nothing for a text that is no such number (".", "", "12abc", "1e3", "NaN").
std::optional<Paise> amountFromText(const QString &text);

// A price that includes GST, split into the GST it holds and the rest, in paise.
struct PriceSplit {
    Paise basic = 0;
    Paise gst = 0;
};

// Takes the GST out of `price` (GST included) at `gstPercent`: GST = price × g / (100 + g), computed as an exact
// fraction and rounded once to whole paise, halves away from zero; basic = price − GST, so basic + GST is the price
// to the paisa. 15999.00 at 18 % is 2440.53 GST + 13558.47 basic; 333.33 at 18 % is 50.85 + 282.48. A rate outside
// 0…100 is taken at the nearer bound: product types offer 0 to 28, and the bound keeps the arithmetic in range.
// The arithmetic is the same at any scale: given thousandths of a rupee it splits to the thousandth.
PriceSplit splitPrice(Paise price, qint64 gstPercent);

// GST put on top of a price that excludes it: GST = basic × g / 100, rounded once to whole units (halves away from
// zero); basic stays as given, so basic + GST is the price with GST. Any scale of units, as splitPrice(). 100.000 at
// 18 % is 18.000; 2.500 at 5 % is 0.125. A rate outside 0…100 is taken at the nearer bound.
PriceSplit addGst(qint64 basic, qint64 gstPercent);

// `amount` × `numerator` / `denominator` as an exact fraction, rounded once to whole units, halves away from zero:
// a share of an amount in proportion to two others (a line's part of the charges, by its cost against the
// subtotal). Nothing when `denominator` is 0 or the result passes maxUnits.
std::optional<qint64> scaled(qint64 amount, qint64 numerator, qint64 denominator);

// A running total of amounts kept at `decimals` decimals (0 to 9): each value added is rounded there once, as
// roundTo() does, and counted in whole units, so the total is the exact sum of the rounded values and converts to a
// double once: 0.1 added three times gives 0.3, not 0.30000000000000004. Should a value not be countable
// (NaN, infinities, beyond maxUnits) or the total pass maxUnits, the sum carries on as the plain double sum of the
// rounded values, so it is still the right magnitude, only without the exactness.
class ExactSum {
public:
    explicit ExactSum(int decimals);
    void add(double value);
    double value() const;

private:
    int m_decimals;
    qint64 m_units = 0;
    double m_rounded = 0; // the same sum in doubles, used once the units cannot hold it
    bool m_exact = true;
};

// The round-off an invoice stores: (netAmount − subTotal) rounded to 2 decimals in its shortest text, with "+" before
// a positive value and nothing before zero or a negative one: "+0.4", "-0.4", "0.0".
QString roundOffText(double netAmount, double subTotal);

} // namespace money

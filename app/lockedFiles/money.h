#pragma once

#include <QString>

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

// The round-off an invoice stores: (netAmount − subTotal) rounded to 2 decimals in its shortest text, with "+" before
// a positive value and nothing before zero or a negative one: "+0.4", "-0.4", "0.0".
QString roundOffText(double netAmount, double subTotal);

} // namespace money

#pragma once

#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Amounts of sale invoices as the server recomputes them when an invoice changes: the same rule as the counter's
// cart, so a recomputed invoice reads like a freshly saved one. Amounts are added and compared in paise; each
// rounding happens once.
namespace localserver::money {

using Paise = std::int64_t;

// value rounded to the given number of decimals, halves away from zero, decided on the exact double value
// (1.005 is stored a little below 1.005 and rounds to 1.0; 0.125 is exact and rounds to 0.13).
double roundTo(double value, int decimals);

// An amount in rupees as whole paise (rounded to 2 decimals as above), and back as the nearest double.
Paise toPaise(double rupees);
double rupees(Paise paise);

// numerator / denominator (denominator > 0) rounded to a whole number, halves away from zero, exactly.
Paise divideRounded(Paise numerator, Paise denominator);

// amount × numerator / denominator (denominator > 0) rounded to a whole number, halves away from zero, exactly
// (worked in 128 bits, so no product of amounts within their ceilings overflows).
Paise scaledRounded(Paise amount, Paise numerator, Paise denominator);

// The GST included in a price at a rate in percent: price × rate / (100 + rate), rounded once to the paisa.
Paise includedGst(Paise price, std::int64_t ratePercent);

// A JSON number for an amount: whole amounts without a point, others as they are.
Json jsonAmount(double value);
Json jsonAmount(Paise paise);

// Round-off text of net minus subtotal at 2 decimals, in its shortest form: "+0.5", "-0.49", "0.0".
std::string roundOffText(double net, double subTotal);

// One line of an invoice. basic + gst is the price before the line's discount; selling is after it.
struct Line {
    Paise basic = 0;
    Paise gst = 0;
    Paise discount = 0;
    Paise selling = 0;
};
using Lines = std::vector<Line>;

// A line by the counter's rule: the GST is taken from the undiscounted price (price = selling + discount) and
// rounded once, the basic amount is the rest of the price.
Line lineOf(Paise selling, Paise discount, std::int64_t ratePercent);

struct Totals {
    Paise basic = 0;
    Paise gst = 0;
    Paise discount = 0;
    Paise subTotal = 0;
    Paise net = 0; // whole rupees
    std::string roundOff;
};

// ---- The split rule of a price into basic amount and GST, the one the app applies too (its tests and ours read the
// same table of cases, tests/fixtures/gst_split.json). Everything is whole paise; each split rounds once, halves away
// from zero, and its parts add up exactly.

// The ceiling of one amount of a line (a unit's price, a line's discount, an invoice's charges): ₹10 crore.
inline constexpr Paise lineCeiling = 100'000'000LL * 100;
// The ceiling of an invoice's totals: ₹10,000 crore, far below what paise in 64 bits can hold.
inline constexpr Paise totalCeiling = lineCeiling * 1000;

// The GST rates a product may carry, in percent.
bool allowedGstRate(std::int64_t ratePercent);

struct PriceSplit {
    Paise basic = 0;
    Paise gst = 0;
    Paise cost = 0; // basic + gst
};

// A price that includes GST: GST = price × rate / (100 + rate) rounded once, basic = price − GST.
PriceSplit splitIncluded(Paise price, std::int64_t ratePercent);
// A price before GST: GST = basic × rate / 100 rounded once, cost = basic + GST.
PriceSplit splitExcluded(Paise basic, std::int64_t ratePercent);

// A GST amount in its two halves for a bill within the state: CGST is half rounded once (halves away from zero),
// SGST the rest, so the two always add up to the GST.
struct GstHalves {
    Paise cgst = 0;
    Paise sgst = 0;
};
GstHalves halvesOf(Paise gst);
// The halves of each line of such a bill, printed in columns over the bill's own halves (halvesOf(billGst)): each
// line's two add up to its GST and differ by at most a paisa, and its odd paisa goes to CGST or to SGST as the
// columns need to add up to the bill's halves: of the lines with an odd paisa the first keeps it on CGST, the second
// gives it to SGST, and so on in turn. Lines that do not add up to the bill's GST come as close as the odd paise allow.
std::vector<GstHalves> lineHalves(const std::vector<Paise> &lineGst, Paise billGst);

// An amount as a request gives it, in paise: a JSON number, or a text holding a plain decimal number ("1250",
// "1250.5", "-0.49", "+0.5"); more than two decimals are rounded once, halves away from zero, on the exact decimal
// value. Nothing for anything else (".", "", " 12", "1e3", "NaN", "12abc", true, a list) or a magnitude beyond
// `ceiling`.
std::optional<Paise> amountOf(const Json &value, Paise ceiling = lineCeiling);

// A stored amount of `doc` in paise: 0 when the key is missing or holds no amount within the totals' ceiling.
Paise storedPaise(const Json &doc, const char *key);

// Totals of an invoice of these lines, with a discount on the whole invoice on top of the lines' own: the sums
// of the lines, the net amount rounded to whole rupees.
Totals totalsOf(const Lines &lines, Paise invoiceDiscount);

// The part of an invoice's discount that no line carries (given on the whole invoice, as at payment); 0 when the
// lines account for all of it.
Paise invoiceLevelDiscount(Paise invDiscount, const Lines &lines);

} // namespace localserver::money

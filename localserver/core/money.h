#pragma once

#include "core/json.h"

#include <string>
#include <vector>

// Amounts of sale invoices as the server recomputes them when an invoice changes: the same rounding as the
// counter's cart, so a recomputed invoice reads like a freshly saved one.
namespace localserver::money {

// value rounded to the given number of decimals, halves away from zero, decided on the exact double value
// (1.005 is stored a little below 1.005 and rounds to 1.0; 0.125 is exact and rounds to 0.13).
double roundTo(double value, int decimals);

// A JSON number for an amount: whole amounts without a point, others as they are.
Json jsonAmount(double value);

// Round-off text of net minus subtotal at 2 decimals, in its shortest form: "+0.5", "-0.49", "0.0".
std::string roundOffText(double net, double subTotal);

struct Line {
    double basic = 0;
    double gst = 0;
    double discount = 0;
    double selling = 0; // after the line's discount
};
using Lines = std::vector<Line>;

struct Totals {
    double basic = 0;
    double gst = 0;
    double discount = 0;
    double subTotal = 0;
    double net = 0;
    std::string roundOff;
};

// Totals of an invoice of these lines, with a discount on the whole invoice on top of the lines' own.
Totals totalsOf(const Lines &lines, double invoiceDiscount);

// The part of an invoice's discount that no line carries (given on the whole invoice, as at payment); 0 when the
// lines account for all of it.
double invoiceLevelDiscount(double invDiscount, const Lines &lines);

} // namespace localserver::money

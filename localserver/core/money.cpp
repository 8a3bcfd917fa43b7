#include "core/money.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace localserver::money {

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1.0e15)
        return value;
    // glibc prints the exact decimal expansion of the double; the digit after the last kept one decides.
    char exact[128];
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    std::string text = exact;
    const std::size_t point = text.find('.');
    const bool up = text[point + static_cast<std::size_t>(decimals) + 1] >= '5';
    text.resize(point + static_cast<std::size_t>(decimals) + 1);
    double kept = std::strtod(text.c_str(), nullptr);
    if (up)
        kept += std::pow(10.0, -decimals);
    // Reading the rounded text back gives the nearest double to the decimal result.
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.*f", decimals, kept);
    const double result = std::strtod(rounded, nullptr);
    return value < 0 && result != 0 ? -result : result;
}

Json jsonAmount(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return static_cast<std::int64_t>(value);
    return value;
}

std::string roundOffText(double net, double subTotal)
{
    double difference = roundTo(net - subTotal, 2);
    if (difference == 0)
        difference = 0; // no "-0.0"
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, difference);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return difference > 0 ? "+" + text : text;
}

Totals totalsOf(const Lines &lines, double invoiceDiscount)
{
    Totals totals;
    double selling = 0;
    for (const Line &line : lines) {
        totals.basic += line.basic;
        totals.gst += line.gst;
        totals.discount += line.discount;
        selling += line.selling;
    }
    totals.basic = roundTo(totals.basic, 2);
    totals.gst = roundTo(totals.gst, 2);
    totals.discount = roundTo(totals.discount + invoiceDiscount, 2);
    totals.subTotal = roundTo(selling - invoiceDiscount, 2);
    totals.net = roundTo(totals.subTotal, 0);
    totals.roundOff = roundOffText(totals.net, totals.subTotal);
    return totals;
}

double invoiceLevelDiscount(double invDiscount, const Lines &lines)
{
    double lineDiscounts = 0;
    for (const Line &line : lines)
        lineDiscounts += line.discount;
    const double extra = roundTo(invDiscount - lineDiscounts, 2);
    return std::fabs(extra) < 0.005 ? 0.0 : extra;
}

} // namespace localserver::money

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

Paise toPaise(double rupees)
{
    if (!std::isfinite(rupees) || std::fabs(rupees) >= 9.0e13)
        return 0;
    return std::llround(roundTo(rupees, 2) * 100.0);
}

double rupees(Paise paise)
{
    // Through the decimal text, so that 0.1 reads as the double nearest to 0.1 and not as 10 / 100.
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", paise < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(paise) / 100), static_cast<long long>(std::llabs(paise) % 100));
    return std::strtod(text, nullptr);
}

Paise divideRounded(Paise numerator, Paise denominator)
{
    const Paise magnitude = (2 * (numerator < 0 ? -numerator : numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

Paise includedGst(Paise price, std::int64_t ratePercent)
{
    if (ratePercent <= 0)
        return 0;
    return divideRounded(price * ratePercent, 100 + ratePercent);
}

Json jsonAmount(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return static_cast<std::int64_t>(value);
    return value;
}

Json jsonAmount(Paise paise)
{
    if (paise % 100 == 0)
        return paise / 100;
    return rupees(paise);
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

Line lineOf(Paise selling, Paise discount, std::int64_t ratePercent)
{
    const Paise price = selling + discount;
    const Paise gst = includedGst(price, ratePercent);
    return {price - gst, gst, discount, selling};
}

Totals totalsOf(const Lines &lines, Paise invoiceDiscount)
{
    Totals totals;
    Paise selling = 0;
    for (const Line &line : lines) {
        totals.basic += line.basic;
        totals.gst += line.gst;
        totals.discount += line.discount;
        selling += line.selling;
    }
    totals.discount += invoiceDiscount;
    totals.subTotal = selling - invoiceDiscount;
    totals.net = divideRounded(totals.subTotal, 100) * 100;
    totals.roundOff = roundOffText(rupees(totals.net - totals.subTotal), 0);
    return totals;
}

Paise invoiceLevelDiscount(Paise invDiscount, const Lines &lines)
{
    Paise lineDiscounts = 0;
    for (const Line &line : lines)
        lineDiscounts += line.discount;
    return invDiscount - lineDiscounts;
}

} // namespace localserver::money

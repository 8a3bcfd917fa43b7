#include "core/money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

Paise scaledRounded(Paise amount, Paise numerator, Paise denominator)
{
    __extension__ typedef __int128 Wide;
    const Wide product = static_cast<Wide>(amount) * numerator;
    const Wide magnitude =
        (2 * (product < 0 ? -product : product) + denominator) / (2 * static_cast<Wide>(denominator));
    return static_cast<Paise>(product < 0 ? -magnitude : magnitude);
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

bool allowedGstRate(std::int64_t ratePercent)
{
    return ratePercent == 0 || ratePercent == 5 || ratePercent == 12 || ratePercent == 18 || ratePercent == 28;
}

PriceSplit splitIncluded(Paise price, std::int64_t ratePercent)
{
    const Paise gst = includedGst(price, ratePercent);
    return {price - gst, gst, price};
}

PriceSplit splitExcluded(Paise basic, std::int64_t ratePercent)
{
    const Paise gst = ratePercent <= 0 ? 0 : divideRounded(basic * ratePercent, 100);
    return {basic, gst, basic + gst};
}

GstHalves halvesOf(Paise gst)
{
    const Paise cgst = divideRounded(gst, 2);
    return {cgst, gst - cgst};
}

std::vector<GstHalves> lineHalves(const std::vector<Paise> &lineGst, Paise billGst)
{
    std::vector<GstHalves> halves;
    halves.reserve(lineGst.size());
    std::vector<std::size_t> odd;
    Paise cgstColumn = 0;
    for (const Paise gst : lineGst) {
        halves.push_back(halvesOf(gst));
        cgstColumn += halves.back().cgst;
        if (gst % 2 != 0)
            odd.push_back(halves.size() - 1);
    }
    // Every odd line starts with its paisa on CGST; they give it up in turn (the second, fourth, … then the first,
    // third, …) until the column is the bill's half. A line of a negative GST gives back the other way.
    Paise surplus = cgstColumn - halvesOf(billGst).cgst;
    for (const std::size_t start : {std::size_t{1}, std::size_t{0}}) {
        for (std::size_t k = start; k < odd.size() && surplus != 0; k += 2) {
            const Paise gst = lineGst[odd[k]];
            const Paise step = gst > 0 ? -1 : 1; // what the trade does to the CGST column
            if ((surplus > 0) != (step < 0))
                continue;
            GstHalves &line = halves[odd[k]];
            line.cgst += step;
            line.sgst = gst - line.cgst;
            surplus += step;
        }
    }
    return halves;
}

namespace {

// A decimal text ("-12", "12.5", ".5", "12.") as paise, the third decimal on deciding the rounding of the second
// exactly as written; nothing for any other text or a magnitude beyond the ceiling.
std::optional<Paise> paiseOfText(std::string_view text, Paise ceiling)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction))
        return std::nullopt;
    Paise rupeesPart = 0;
    for (char c : whole) {
        rupeesPart = rupeesPart * 10 + (c - '0');
        if (rupeesPart > ceiling / 100 + 1)
            return std::nullopt;
    }
    Paise paise = rupeesPart * 100;
    if (!fraction.empty())
        paise += (fraction[0] - '0') * 10;
    if (fraction.size() > 1)
        paise += fraction[1] - '0';
    // The first dropped digit decides: the rest is at least half a paisa exactly when it is 5 or more.
    if (fraction.size() > 2 && fraction[2] >= '5')
        ++paise;
    if (paise > ceiling)
        return std::nullopt;
    return negative ? -paise : paise;
}

} // namespace

std::optional<Paise> amountOf(const Json &value, Paise ceiling)
{
    if (value.is_number_integer()) {
        const bool isUnsigned = value.is_number_unsigned();
        if (isUnsigned ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(ceiling / 100)
                       : std::llabs(value.get<std::int64_t>()) > ceiling / 100)
            return std::nullopt;
        return (isUnsigned ? static_cast<Paise>(value.get<std::uint64_t>()) : value.get<std::int64_t>()) * 100;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(ceiling) / 100 + 1)
            return std::nullopt;
        // The exact decimal expansion of the double, so that 0.125 rounds up and 1.005 (just below) down.
        char exact[128];
        std::snprintf(exact, sizeof exact, "%.60f", number);
        return paiseOfText(exact, ceiling);
    }
    if (value.is_string())
        return paiseOfText(value.get_ref<const std::string &>(), ceiling);
    return std::nullopt;
}

Paise storedPaise(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    return found == doc.end() ? 0 : amountOf(*found, totalCeiling).value_or(0);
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

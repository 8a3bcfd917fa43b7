#include "lockedFiles/rules/money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include <QRegularExpression>
#include <QtGlobal>

namespace {

// A finite double is m·2^(e−53) with m a 53-bit integer, so its decimal expansion ends after at most 53−e digits
// behind the point; printing that many digits is exact and involves no rounding at all.
int exactFractionDigits(double magnitude)
{
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    return std::max(0, 53 - exponent);
}

std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string fixedAscii(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    decimals = std::max(0, decimals);
    const double magnitude = std::fabs(value);

    // Up to 309 integer digits, the point and at most 53 + 1074 fraction digits.
    std::array<char, 1500> buffer{};
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::fixed, exactFractionDigits(magnitude));
    Q_ASSERT(printed.ec == std::errc());
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(printed.ptr - buffer.data()));
    const std::size_t point = exact.find('.');
    const std::string_view integerPart = exact.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view() : exact.substr(point + 1);

    // The kept digits, without the point; the first dropped digit alone decides, because the expansion is exact:
    // the rest is at least half a unit exactly when that digit is 5 or more.
    std::string digits(integerPart);
    const auto keptFraction = std::min(fractionPart.size(), static_cast<std::size_t>(decimals));
    digits.append(fractionPart.substr(0, keptFraction));
    digits.append(static_cast<std::size_t>(decimals) - keptFraction, '0');
    const bool roundUp = fractionPart.size() > static_cast<std::size_t>(decimals) && fractionPart[decimals] >= '5';

    if (roundUp) {
        auto position = digits.size();
        while (position > 0) {
            --position;
            if (digits[position] != '9') {
                ++digits[position];
                break;
            }
            digits[position] = '0';
            if (position == 0)
                digits.insert(digits.begin(), '1');
        }
    }

    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    if (std::signbit(value) && !isZero)
        digits.insert(digits.begin(), '-');
    return digits;
}

} // namespace

namespace money {

QString fixedText(double value, int decimals)
{
    return QString::fromLatin1(fixedAscii(value, decimals));
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (std::max(0, decimals) >= exactFractionDigits(std::fabs(value)))
        return value + 0.0; // already exact at this many decimals; + 0.0 turns -0.0 into 0.0
    const std::string text = fixedAscii(value, decimals);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result + 0.0;
}

QString shortestText(double value)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(nonFiniteText(value));
    if (value == 0.0)
        return QStringLiteral("0.0");
    std::array<char, 400> buffer{};
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    std::string text(buffer.data(), printed.ptr);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return QString::fromLatin1(text);
}

std::optional<qint64> toUnits(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 9)
        return std::nullopt;
    // Cheap bound first, so that no long text is built for a value far out of range; the exact bound follows.
    if (std::fabs(value) >= static_cast<double>(maxUnits))
        return std::nullopt;
    std::string digits = fixedAscii(value, decimals);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    qint64 units = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), units);
    if (parsed.ec != std::errc() || units > maxUnits || units < -maxUnits)
        return std::nullopt;
    return units;
}

std::optional<Paise> amountFromText(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return toPaise(value);
}

double fromUnits(qint64 units, int decimals)
{
    static constexpr std::array<double, 10> scale{1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const auto at = static_cast<std::size_t>(std::clamp(decimals, 0, 9));
    // Both operands are exact, so the quotient is the decimal value rounded once to the nearest double.
    return static_cast<double>(units) / scale.at(at) + 0.0;
}

PriceSplit splitPrice(Paise price, qint64 gstPercent)
{
    const auto rate = static_cast<quint64>(std::clamp<qint64>(gstPercent, 0, 100));
    const quint64 divisor = 100 + rate;
    // On the magnitude, so that halves go away from zero for refunds too; unsigned, so that no magnitude overflows.
    const quint64 magnitude = price < 0 ? 0 - static_cast<quint64>(price) : static_cast<quint64>(price);
    // price × rate / divisor = whole × rate + part × rate / divisor, and part × rate stays small.
    const quint64 whole = magnitude / divisor;
    const quint64 part = magnitude % divisor;
    const quint64 gst = whole * rate + (2 * part * rate + divisor) / (2 * divisor);
    PriceSplit split;
    split.gst = price < 0 ? -static_cast<Paise>(gst) : static_cast<Paise>(gst);
    split.basic = price - split.gst;
    return split;
}

PriceSplit addGst(qint64 basic, qint64 gstPercent)
{
    const auto rate = static_cast<quint64>(std::clamp<qint64>(gstPercent, 0, 100));
    const quint64 magnitude = basic < 0 ? 0 - static_cast<quint64>(basic) : static_cast<quint64>(basic);
    // magnitude × rate / 100 = whole × rate + part × rate / 100, so no product overflows.
    const quint64 whole = magnitude / 100;
    const quint64 part = magnitude % 100;
    const quint64 gst = whole * rate + (2 * part * rate + 100) / 200;
    PriceSplit split;
    split.basic = basic;
    split.gst = basic < 0 ? -static_cast<qint64>(gst) : static_cast<qint64>(gst);
    return split;
}

// Wide enough for the product of two amounts of up to 2^63 each.
__extension__ typedef __int128 WideUnits;

std::optional<qint64> scaled(qint64 amount, qint64 numerator, qint64 denominator)
{
    if (denominator == 0)
        return std::nullopt;
    WideUnits product = static_cast<WideUnits>(amount) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    if (product < 0)
        product = -product;
    const WideUnits divisor = denominator < 0 ? -static_cast<WideUnits>(denominator) : denominator;
    const WideUnits magnitude = (2 * product + divisor) / (2 * divisor);
    if (magnitude > maxUnits)
        return std::nullopt;
    const auto result = static_cast<qint64>(magnitude);
    return negative ? -result : result;
}

ExactSum::ExactSum(int decimals)
    : m_decimals(decimals)
{}

void ExactSum::add(double value)
{
    const double rounded = roundTo(value, m_decimals);
    m_rounded += rounded;
    if (!m_exact)
        return;
    const std::optional<qint64> units = toUnits(rounded, m_decimals);
    // Both terms are within ±2^53, so the sum cannot overflow a qint64 before it is checked.
    if (!units || std::llabs(m_units + *units) > maxUnits) {
        m_exact = false;
        return;
    }
    m_units += *units;
}

double ExactSum::value() const
{
    return m_exact ? fromUnits(m_units, m_decimals) : m_rounded + 0.0;
}

QString roundOffText(double netAmount, double subTotal)
{
    const double difference = roundTo(netAmount - subTotal, 2);
    const QString text = shortestText(difference);
    return difference > 0 ? QLatin1Char('+') + text : text;
}

} // namespace money

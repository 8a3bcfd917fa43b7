/*
 * Formats amounts as Indian rupee text and builds server filters that match typed text literally
 * and without regard to case. The text overload parses the amount and hands finite numbers to the
 * double overload. That overload rounds with money::fixedText, takes off any minus sign, groups
 * the whole-number digits with groupIndian, then puts the sign back in front of the rupee sign.
 * regexFilter relies on escapeRegex and nests the escaped pattern with its "i" option under the
 * field name.
 */
#include "lockedFiles/common_utils.h"

#include <algorithm>
#include <cmath>

#include "lockedFiles/rules/money.h"

namespace {

constexpr QChar kRupeeSign(0x20B9);

// "1234567" → "12,34,567": the last three digits, then groups of two.
QString groupIndian(const QString &digits)
{
    if (digits.size() <= 3)
        return digits;
    QString grouped = digits.right(3);
    qsizetype end = digits.size() - 3;
    // Worked through "1234567": grouped starts as "567" with end 4, takes "34" (start 2), then
    // "12" (start 0), giving "12,34,567".
    while (end > 0) {
        const qsizetype start = std::max<qsizetype>(0, end - 2);
        grouped.prepend(QLatin1Char(','));
        grouped.prepend(digits.mid(start, end - start));
        end = start;
    }
    return grouped;
}

} // namespace

namespace common_utils {

QString indianPriceFormat(const QString &amount)
{
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return amount;
    return indianPriceFormat(value);
}

QString indianPriceFormat(double amount)
{
    if (!std::isfinite(amount))
        return money::shortestText(amount);
    // fixedText never puts a sign on an amount that rounds to zero, so -0.001 shows as "₹0.00".
    QString text = money::fixedText(amount, 2);
    // The sign comes off before grouping so that only digits are counted, and it goes back outside
    // the rupee sign, as in "-₹1,000.00".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString formatted = kRupeeSign + groupIndian(text.left(point)) + text.mid(point);
    return negative ? QLatin1Char('-') + formatted : formatted;
}

QString escapeRegex(const QString &text)
{
    static const QString metacharacters = QStringLiteral(".*+?^${}()|[]\\/");
    QString escaped;
    // Twice the length is the worst case, reached when every character is escaped.
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (metacharacters.contains(c))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

nlohmann::ordered_json regexFilter(const QString &field, const QString &typed)
{
    nlohmann::ordered_json match = nlohmann::ordered_json::object();
    match["$regex"] = escapeRegex(typed).toStdString();
    match["$options"] = "i";
    nlohmann::ordered_json filter = nlohmann::ordered_json::object();
    filter[field.toStdString()] = std::move(match);
    return filter;
}

} // namespace common_utils

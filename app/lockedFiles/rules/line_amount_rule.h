#pragma once

#include <optional>

#include <QRegularExpression>
#include <QString>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/validation_rule.h"

namespace form_validators {

// An amount of money one line of a bill may carry, checked as the server checks it: "Value must be numeric." for a
// text that is no plain decimal number (money::amountFromText(): "", ".", "12abc", "1e3"), "Value must be 0 or
// more." below 0 and "Value must be at most ₹10,00,00,000.00." above money::lineCeiling, the most the server takes
// on one line.
inline toolkit::ValidationRule lineAmount()
{
    return [](const QString &text) -> std::optional<QString> {
        std::optional<money::Paise> amount = money::amountFromText(text);
        if (!amount) {
            // A plain number too long to count in paise is still a number, only far out of range.
            static const QRegularExpression plain(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
            if (!plain.match(text).hasMatch())
                return QStringLiteral("Value must be numeric.");
            amount = text.trimmed().startsWith(u'-') ? -money::maxUnits : money::maxUnits;
        }
        if (*amount < 0)
            return QStringLiteral("Value must be 0 or more.");
        if (*amount > money::lineCeiling)
            return QStringLiteral("Value must be at most ") +
                   common_utils::indianPriceFormat(money::fromPaise(money::lineCeiling)) + u'.';
        return std::nullopt;
    };
}

} // namespace form_validators

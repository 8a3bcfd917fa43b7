#include "lockedFiles/forms/form_validators.h"

#include <cmath>
#include <optional>

#include <QRegularExpression>

namespace form_validators {

toolkit::ValidationRule required()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("This field cannot be empty.");
        return std::nullopt;
    };
}

toolkit::ValidationRule numeric()
{
    return [](const QString &text) -> std::optional<QString> {
        // Plain decimal notation only: the amounts are later read with the same notation, so "0x1F", "NaN" or
        // "Infinity" would pass here and then fail, or become an amount that cannot be sent.
        static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!decimal.match(text).hasMatch() || !ok || !std::isfinite(value))
            return QStringLiteral("Value must be numeric.");
        return std::nullopt;
    };
}

toolkit::ValidationRule email()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return std::nullopt;
        // A local part of the usual characters with single dots between them, then domain labels that start and
        // end with a letter or digit, and a top-level domain of at least two letters.
        static const QRegularExpression address(
            QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
                           R"(@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\.)+[A-Za-z]{2,}$)"));
        if (!address.match(text.trimmed()).hasMatch())
            return QStringLiteral("This field requires a valid email address.");
        return std::nullopt;
    };
}

toolkit::ValidationRule minLength(int length)
{
    return [length](const QString &text) -> std::optional<QString> {
        if (text.size() < length)
            return QStringLiteral("Value must have a length greater than or equal to ") + QString::number(length);
        return std::nullopt;
    };
}

toolkit::ValidationRule maxLength(int length)
{
    return [length](const QString &text) -> std::optional<QString> {
        if (text.size() > length)
            return QStringLiteral("Value must have a length less than or equal to ") + QString::number(length);
        return std::nullopt;
    };
}

namespace {

const QRegularExpression &wholeNumberPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    return pattern;
}

} // namespace

toolkit::ValidationRule wholeNumber()
{
    return [](const QString &text) -> std::optional<QString> {
        if (!wholeNumberPattern().match(text).hasMatch())
            return QStringLiteral("Value must be a whole number.");
        return std::nullopt;
    };
}

toolkit::ValidationRule between(qint64 min, qint64 max)
{
    return [min, max](const QString &text) -> std::optional<QString> {
        if (!wholeNumberPattern().match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        if (!ok || value < min || value > max)
            return QStringLiteral("Value must be from %1 to %2.").arg(min).arg(max);
        return std::nullopt;
    };
}

} // namespace form_validators

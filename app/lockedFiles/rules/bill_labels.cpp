#include "lockedFiles/rules/bill_labels.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/rules/money.h"

namespace bill_labels {

namespace {

// An amount of a cart line in plain decimals, taken to the paisa; one that cannot be counted in paise (not a number,
// beyond any bill) is written as it is.
QString plainPaise(double rupees)
{
    const std::optional<money::Paise> paise = money::toPaise(rupees);
    return money::shortestText(paise ? money::fromPaise(*paise) : rupees);
}

} // namespace

QString totalTitle(double netAmount)
{
    return QStringLiteral("Total : ") + common_utils::indianPriceFormat(netAmount);
}

QString saveLabel(int quantity)
{
    return QStringLiteral("Save %1 %2")
        .arg(quantity)
        .arg(quantity < 2 ? QStringLiteral("Item") : QStringLiteral("Items"));
}

QString cartPriceSplit(double basic, double gstAmount, qint64 gstPercent, std::optional<double> discount, double price)
{
    QString text = plainPaise(basic) + QStringLiteral(" + ") + plainPaise(gstAmount) + u'[' +
                   QString::number(gstPercent) + QStringLiteral("%]");
    if (discount)
        text += QStringLiteral(" - ") + plainPaise(*discount);
    return text + QStringLiteral(" = ") + plainPaise(price);
}

QString salePriceSplit(double basic, double gstAmount, qint64 gstPercent, double discount, double price)
{
    using common_utils::indianPriceFormat;
    return indianPriceFormat(basic) + QStringLiteral(" + ") + indianPriceFormat(gstAmount) + u'[' +
           QString::number(gstPercent) + QStringLiteral("%] - ") + indianPriceFormat(discount) + QStringLiteral(" = ") +
           indianPriceFormat(price);
}

QString saleTotalsLine(double basic, double gstAmount, double discount, double subTotal)
{
    using common_utils::indianPriceFormat;
    return indianPriceFormat(basic) + QStringLiteral(" + ") + indianPriceFormat(gstAmount) + QStringLiteral(" - ") +
           indianPriceFormat(discount) + QStringLiteral(" = ") + indianPriceFormat(subTotal);
}

} // namespace bill_labels

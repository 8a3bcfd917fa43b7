/*
 * Builds the texts of the cart page's billing panel and of bill rows: the total title, the save
 * label, the piece count, and the price and totals lines. Every price split shares one layout,
 * laidOutSplit, and differs only in how each amount is written. Cart lines are taken to whole
 * paise first, while stored bills and sales write the amount as stored, unrounded.
 */
#include "lockedFiles/rules/bill_labels.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/rules/money.h"

namespace bill_labels {

namespace {

// An amount of a cart line in plain decimals, taken to the paisa; one that cannot be counted in paise (not a number,
// beyond any bill) is written as it is.
QString plainPaise(double rupees)
{
    // toPaise gives nothing for an amount it cannot count; that amount is then written unrounded
    // rather than dropped.
    const std::optional<money::Paise> paise = money::toPaise(rupees);
    return money::shortestText(paise ? money::fromPaise(*paise) : rupees);
}

// The price split laid out once, each amount written by `amountText`.
template <class AmountText>
QString laidOutSplit(AmountText amountText, double basic, double gstAmount, qint64 gstPercent,
                     std::optional<double> discount, double price)
{
    QString text = amountText(basic) + QStringLiteral(" + ") + amountText(gstAmount) + u'[' +
                   QString::number(gstPercent) + QStringLiteral("%]");
    // Only an empty optional leaves out the discount part; a discount of 0 still prints as " - "
    // followed by its text.
    if (discount)
        text += QStringLiteral(" - ") + amountText(*discount);
    return text + QStringLiteral(" = ") + amountText(price);
}

} // namespace

QString totalTitle(double netAmount)
{
    return QStringLiteral("Total : ") + common_utils::indianPriceFormat(netAmount);
}

QString saveLabel(int quantity)
{
    // A count below 2 reads singular, so 0 gives "Save 0 Item", 1 gives "Save 1 Item" and 2 gives
    // "Save 2 Items".
    return QStringLiteral("Save %1 %2")
        .arg(quantity)
        .arg(quantity < 2 ? QStringLiteral("Item") : QStringLiteral("Items"));
}

QString quantityText(qint64 quantity)
{
    return QString::number(quantity) + QStringLiteral(" PC");
}

QString cartPriceSplit(double basic, double gstAmount, qint64 gstPercent, std::optional<double> discount, double price)
{
    return laidOutSplit(plainPaise, basic, gstAmount, gstPercent, discount, price);
}

QString storedPriceSplit(double basic, double gstAmount, qint64 gstPercent, std::optional<double> discount,
                         double price)
{
    return laidOutSplit(money::shortestText, basic, gstAmount, gstPercent, discount, price);
}

QString storedTotalsLine(double basic, double gstAmount, double subTotal)
{
    using money::shortestText;
    return shortestText(basic) + QStringLiteral(" + ") + shortestText(gstAmount) + QStringLiteral(" = ") +
           shortestText(subTotal);
}

QString salePriceSplit(double basic, double gstAmount, qint64 gstPercent, double discount, double price)
{
    // The double discount always converts to a filled optional, so a sale line always shows " - "
    // and its discount, even when it is zero.
    return laidOutSplit(money::shortestText, basic, gstAmount, gstPercent, discount, price);
}

QString saleTotalsLine(double basic, double gstAmount, double discount, double subTotal)
{
    using money::shortestText;
    // The discount comes after the GST, in the same order as each line's split, so the totals line
    // reads like the rows above it.
    return shortestText(basic) + QStringLiteral(" + ") + shortestText(gstAmount) + QStringLiteral(" - ") +
           shortestText(discount) + QStringLiteral(" = ") + shortestText(subTotal);
}

} // namespace bill_labels

#include "lockedFiles/rules/bill_labels.h"

#include "lockedFiles/common_utils.h"

namespace bill_labels {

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

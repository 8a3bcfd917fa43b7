/*
 * Builds the cart page's bill texts from a net amount and an item count.
 */
#include "lockedFiles/bill_labels.h"

#include "lockedFiles/common_utils.h"

namespace bill_labels {

QString totalTitle(double netAmount)
{
    return QStringLiteral("Total : ") + common_utils::indianPriceFormat(netAmount);
}

QString saveLabel(int quantity)
{
    // A quantity of 0 or 1 reads "Item"; 2 and above read "Items".
    return QStringLiteral("Save %1 %2")
        .arg(quantity)
        .arg(quantity < 2 ? QStringLiteral("Item") : QStringLiteral("Items"));
}

} // namespace bill_labels

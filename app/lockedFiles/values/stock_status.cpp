#include "lockedFiles/values/stock_status.h"

namespace stock_status {

QString text(const QString &currentStatus)
{
    if (currentStatus == u"inStock")
        return QStringLiteral("In-Stock");
    if (currentStatus == u"soldOut")
        return QStringLiteral("Sold Out");
    if (currentStatus == u"returned")
        return QStringLiteral("Returned");
    if (currentStatus == u"exchangedOut")
        return QStringLiteral("Exchanged-Out");
    return QStringLiteral("On-Hold");
}

} // namespace stock_status

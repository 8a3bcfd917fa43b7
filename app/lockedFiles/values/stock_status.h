#pragma once

#include <QString>

namespace stock_status {

// A stock unit's `currentStatus` as the lists say it: "In-Stock", "Sold Out", "Returned", "Exchanged-Out", and
// "On-Hold" for any other.
QString text(const QString &currentStatus);

} // namespace stock_status

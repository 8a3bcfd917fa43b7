/*
 * Builds a product type's drop-down label, passing its name through toolkit::isolated before
 * appending the rate.
 */
#include "lockedFiles/rules/master_labels.h"
#include "toolkit/text_direction.h"

namespace master_labels {

QString productTypeLabel(const QString &typeName, qint64 gstPercent)
{
    return toolkit::isolated(typeName) + QStringLiteral(" [") + QString::number(gstPercent) + QStringLiteral("%]");
}

} // namespace master_labels

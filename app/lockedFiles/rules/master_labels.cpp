#include "lockedFiles/rules/master_labels.h"

namespace master_labels {

QString productTypeLabel(const QString &typeName, qint64 gstPercent)
{
    return typeName + QStringLiteral(" [") + QString::number(gstPercent) + QStringLiteral("%]");
}

} // namespace master_labels

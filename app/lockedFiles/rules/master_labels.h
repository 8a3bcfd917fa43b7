#pragma once

#include <QString>
#include <QtGlobal>

// How the masters are named where other records choose them.
namespace master_labels {

// A product type as the drop-downs of models offer it: its name, " [", its GST percent and "%]": "Mobile [18%]",
// "Charger [0%]". The percent tells apart two types of one name at different rates.
QString productTypeLabel(const QString &typeName, qint64 gstPercent);

} // namespace master_labels

#include "lockedFiles/rules/gst_rule.h"

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/rules/money.h"

namespace gst_rule {

QString gstType(const QString &formState, const QString &businessState)
{
    // The union-territory test comes first, so a business and a customer in the same territory get UGST, not SGST.
    if (project_constants::ugstStates().contains(formState, Qt::CaseSensitive))
        return ugst;
    if (!formState.isEmpty() && formState == businessState)
        return sgst;
    return igst;
}

GstSplit splitGst(const QString &gstType, double gstAmount)
{
    GstSplit split;
    if (gstType == sgst) {
        const std::optional<money::Paise> gst = money::toPaise(gstAmount);
        const std::optional<money::Paise> cgst = gst ? money::scaled(*gst, 1, 2) : std::nullopt;
        if (!cgst) {
            split.cgst = gstAmount / 2;
            split.sgst = split.cgst;
            return split;
        }
        split.cgst = money::fromPaise(*cgst);
        split.sgst = money::fromPaise(*gst - *cgst);
    } else if (gstType == igst) {
        split.igst = money::dec2(gstAmount);
    } else {
        split.ugst = money::dec2(gstAmount);
    }
    return split;
}

QList<GstSplit> splitColumns(const QList<GstRow> &rows)
{
    QList<GstSplit> splits;
    splits.reserve(rows.size());
    // The rows whose halves may trade their odd paisa, and the CGST the column holds before any trade.
    QList<qsizetype> odd;
    money::Paise total = 0;
    money::Paise cgstColumn = 0;
    for (const GstRow &row : rows) {
        splits.append(splitGst(row.gstType, row.gstAmount));
        if (row.gstType != sgst)
            continue;
        const std::optional<money::Paise> gst = money::toPaise(row.gstAmount);
        if (!gst)
            continue;
        total += *gst;
        cgstColumn += *money::toPaise(splits.last().cgst);
        if (*gst % 2 != 0)
            odd.append(splits.size() - 1);
    }
    const std::optional<money::Paise> wanted = money::scaled(total, 1, 2);
    if (!wanted)
        return splits;
    // Every odd row starts with its paisa on CGST; they give it up in turn (the second, fourth, … first) until the
    // column is the half it must be. A row of a negative GST gives back the other way.
    money::Paise surplus = cgstColumn - *wanted;
    for (const int start : {1, 0}) {
        for (qsizetype k = start; k < odd.size() && surplus != 0; k += 2) {
            GstSplit &split = splits[odd.at(k)];
            const money::Paise gst = *money::toPaise(rows.at(odd.at(k)).gstAmount);
            const money::Paise step = gst > 0 ? -1 : 1; // what the trade does to the CGST column
            if ((surplus > 0) != (step < 0))
                continue;
            const money::Paise cgst = *money::toPaise(split.cgst) + step;
            split.cgst = money::fromPaise(cgst);
            split.sgst = money::fromPaise(gst - cgst);
            surplus += step;
        }
    }
    return splits;
}

} // namespace gst_rule

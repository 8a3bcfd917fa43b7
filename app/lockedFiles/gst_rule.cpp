#include "lockedFiles/gst_rule.h"

#include "dynamicFiles/project_constants.h"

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
        split.sgst = gstAmount / 2;
        split.cgst = gstAmount / 2;
    } else if (gstType == igst) {
        split.igst = gstAmount;
    } else {
        split.ugst = gstAmount;
    }
    return split;
}

} // namespace gst_rule

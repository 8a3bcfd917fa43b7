#include "lockedFiles/gst_rule.h"

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/money.h"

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
        // Halving is exact in binary; the one rounding is to the third decimal.
        split.sgst = money::dec3(gstAmount / 2);
        split.cgst = split.sgst;
    } else if (gstType == igst) {
        split.igst = money::dec2(gstAmount);
    } else {
        split.ugst = money::dec2(gstAmount);
    }
    return split;
}

} // namespace gst_rule

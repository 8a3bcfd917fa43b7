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

} // namespace gst_rule

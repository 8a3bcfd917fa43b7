#pragma once

#include <QString>

namespace gst_rule {

// How an invoice's GST is split, decided when the invoice is saved.
inline const QString sgst = QStringLiteral("SGST");
inline const QString igst = QStringLiteral("IGST");
inline const QString ugst = QStringLiteral("UGST");

// GST type of a saved form: "UGST" for a union territory of the shared list, else "SGST" when the form's state is the
// business's own state, else "IGST". Both comparisons are exact: states typed freely by a business outside India are
// not case-folded, and an empty state never equals the business state.
QString gstType(const QString &formState, const QString &businessState);

// The GST amount of an invoice or line shown per tax head.
struct GstSplit {
    double sgst = 0;
    double cgst = 0;
    double igst = 0;
    double ugst = 0;
};

// "SGST" halves the amount into SGST and CGST, "IGST" takes all of it, any other type puts all of it on UGST.
GstSplit splitGst(const QString &gstType, double gstAmount);

} // namespace gst_rule

#pragma once

#include <QList>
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

// The split of one GST amount into tax heads: the amount is taken at 2 decimals
// (in paise); "SGST" gives CGST half of it rounded once to the paisa (halves away from zero) and SGST the rest, so
// the two always add up to the GST (1.05 gives CGST 0.53 and SGST 0.52), the rule the server prints an invoice's
// totals by; "IGST" takes all of it and any other type puts all of it on UGST. An amount that is no number of paise
// (NaN, infinities) is halved as it is.
GstSplit splitGst(const QString &gstType, double gstAmount);

// One row of a list that shows GST per tax head (an invoice of an export).
struct GstRow {
    QString gstType;
    double gstAmount = 0;
};

// The splits of `rows` shown one under the other with their totals below: each row as splitGst() splits it, except
// that an odd paisa of an "SGST" row goes to CGST or to SGST as the totals need, so that the SGST and CGST columns
// add up to the halves of the rows' whole SGST-type GST (CGST half of it rounded once, halves away from zero, SGST
// the rest). Of the rows with an odd paisa the first keeps it on CGST, the second gives it to SGST, and so on in turn;
// each row's two halves still add up to its GST and differ by at most a paisa.
QList<GstSplit> splitColumns(const QList<GstRow> &rows);

} // namespace gst_rule

#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include "dataModels/payment_methods.h"
#include "dataModels/sale_invoice.h"
#include "toolkit/xlsx_writer.h"

// The two spreadsheets of the Sale screen, built from a list of invoices alone (no controller, no widgets), so the
// export can be checked and timed on its own.
//
// Cells are typed: texts stay texts (invoice numbers, contacts, the stored round-off), counts are whole numbers and
// amounts are reals. Amounts are written at 2 decimals, so a stored 762.5599999999999 is written 762.56; each TOTAL is
// the exact sum of the cells above it as written. An SGST invoice's GST is written in two halves that add up to it,
// its odd paisa where the totals need it (gst_rule::splitColumns()), so the SGST and CGST totals are the halves of the
// list's SGST-type GST. Dates are shown as "dd-MMM-y" through date_time_handler; a date that cannot be read is shown as
// an empty text rather than failing the export.
namespace sale_export {

// The date range of the list as the title rows show it: "y-MM-dd" texts, either may be empty.
struct DateRange {
    QString fromDate;
    QString toDate;
};

// "Sale Records": a title row ("All Sale", "<from> to <to>"), the header, one row per invoice in list order, a row of
// empty texts and the TOTAL row. After the fixed columns come one column per payment method (in the order given),
// "Second Adjustment" and "Credit".
QList<toolkit::XlsxRow> saleRecordsRows(const QList<SaleInvoice> &invoices, const QList<PaymentMethods> &methods,
                                        const DateRange &range);

// "Sale Details": a title row ("All Sale Details", "<from> to <to>"), the header, per invoice its row followed by one
// row per sold unit (description and SKU), a row of empty texts and the TOTAL row.
QList<toolkit::XlsxRow> saleDetailsRows(const QList<SaleInvoice> &invoices, const DateRange &range);

// The value of the first payment entry (an object) that holds `key`; null when none does. Only that entry counts,
// whatever it holds.
const nlohmann::ordered_json *paymentEntry(const QList<nlohmann::ordered_json> &paymentLogs, const std::string &key);

// The amount of the first payment entry that holds `key` (a payment method's _id, "second" or "credit"): the value
// read as a number from its text form ("1500.50" and 1500.5 alike); 0 when no entry holds the key or its value does
// not read as a number. Entries that are not objects are passed over.
double paymentAmount(const QList<nlohmann::ordered_json> &paymentLogs, const QString &key);

// The unit's line under "Description": brand | model | colour | GST percent followed by "%".
QString unitDescription(const sale_invoice::Stock &unit);

} // namespace sale_export

#pragma once

#include <QList>
#include <QString>

#include "dataModels/purchase_invoice.h"
#include "dataModels/stock_product.h"
#include "toolkit/xlsx_writer.h"

// The two spreadsheets of the Purchase screen, built from the loaded records alone (no controller, no widgets).
// Texts stay texts (invoice numbers, the stored round-off), counts are whole numbers, amounts reals; dates are shown
// as "dd-MMM-y" from the date part of the stored text, and a date that cannot be read is an empty text.
namespace purchase_export {

// "purchaseBills": the title row ("All Purchase", "<from> to <to>"), the 13-column header, one row per invoice in
// list order, a row of 13 empty texts and the TOTAL row (the sums of the columns as written). SGST and CGST are the
// halves of an SGST invoice's GST, which add up to it, its odd paisa where the totals need it
// (gst_rule::splitColumns(), so the two totals are the halves of the list's SGST-type GST); an IGST invoice fills
// IGST and any other type UGST.
QList<toolkit::XlsxRow> purchaseBillsRows(const QList<PurchaseInvoice> &invoices, const QString &fromDate,
                                          const QString &toDate);

// "temporaryStock": the title row "Temp Purchase", the header and one row per unit: date, brand, model, colour, SKU.
QList<toolkit::XlsxRow> temporaryStockRows(const QList<StockProduct> &units);

} // namespace purchase_export

/*
 * Builds the spreadsheet rows of two purchase exports: bills over a date range and temporary stock
 * units. The bills sheet has a title row with the range, a 13-column header, one row per invoice,
 * a blank row and a TOTAL row. GST is split into SGST, CGST, IGST and UGST columns by gst_rule
 * over all invoices at once, before the rows are written.
 */
#include "modules/allPurchase/controllers/purchase_export.h"

#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/rules/gst_rule.h"
#include "lockedFiles/rules/money.h"

namespace purchase_export {

using toolkit::XlsxRow;

namespace {

QString purchaseDateCell(const records::DateTimeValue &value)
{
    // The first 10 characters of the ISO text (the date part) are formatted for the user; empty
    // when that fails.
    return date_time_handler::myNowDateForUser(value.toIsoString().left(10)).value_or(QString());
}

QString rangeCell(const QString &fromDate, const QString &toDate)
{
    // Either side is empty when its date cannot be formatted, but " to " always stays.
    return date_time_handler::myNowDateForUser(fromDate).value_or(QString()) + QStringLiteral(" to ") +
           date_time_handler::myNowDateForUser(toDate).value_or(QString());
}

} // namespace

QList<XlsxRow> purchaseBillsRows(const QList<PurchaseInvoice> &invoices, const QString &fromDate, const QString &toDate)
{
    QList<XlsxRow> rows;
    rows.append(XlsxRow{QStringLiteral("All Purchase"), rangeCell(fromDate, toDate)});
    rows.append(XlsxRow{QStringLiteral("Bill Date"), QStringLiteral("Invoice #"), QStringLiteral("Distributor"),
                        QStringLiteral("Quantity"), QStringLiteral("Taxable Amount"), QStringLiteral("SGST"),
                        QStringLiteral("CGST"), QStringLiteral("IGST"), QStringLiteral("UGST"),
                        QStringLiteral("Discount"), QStringLiteral("Additional Charges"), QStringLiteral("Net. Amount"),
                        QStringLiteral("Round Off")});
    qint64 quantity = 0;
    // Each column's total is the exact sum of its cells as written.
    money::ExactSum taxable(2), sgst(2), cgst(2), igst(2), ugst(2), discount(2), charges(2), net(2);
    QList<gst_rule::GstRow> gstRows;
    gstRows.reserve(invoices.size());
    for (const PurchaseInvoice &invoice : invoices)
        gstRows.append({invoice.gstType, invoice.finalGstAmount});
    // Each split is taken back by the invoice's position, so splitColumns must give one split per
    // row, in order.
    const QList<gst_rule::GstSplit> splits = gst_rule::splitColumns(gstRows);
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const PurchaseInvoice &invoice = invoices.at(i);
        const gst_rule::GstSplit &split = splits.at(i);
        // The same rounded value goes into the cell and into its column's sum.
        const double basic = money::dec2(invoice.finalBasicPrice);
        const double invDiscount = money::dec2(invoice.invDiscount);
        const double addCharges = money::dec2(invoice.invAddCharges);
        const double netAmount = money::dec2(invoice.finalNetAmount);
        rows.append(XlsxRow{purchaseDateCell(invoice.invDate), invoice.invNumber, invoice.memberId.memberName,
                            invoice.finalQty, basic, split.sgst, split.cgst, split.igst, split.ugst, invDiscount,
                            addCharges, netAmount, invoice.finalRoundOff});
        quantity += invoice.finalQty;
        taxable.add(basic);
        sgst.add(split.sgst);
        cgst.add(split.cgst);
        igst.add(split.igst);
        ugst.add(split.ugst);
        discount.add(invDiscount);
        charges.add(addCharges);
        net.add(netAmount);
    }
    // A blank row of 13 empty cells, one per header column.
    XlsxRow empty;
    for (int i = 0; i < 13; ++i)
        empty.append(QString());
    rows.append(empty);
    // The date, invoice, distributor and round-off cells of the TOTAL row stay empty; round off is
    // never summed.
    rows.append(XlsxRow{QStringLiteral("TOTAL"), QString(), QString(), quantity, taxable.value(), sgst.value(),
                        cgst.value(), igst.value(), ugst.value(), discount.value(), charges.value(), net.value(),
                        QString()});
    return rows;
}

QList<XlsxRow> temporaryStockRows(const QList<StockProduct> &units)
{
    QList<XlsxRow> rows;
    // Title, header, then one row per unit, with no total row.
    rows.append(XlsxRow{QStringLiteral("Temp Purchase")});
    rows.append(XlsxRow{QStringLiteral("Date"), QStringLiteral("Brand"), QStringLiteral("Model"),
                        QStringLiteral("Color"), QStringLiteral("SKU")});
    for (const StockProduct &unit : units)
        rows.append(XlsxRow{purchaseDateCell(unit.purchaseDate), unit.product.brand.valueName, unit.product.modelName,
                            unit.pcolor.valueName, unit.sku});
    return rows;
}

} // namespace purchase_export

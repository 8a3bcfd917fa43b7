/*
 * Builds the rows of two spreadsheet exports of sale invoices over a date range: a records sheet
 * with GST and one column per payment method, and a details sheet listing each invoice's units
 * beneath it. Both sheets start with a title row and a header, then one row per invoice, an empty
 * row and a TOTAL row. Each total adds the cell values as written, already rounded to 2 decimals,
 * through money::ExactSum, so it matches the column above it. Payment amounts are read from an
 * invoice's paymentLogs by key.
 */
#include "modules/allSale/controllers/sale_export.h"

#include <QHash>

#include <string>
#include <vector>

#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/rules/gst_rule.h"
#include "lockedFiles/rules/money.h"

namespace {

using toolkit::XlsxCell;
using toolkit::XlsxRow;

// Invoices of one list share a handful of dates: each distinct date text is converted once.
class UserDates {
public:
    // The first time a date text is seen, it is converted and cached; later invoices with the same
    // date reuse the cached text.
    QString operator()(const records::DateTimeValue &date)
    {
        const QString text = QString::fromStdString(date.toDateText());
        auto found = m_shown.constFind(text);
        if (found == m_shown.cend())
            found = m_shown.insert(text, date_time_handler::myNowDateForUser(text).value_or(QString()));
        return *found;
    }

private:
    QHash<QString, QString> m_shown;
};

QString rangeText(const sale_export::DateRange &range)
{
    // Either end that does not convert shows as empty around " to ".
    return date_time_handler::myNowDateForUser(range.fromDate).value_or(QString()) + QStringLiteral(" to ") +
           date_time_handler::myNowDateForUser(range.toDate).value_or(QString());
}

XlsxRow emptyRow(qsizetype columns)
{
    // A row of `columns` empty text cells, as wide as the header.
    return XlsxRow(columns, XlsxCell(QString()));
}

double amountOf(const QList<nlohmann::ordered_json> &paymentLogs, const std::string &key)
{
    // The first log entry holding the key decides; later entries with the same key are not read.
    const nlohmann::ordered_json *value = sale_export::paymentEntry(paymentLogs, key);
    if (!value)
        return 0.0;
    // A number is used as it is, a numeric text such as "250.5" gives 250.5, and "abc", null or
    // any other value gives 0.
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double number = QString::fromStdString(value->get_ref<const std::string &>()).toDouble(&ok);
        return ok ? number : 0.0;
    }
    return 0.0;
}

QString financeName(const SaleInvoice &invoice)
{
    // An invoice with no finance company shows "-".
    return invoice.financeCompany ? invoice.financeCompany->valueName : QStringLiteral("-");
}

} // namespace

namespace sale_export {

const nlohmann::ordered_json *paymentEntry(const QList<nlohmann::ordered_json> &paymentLogs, const std::string &key)
{
    // Entries that are not objects are skipped rather than searched.
    for (const nlohmann::ordered_json &entry : paymentLogs) {
        if (!entry.is_object())
            continue;
        const auto value = entry.find(key);
        if (value != entry.end())
            return &*value;
    }
    return nullptr;
}

double paymentAmount(const QList<nlohmann::ordered_json> &paymentLogs, const QString &key)
{
    return amountOf(paymentLogs, key.toStdString());
}

QString unitDescription(const sale_invoice::Stock &unit)
{
    static const QString separator = QStringLiteral(" | ");
    // For example: brand | model | colour | 18%.
    return unit.product.brand.valueName + separator + unit.product.modelName + separator + unit.pcolor.valueName +
           separator + QString::number(unit.gstPercent) + u'%';
}

QList<XlsxRow> saleRecordsRows(const QList<SaleInvoice> &invoices, const QList<PaymentMethods> &methods,
                               const DateRange &range)
{
    XlsxRow header{QStringLiteral("Bill Date"), QStringLiteral("Invoice #"),      QStringLiteral("Finance"),
                   QStringLiteral("Name"),      QStringLiteral("Contact"),        QStringLiteral("GST Billing"),
                   QStringLiteral("Quantity"),  QStringLiteral("Taxable Amount"), QStringLiteral("SGST"),
                   QStringLiteral("CGST"),      QStringLiteral("IGST"),           QStringLiteral("UGST"),
                   QStringLiteral("Discount"),  QStringLiteral("Net. Amount"),    QStringLiteral("Round Off")};
    // keys runs in step with the payment columns of the header, one per method id and then
    // "second" and "credit"; each row's payment cells follow that order.
    std::vector<std::string> keys;
    keys.reserve(std::size_t(methods.size()) + 2);
    for (const PaymentMethods &method : methods) {
        header.append(method.methodName);
        keys.push_back(method.id.toStdString());
    }
    header.append(QStringLiteral("Second Adjustment"));
    header.append(QStringLiteral("Credit"));
    keys.emplace_back("second");
    keys.emplace_back("credit");

    QList<XlsxRow> rows;
    // Plus four for the title row, the header, the empty row and the TOTAL row.
    rows.reserve(invoices.size() + 4);
    rows.append(XlsxRow{QStringLiteral("All Sale"), rangeText(range)});
    rows.append(header);

    // Totals add the cells as written, in whole paise.
    qint64 quantity = 0;
    money::ExactSum taxable(2), sgst(2), cgst(2), igst(2), ugst(2), discount(2), net(2);
    std::vector<money::ExactSum> payments(keys.size(), money::ExactSum(2));
    UserDates userDate;
    QList<gst_rule::GstRow> gstRows;
    gstRows.reserve(invoices.size());
    // GST is split for all invoices at once, and gstSplits.at(i) belongs to invoices.at(i).
    for (const SaleInvoice &invoice : invoices)
        gstRows.append({invoice.gstType, invoice.finalGstAmount});
    const QList<gst_rule::GstSplit> gstSplits = gst_rule::splitColumns(gstRows);
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const SaleInvoice &invoice = invoices.at(i);
        const gst_rule::GstSplit &gst = gstSplits.at(i);
        // Each cell is rounded to 2 decimals first, and the total adds that same rounded value.
        const double taxableCell = money::dec2(invoice.finalBasicPrice);
        const double discountCell = money::dec2(invoice.invDiscount);
        const double netCell = money::dec2(invoice.finalNetAmount);
        XlsxRow row;
        row.reserve(header.size());
        row << userDate(invoice.invDate) << invoice.invNumberDisplay << financeName(invoice)
            << invoice.memberId.memberName << invoice.memberId.memberContact
            << (invoice.isGstBilling ? invoice.memberId.memberGst : QStringLiteral("-")) << invoice.finalQty
            << taxableCell << gst.sgst << gst.cgst << gst.igst << gst.ugst << discountCell << netCell
            << invoice.finalRoundOff;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            // A method the invoice has no log for shows as 0 and adds nothing to its total.
            const double amount = money::dec2(amountOf(invoice.paymentLogs, keys[k]));
            payments[k].add(amount);
            row << amount;
        }
        rows.append(std::move(row));

        quantity += invoice.finalQty;
        taxable.add(taxableCell);
        sgst.add(gst.sgst);
        cgst.add(gst.cgst);
        igst.add(gst.igst);
        ugst.add(gst.ugst);
        discount.add(discountCell);
        net.add(netCell);
    }

    rows.append(emptyRow(header.size()));
    // Six cells fill Bill Date through GST Billing, so the quantity lands under Quantity.
    XlsxRow total{QStringLiteral("TOTAL"), QString(), QString(), QString(), QString(), QString()};
    total << quantity << taxable.value() << sgst.value() << cgst.value() << igst.value() << ugst.value()
          << discount.value() << net.value() << QString();
    for (const money::ExactSum &sum : payments)
        total << sum.value();
    rows.append(std::move(total));
    return rows;
}

QList<XlsxRow> saleDetailsRows(const QList<SaleInvoice> &invoices, const DateRange &range)
{
    const XlsxRow header{QStringLiteral("Bill Date"), QStringLiteral("Invoice #"),   QStringLiteral("Finance"),
                         QStringLiteral("Name"),      QStringLiteral("Contact"),     QStringLiteral("GST Billing"),
                         QStringLiteral("Quantity"),  QStringLiteral("Net. Amount"), QStringLiteral("Description"),
                         QStringLiteral("SKU")};
    QList<XlsxRow> rows;
    // An estimate of an invoice row plus about two unit rows each.
    rows.reserve(invoices.size() * 3 + 4);
    rows.append(XlsxRow{QStringLiteral("All Sale Details"), rangeText(range)});
    rows.append(header);

    qint64 quantity = 0;
    money::ExactSum net(2);
    UserDates userDate;
    const QString none;
    for (const SaleInvoice &invoice : invoices) {
        const double netCell = money::dec2(invoice.finalNetAmount);
        rows.append(XlsxRow{userDate(invoice.invDate), invoice.invNumberDisplay, financeName(invoice),
                            invoice.memberId.memberName, invoice.memberId.memberContact,
                            invoice.isGstBilling ? QStringLiteral("YES") : QStringLiteral("-"), invoice.finalQty,
                            netCell, none, none});
        for (const sale_invoice::Stock &unit : invoice.stock)
            rows.append(XlsxRow{none, none, none, none, none, none, none, none, unitDescription(unit), unit.sku});
        quantity += invoice.finalQty;
        net.add(netCell);
    }

    rows.append(emptyRow(header.size()));
    // Only quantity and net amount are totalled on this sheet.
    rows.append(XlsxRow{QStringLiteral("TOTAL"), none, none, none, none, none, quantity, net.value(), none, none});
    return rows;
}

} // namespace sale_export

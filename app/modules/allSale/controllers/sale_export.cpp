#include "modules/allSale/controllers/sale_export.h"

#include <QHash>

#include <string>
#include <vector>

#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/money.h"

namespace {

using toolkit::XlsxCell;
using toolkit::XlsxRow;

// Invoices of one list share a handful of dates: each distinct date text is converted once.
class UserDates {
public:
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
    return date_time_handler::myNowDateForUser(range.fromDate).value_or(QString()) + QStringLiteral(" to ") +
           date_time_handler::myNowDateForUser(range.toDate).value_or(QString());
}

XlsxRow emptyRow(qsizetype columns)
{
    return XlsxRow(columns, XlsxCell(QString()));
}

double amountOf(const QList<nlohmann::ordered_json> &paymentLogs, const std::string &key)
{
    const nlohmann::ordered_json *value = sale_export::paymentEntry(paymentLogs, key);
    if (!value)
        return 0.0;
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
    return invoice.financeCompany ? invoice.financeCompany->valueName : QStringLiteral("-");
}

} // namespace

namespace sale_export {

const nlohmann::ordered_json *paymentEntry(const QList<nlohmann::ordered_json> &paymentLogs, const std::string &key)
{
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

GstColumns gstColumns(const QString &gstType, double gstAmount)
{
    GstColumns columns;
    if (gstType == u"SGST") {
        columns.sgst = money::dec3(gstAmount / 2);
        columns.cgst = columns.sgst;
    } else if (gstType == u"IGST") {
        columns.igst = gstAmount;
    } else {
        columns.ugst = gstAmount;
    }
    return columns;
}

QString unitDescription(const sale_invoice::Stock &unit)
{
    static const QString separator = QStringLiteral(" | ");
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
    rows.reserve(invoices.size() + 4);
    rows.append(XlsxRow{QStringLiteral("All Sale"), rangeText(range)});
    rows.append(header);

    // Totals add the cells as written, so SGST and CGST are summed after their rounding.
    qint64 quantity = 0;
    double taxable = 0, sgst = 0, cgst = 0, igst = 0, ugst = 0, discount = 0, net = 0;
    std::vector<double> payments(keys.size(), 0.0);
    UserDates userDate;
    for (const SaleInvoice &invoice : invoices) {
        const GstColumns gst = gstColumns(invoice.gstType, invoice.finalGstAmount);
        XlsxRow row;
        row.reserve(header.size());
        row << userDate(invoice.invDate) << invoice.invNumberDisplay << financeName(invoice)
            << invoice.memberId.memberName << invoice.memberId.memberContact
            << (invoice.isGstBilling ? invoice.memberId.memberGst : QStringLiteral("-")) << invoice.finalQty
            << invoice.finalBasicPrice << gst.sgst << gst.cgst << gst.igst << gst.ugst << invoice.invDiscount
            << invoice.finalNetAmount << invoice.finalRoundOff;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const double amount = amountOf(invoice.paymentLogs, keys[k]);
            payments[k] += amount;
            row << amount;
        }
        rows.append(std::move(row));

        quantity += invoice.finalQty;
        taxable += invoice.finalBasicPrice;
        sgst += gst.sgst;
        cgst += gst.cgst;
        igst += gst.igst;
        ugst += gst.ugst;
        discount += invoice.invDiscount;
        net += invoice.finalNetAmount;
    }

    rows.append(emptyRow(header.size()));
    XlsxRow total{QStringLiteral("TOTAL"), QString(), QString(), QString(), QString(), QString()};
    total << quantity << taxable << sgst << cgst << igst << ugst << discount << net << QString();
    for (const double sum : payments)
        total << sum;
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
    rows.reserve(invoices.size() * 3 + 4);
    rows.append(XlsxRow{QStringLiteral("All Sale Details"), rangeText(range)});
    rows.append(header);

    qint64 quantity = 0;
    double net = 0;
    UserDates userDate;
    const QString none;
    for (const SaleInvoice &invoice : invoices) {
        rows.append(XlsxRow{userDate(invoice.invDate), invoice.invNumberDisplay, financeName(invoice),
                            invoice.memberId.memberName, invoice.memberId.memberContact,
                            invoice.isGstBilling ? QStringLiteral("YES") : QStringLiteral("-"), invoice.finalQty,
                            invoice.finalNetAmount, none, none});
        for (const sale_invoice::Stock &unit : invoice.stock)
            rows.append(XlsxRow{none, none, none, none, none, none, none, none, unitDescription(unit), unit.sku});
        quantity += invoice.finalQty;
        net += invoice.finalNetAmount;
    }

    rows.append(emptyRow(header.size()));
    rows.append(XlsxRow{QStringLiteral("TOTAL"), none, none, none, none, none, quantity, net, none, none});
    return rows;
}

} // namespace sale_export

/*
 * Holds the other sale's calculations with no widget involved: checks on item and panel values,
 * the split of a typed price into a cart line, the sum of the cart into totals and sent stock, and
 * the bodies of the save, list and search requests, plus the export rows, print arguments and
 * shown texts. An item passes itemFault() and becomes a line through makeLine(). The cart goes
 * through finalCalculation() into Totals, which saveBody() joins with a Panel that saveRefusal()
 * has passed. The one shared state is the compiled invoice-number pattern.
 */
#include "modules/otherAllSale/controllers/other_sale_calculation.h"

#include <QRegularExpression>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/requests/bill_body.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/gst_rule.h"
#include "lockedFiles/rules/line_price.h"
#include "lockedFiles/rules/money.h"
#include "lockedFiles/values/member_values.h"
#include "toolkit/text_direction.h"

namespace other_sale_calculation {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A record's number as it came: whole numbers without a point, others in their shortest text.
QString numberText(const records::NumberAsRead &number)
{
    // A whole value 5 prints as "5"; any other value goes through money::shortestText.
    return number.whole ? QString::number(*number.whole) : money::shortestText(number.value);
}

QString shownDate(const QString &dateText)
{
    // A date that cannot be read is shown as an empty text.
    return date_time_handler::myNowDateForUser(dateText).value_or(QString());
}

} // namespace

QString itemFault(const QList<OtherSaleCart> &cart, const ItemValues &item)
{
    for (const OtherSaleCart &line : cart) {
        // The scan over the cart is linear, and an exact comparison means "abc123" and "ABC123"
        // count as different SKUs.
        if (line.otherSku == item.sku)
            return sameSku;
    }
    // The price and discount are checked only when no duplicate SKU was found.
    return line_price::fault(item.price, item.discount);
}

OtherSaleCart makeLine(const ItemValues &item)
{
    // The price is split once, when the line is made, and the cart keeps the split amounts.
    const line_price::LineSplit parts = line_price::split(item.price, item.discount, item.gstPercent);
    return {item.product, item.description, item.hsnCode,   item.sku,     item.gstPercent,
            parts.basic,  parts.gst,        parts.discount, parts.selling};
}

Totals finalCalculation(const QList<OtherSaleCart> &lines)
{
    line_price::BillSum sum;
    nlohmann::ordered_json stock = nlohmann::ordered_json::array();
    for (const OtherSaleCart &line : lines) {
        const line_price::LineSplit amounts =
            sum.add({line.saleBasicPrice, line.saleGstAmount, line.saleDiscount, line.sellingPrice});
        nlohmann::ordered_json sent;
        sent["otherProduct"] = utf8(line.otherProduct);
        sent["otherDescription"] = utf8(line.otherDescription);
        sent["otherHsnCode"] = utf8(line.otherHsnCode);
        sent["otherSku"] = utf8(line.otherSku);
        sent["gstPercent"] = line.gstPercent;
        sent["saleBasicPrice"] = amounts.basic;
        sent["saleGstAmount"] = amounts.gst;
        sent["saleDiscount"] = amounts.discount;
        sent["sellingPrice"] = amounts.selling;
        // Every sent line is marked "soldOut".
        sent["currentStatus"] = "soldOut";
        stock.push_back(std::move(sent));
    }
    return {sum.totals(), std::move(stock)};
}

QString invoiceNumberFault(const QString &number)
{
    // The static pattern is compiled once and allows no spaces, so "A/17-B" passes and "A 17" is
    // refused.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9/-]+$"));
    // The blank test comes first, so an all-space number gets "Missing" rather than "Invalid".
    if (number.trimmed().isEmpty())
        return QStringLiteral("Invoice Number is Missing");
    if (number.size() > invoiceNumberMaxLength || !allowed.match(number).hasMatch())
        return QStringLiteral("Invalid Invoice Number : use up to 16 letters, digits, - or /");
    return {};
}

SaveRefusal saveRefusal(const Panel &panel)
{
    const QString number = invoiceNumberFault(panel.invNumberDisplay);
    if (!number.isEmpty())
        return {number, QStringLiteral("invNumberDisplay")};
    // Only the length is checked: a 9-character contact is refused, and any 10 characters pass
    // this step.
    if (panel.memberContact.size() < 10)
        return {QStringLiteral("Invalid Contact Number : ") + toolkit::isolated(panel.memberContact),
                member_panel::contactKey};
    if (panel.memberName.trimmed().isEmpty())
        return {QStringLiteral("Name is Missing"), member_panel::nameKey};
    if (panel.memberCity.trimmed().isEmpty())
        return {QStringLiteral("City is Missing"), member_panel::cityKey};
    // A GST number is required only on a GST bill.
    if (panel.isGstBilling && panel.memberGst.trimmed().isEmpty())
        return {QStringLiteral("GST is Made Compulsory"), member_panel::gstKey};
    return {};
}

nlohmann::ordered_json saveBody(const Totals &totals, const Panel &panel, const QString &businessState)
{
    nlohmann::ordered_json body;
    body["skipMiddleWare"] = true;
    body["stock"] = totals.stock;
    bill_body::putSaleTotals(body, totals);
    body["gstType"] = utf8(gst_rule::gstType(panel.memberState, businessState));
    body["memberType"] = "Customer";
    body["invNumberDisplay"] = utf8(panel.invNumberDisplay);
    // The type-ahead fields hold the typed contact, name and city: their "Help" values are the same texts.
    bill_body::putPanelMember(body, {panel.invDate, panel.financeCompany, panel.isGstBilling, panel.memberContact,
                                     panel.memberName, panel.memberEmail, panel.memberGst, panel.memberAddress,
                                     panel.memberCity, panel.memberState, panel.memberContact, panel.memberName,
                                     panel.memberCity});
    return body;
}

nlohmann::ordered_json listBody(const nlohmann::ordered_json &previous, const QString &fromDate, const QString &toDate,
                                const QString &search, int page)
{
    list_query::Where where;
    // A date filter is added only when both ends are set; with either one empty, the list is not
    // limited by date.
    if (!fromDate.isEmpty() && !toDate.isEmpty())
        where.bounds(QStringLiteral("invDate"), fromDate, toDate);
    if (!search.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("invNumberDisplay"), search));
    where.live();
    return list_query::pageRequest(previous, where, listPageSize, page);
}

std::optional<nlohmann::ordered_json> searchBody(const nlohmann::ordered_json &previous, const QString &search,
                                                 int page)
{
    // An empty search gives no body, so the caller has nothing to send.
    if (search.isEmpty())
        return std::nullopt;
    list_query::Where where;
    where
        .search({QStringLiteral("stock.otherProduct"), QStringLiteral("stock.otherDescription"),
                 QStringLiteral("stock.otherSku"), QStringLiteral("invNumberDisplay")},
                search)
        .live();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // Only "useModel" and "useMessage" are carried over from the tab's request; any sort or other
    // key is left out.
    for (const char *key : {"useModel", "useMessage"}) {
        if (previous.is_object() && previous.contains(key))
            body[key] = previous[key];
    }
    body["useWhere"] = where.toJson();
    body["useLimit"] = searchPageSize;
    body["usePage"] = page;
    return body;
}

QList<toolkit::XlsxRow> excelRows(const QList<OtherSale> &invoices, const QString &fromDate, const QString &toDate)
{
    using toolkit::XlsxRow;
    QList<XlsxRow> rows;
    // The title row is padded to ten cells like every other row.
    rows.append(XlsxRow{QStringLiteral("All Other Sale Details"), shownDate(fromDate) + u" to " + shownDate(toDate),
                        QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    rows.append(XlsxRow{QStringLiteral("Bill Date"), QStringLiteral("Invoice #"), QStringLiteral("Finance"),
                        QStringLiteral("Name"), QStringLiteral("Contact"), QStringLiteral("GST Billing"),
                        QStringLiteral("Quantity"), QStringLiteral("Net. Amount"), QStringLiteral("Description"),
                        QStringLiteral("SKU")});
    qint64 quantity = 0;
    // The running net adds the 2-decimal cells exactly as shown, so the TOTAL equals the sum of
    // the printed net cells.
    money::ExactSum net(2);
    for (const OtherSale &invoice : invoices) {
        // The net is rounded once and used both in the invoice row and in the total.
        const double netCell = money::dec2(invoice.finalNetAmount);
        rows.append(XlsxRow{shownDate(QString::fromStdString(invoice.invDate.toDateText())), invoice.invNumberDisplay,
                            invoice.financeCompany ? invoice.financeCompany->valueName : QStringLiteral("-"),
                            invoice.memberId.memberName, invoice.memberId.memberContact,
                            invoice.isGstBilling ? QStringLiteral("YES") : QStringLiteral("-"), invoice.finalQty,
                            netCell, QString(), QString()});
        quantity += invoice.finalQty;
        net.add(netCell);
        for (const other_sale::Stock &line : invoice.stock) {
            // Eight empty cells, then the line's text and SKU, so each line row has ten cells with
            // the text under "Description".
            XlsxRow row(8, QString());
            // In one pass: a "%1" typed into a product stays text.
            row << QStringLiteral("%1 | %2 | %3%")
                       .arg(toolkit::isolated(line.otherProduct), toolkit::isolated(line.otherDescription),
                            QString::number(line.gstPercent))
                << line.otherSku;
            rows.append(row);
        }
    }
    rows.append(XlsxRow(10, QString()));
    XlsxRow total{QStringLiteral("TOTAL")};
    // "TOTAL" plus five blanks puts the quantity in the seventh cell and the net in the eighth,
    // under "Quantity" and "Net. Amount".
    for (int i = 0; i < 5; ++i)
        total << QString();
    total << quantity << net.value() << QString() << QString();
    rows.append(total);
    return rows;
}

QVariantMap printArguments(const QString &id, const QString &email)
{
    QVariantMap arguments{{QStringLiteral("selectedId"), id}, {QStringLiteral("selectedType"), u"other_sale"_qs}};
    // Without an email, "useEmail" is left out.
    if (!email.isEmpty())
        arguments.insert(QStringLiteral("useEmail"), email);
    return arguments;
}

QString lineSplitText(double basic, double gst, qint64 gstPercent, double discount, double selling)
{
    return bill_labels::storedPriceSplit(basic, gst, gstPercent, discount, selling);
}

QString totalsText(const OtherSale &invoice)
{
    // With the discount and sub total stored as whole numbers 5 and 113, they print as "5" and
    // "113".
    return QStringLiteral("%1 + %2 - %3 = %4")
        .arg(money::shortestText(invoice.finalBasicPrice), money::shortestText(invoice.finalGstAmount),
             numberText(invoice.invDiscount), numberText(invoice.finalSubTotal));
}

} // namespace other_sale_calculation

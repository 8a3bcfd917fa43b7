#include "core/invoice_pdf.h"

#include "core/date_time.h"
#include "core/money.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace localserver {
namespace {

QString text(const Json &doc, const char *key)
{
    if (!doc.is_object())
        return {};
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

double number(const Json &doc, const char *key)
{
    if (!doc.is_object())
        return 0;
    const auto found = doc.find(key);
    return found != doc.end() && found->is_number() ? found->get<double>() : 0;
}

const Json &child(const Json &doc, const char *key)
{
    static const Json null;
    if (!doc.is_object())
        return null;
    const auto found = doc.find(key);
    return found == doc.end() ? null : *found;
}

QString esc(const QString &value)
{
    return value.toHtmlEscaped();
}

// Amounts are printed from whole paise, rounded once from the stored value.
long long paiseOf(double rupees)
{
    return std::llround(money::roundTo(rupees, 2) * 100.0);
}

QString amountText(long long paise)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", paise < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(paise) / 100), static_cast<long long>(std::llabs(paise) % 100));
    return QString::fromLatin1(buffer);
}

QString shownAmount(double value)
{
    return amountText(paiseOf(value));
}

QString shownDate(const Json &doc, const char *key)
{
    const auto shopDay = date_time::shopDayOf(text(doc, key).toStdString());
    if (!shopDay)
        return {};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int day = *shopDay;
    return QStringLiteral("%1-%2-%3")
        .arg(day % 100, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(months[day / 100 % 100 - 1]))
        .arg(day / 10000);
}

// Terms are kept with "<br/>" between lines; only that break is taken from the stored text.
QString multiline(const QString &value)
{
    const QStringList lines = value.split(QStringLiteral("<br/>"));
    QStringList escaped;
    for (const QString &line : lines)
        escaped << esc(line);
    return escaped.join(QStringLiteral("<br/>"));
}

struct Line {
    QString item;
    QString sku;
    QString hsn;
    double gstPercent = 0;
    double basic = 0;
    double gst = 0;
    double discount = 0;
    double amount = 0;
};

std::vector<Line> saleLines(const Json &invoice)
{
    std::vector<Line> lines;
    const Json &stock = child(invoice, "stock");
    if (!stock.is_array())
        return lines;
    for (const Json &unit : stock) {
        const Json &product = child(unit, "product");
        Line line;
        const QString brand = text(child(product, "brand"), "valueName");
        const QString model = text(product, "modelName");
        line.item = model.startsWith(brand) ? model : brand + QLatin1Char(' ') + model;
        const QString colour = text(child(unit, "pcolor"), "valueName");
        if (!colour.isEmpty())
            line.item += QStringLiteral(" (") + colour + QLatin1Char(')');
        const std::string sku = text(unit, "sku").toStdString();
        line.sku = QString::fromStdString(child(unit, "hideSku") == true ? maskSku(sku) : sku);
        line.hsn = text(child(product, "productType"), "hsn");
        line.gstPercent = number(unit, "gstPercent");
        line.basic = number(unit, "saleBasicPrice");
        line.gst = number(unit, "saleGstAmount");
        line.discount = number(unit, "saleDiscount");
        line.amount = number(unit, "sellingPrice");
        lines.push_back(line);
    }
    return lines;
}

std::vector<Line> otherSaleLines(const Json &invoice)
{
    std::vector<Line> lines;
    const Json &stock = child(invoice, "stock");
    if (!stock.is_array())
        return lines;
    for (const Json &entry : stock) {
        Line line;
        line.item = text(entry, "otherProduct");
        const QString description = text(entry, "otherDescription");
        if (!description.isEmpty())
            line.item += QStringLiteral(" - ") + description;
        line.sku = text(entry, "otherSku");
        line.hsn = text(entry, "otherHsnCode");
        line.gstPercent = number(entry, "gstPercent");
        line.basic = number(entry, "saleBasicPrice");
        line.gst = number(entry, "saleGstAmount");
        line.discount = number(entry, "saleDiscount");
        line.amount = number(entry, "sellingPrice");
        lines.push_back(line);
    }
    return lines;
}

// How an invoice's GST is printed: "SGST" splits it into central and state halves (CGST and SGST columns),
// "IGST" prints it whole under IGST, and any other type whole under UGST, as the sale export does.
enum class GstColumn { CentralAndState, Integrated, UnionTerritory };

GstColumn gstColumnOf(const std::string &gstType)
{
    if (gstType == "SGST")
        return GstColumn::CentralAndState;
    if (gstType == "IGST")
        return GstColumn::Integrated;
    return GstColumn::UnionTerritory;
}

QString buildHtml(const Json &business, const Json &invoice, InvoiceKind kind, const InvoicePrintOptions &options)
{
    const GstColumn column = gstColumnOf(text(invoice, "gstType").toStdString());
    const bool split = column == GstColumn::CentralAndState;
    const QString gstType = column == GstColumn::Integrated ? QStringLiteral("IGST") : QStringLiteral("UGST");
    const std::vector<Line> lines = kind == InvoiceKind::Sale ? saleLines(invoice) : otherSaleLines(invoice);

    QString html;
    html += QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 10pt;\">");
    if (options.showHeader) {
        html += QStringLiteral("<div align=\"center\"><span style=\"font-size: 18pt; font-weight: bold;\">%1</span>")
                    .arg(esc(text(business, "businessName")));
        if (!text(business, "businessTagline").isEmpty())
            html += QStringLiteral("<br/><i>%1</i>").arg(esc(text(business, "businessTagline")));
        html += QStringLiteral("<br/>%1, %2, %3 %4")
                    .arg(esc(text(business, "address")), esc(text(business, "city")), esc(text(business, "state")),
                         esc(text(business, "pinCode")));
        html += QStringLiteral("<br/>Contact: +%1 %2  Email: %3")
                    .arg(esc(text(business, "countryCode")), esc(text(business, "businessContact")),
                         esc(text(business, "businessEmail")));
        if (!text(business, "businessGst").isEmpty())
            html += QStringLiteral("<br/>GSTIN: %1").arg(esc(text(business, "businessGst")));
        html += QStringLiteral("</div><hr/>");
    }
    html += QStringLiteral("<table width=\"100%\"><tr><td><b style=\"font-size: 13pt;\">TAX INVOICE</b></td>"
                           "<td align=\"right\"><b>%1</b></td></tr></table>")
                .arg(options.original ? QStringLiteral("ORIGINAL") : QStringLiteral("DUPLICATE"));

    const Json &customer = child(invoice, "memberId");
    html += QStringLiteral("<table width=\"100%\"><tr><td valign=\"top\"><b>Bill To:</b><br/>%1<br/>Contact: %2<br/>"
                           "%3 %4 %5")
                .arg(esc(text(customer, "memberName")), esc(text(customer, "memberContact")),
                     esc(text(customer, "memberAddress")), esc(text(customer, "memberCity")),
                     esc(text(customer, "memberState")));
    if (!text(customer, "memberGst").isEmpty())
        html += QStringLiteral("<br/>GSTIN: %1").arg(esc(text(customer, "memberGst")));
    html += QStringLiteral("</td><td align=\"right\" valign=\"top\">Invoice #: <b>%1</b><br/>Date: %2</td></tr>"
                           "</table><br/>")
                .arg(esc(text(invoice, "invNumberDisplay")), shownDate(invoice, "invDate"));

    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><th>#</th><th>Item</th><th>SKU</th><th>HSN</th><th>GST %</th><th>Taxable</th>");
    if (split)
        html += QStringLiteral("<th>CGST</th><th>SGST</th>");
    else
        html += QStringLiteral("<th>%1</th>").arg(esc(gstType));
    html += QStringLiteral("<th>Discount</th><th>Amount</th></tr>");
    // The lines' CGST and SGST columns add up to the invoice's CGST and SGST below them, each line's halves to its GST.
    const double gstTotal = number(invoice, "finalGstAmount");
    std::vector<money::GstHalves> lineHalves;
    if (split) {
        std::vector<money::Paise> lineGst;
        lineGst.reserve(lines.size());
        for (const Line &line : lines)
            lineGst.push_back(paiseOf(line.gst));
        lineHalves = money::lineHalves(lineGst, paiseOf(gstTotal));
    }
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Line &line = lines[index];
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td style=\"white-space: nowrap;\">%3</td>"
                               "<td style=\"white-space: nowrap;\">%4</td><td align=\"right\">%5</td>"
                               "<td align=\"right\">%6</td>")
                    .arg(index + 1)
                    .arg(esc(line.item), esc(line.sku), esc(line.hsn))
                    .arg(line.gstPercent)
                    .arg(shownAmount(line.basic));
        if (split) {
            const money::GstHalves &halves = lineHalves[index];
            html += QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">%2</td>")
                        .arg(amountText(halves.cgst), amountText(halves.sgst));
        } else
            html += QStringLiteral("<td align=\"right\">%1</td>").arg(shownAmount(line.gst));
        html += QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">%2</td></tr>")
                    .arg(shownAmount(line.discount), shownAmount(line.amount));
    }
    html += QStringLiteral("</table><br/>");

    const double net = number(invoice, "finalNetAmount");
    html += QStringLiteral("<table align=\"right\" cellpadding=\"2\">");
    const auto row = [&html](const QString &label, const QString &value) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(label, value);
    };
    row(QStringLiteral("Taxable Amount"), shownAmount(number(invoice, "finalBasicPrice")));
    if (split) {
        const money::GstHalves halves = money::halvesOf(paiseOf(gstTotal));
        row(QStringLiteral("CGST"), amountText(halves.cgst));
        row(QStringLiteral("SGST"), amountText(halves.sgst));
    } else {
        row(esc(gstType), shownAmount(gstTotal));
    }
    row(QStringLiteral("Discount"), shownAmount(number(invoice, "invDiscount")));
    row(QStringLiteral("Sub Total"), shownAmount(number(invoice, "finalSubTotal")));
    row(QStringLiteral("Round Off"), esc(text(invoice, "finalRoundOff")));
    row(QStringLiteral("<b>Net Amount</b>"), QStringLiteral("<b>%1</b>").arg(shownAmount(net)));
    html += QStringLiteral("</table><br clear=\"all\"/>");
    html += QStringLiteral("<p><b>Amount in words:</b> %1</p>").arg(esc(QString::fromStdString(amountInWords(net))));

    if (business.value("printBankDetails", false) && !text(business, "bankName").isEmpty()) {
        html += QStringLiteral("<p><b>Bank:</b> %1, %2 | A/c %3 (%4) | IFSC %5</p>")
                    .arg(esc(text(business, "bankName")), esc(text(business, "bankBranchName")),
                         esc(text(business, "bankNumber")), esc(text(business, "bankHolder")),
                         esc(text(business, "bankIfsc")));
    }
    if (!text(business, "termsConditions").isEmpty())
        html += QStringLiteral("<p><b>Terms and Conditions</b><br/>%1</p>")
                    .arg(multiline(text(business, "termsConditions")));
    if (!text(business, "invoiceWishes").isEmpty())
        html += QStringLiteral("<p align=\"center\"><i>%1</i></p>").arg(esc(text(business, "invoiceWishes")));
    html += QStringLiteral("</body></html>");
    return html;
}

const char *const ones[] = {"",         "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                            "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                            "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char *const tens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

std::string belowHundred(int value)
{
    if (value < 20)
        return ones[value];
    std::string out = tens[value / 10];
    if (value % 10)
        out += std::string(" ") + ones[value % 10];
    return out;
}

std::string belowThousand(int value)
{
    std::string out;
    if (value >= 100) {
        out = std::string(ones[value / 100]) + " Hundred";
        value %= 100;
        if (value)
            out += " ";
    }
    if (value)
        out += belowHundred(value);
    return out;
}

std::string wholeInWords(long long value)
{
    if (value == 0)
        return "Zero";
    std::string out;
    const auto append = [&out](const std::string &part) {
        if (!out.empty())
            out += " ";
        out += part;
    };
    const long long crore = value / 10000000;
    value %= 10000000;
    if (crore)
        append(wholeInWords(crore) + " Crore");
    const int lakh = static_cast<int>(value / 100000);
    value %= 100000;
    if (lakh)
        append(belowHundred(lakh) + " Lakh");
    const int thousand = static_cast<int>(value / 1000);
    value %= 1000;
    if (thousand)
        append(belowHundred(thousand) + " Thousand");
    if (value)
        append(belowThousand(static_cast<int>(value)));
    return out;
}

} // namespace

std::string amountInWords(double amount)
{
    const bool negative = amount < 0;
    const long long paiseTotal = std::llround(std::fabs(amount) * 100.0);
    const long long rupees = paiseTotal / 100;
    const int paise = static_cast<int>(paiseTotal % 100);
    std::string out = std::string(negative ? "Minus " : "") + "Rupees " + wholeInWords(rupees);
    if (paise)
        out += " and " + belowHundred(paise) + " Paise";
    return out + " Only";
}

std::string maskSku(const std::string &sku)
{
    if (sku.size() <= 4)
        return sku;
    return std::string(sku.size() - 4, 'X') + sku.substr(sku.size() - 4);
}

std::string renderInvoicePdf(const Json &business, const Json &invoice, InvoiceKind kind,
                             const InvoicePrintOptions &options)
{
    if (!QGuiApplication::instance())
        throw std::runtime_error("PDF rendering needs a QGuiApplication");
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setResolution(96);
        writer.setTitle(QStringLiteral("Invoice ") + text(invoice, "invNumberDisplay"));
        writer.setCreator(QStringLiteral("varnell-localserver"));
        QTextDocument document;
        document.setHtml(buildHtml(business, invoice, kind, options));
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.print(&writer);
    }
    if (bytes.isEmpty())
        throw std::runtime_error("PDF rendering produced nothing");
    return bytes.toStdString();
}

} // namespace localserver

/*
 * Turns a business profile and one invoice record into an A4 PDF held in memory. buildHtml lays
 * out the header, bill-to block, line table, totals, amount in words and footer as HTML, escaping
 * and isolating every stored value. emojiAsPictures then swaps each emoji for an image resource in
 * the same QTextDocument, and renderInvoicePdf prints that document through a QPdfWriter into a
 * byte buffer. Missing or mistyped fields print as empty text or 0 rather than failing. Rendering
 * needs a running QGuiApplication. amountInWords and maskSku are also public.
 */
#include "core/invoice_pdf.h"

#include "core/date_time.h"
#include "core/money.h"
#include "core/plain_text.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace localserver {
namespace {

// Gives an empty string when doc is not an object or the key is absent or not a string, so a
// partial record still renders.
QString text(const Json &doc, const char *key)
{
    if (!doc.is_object())
        return {};
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

// Any non-number, including a number stored as text, reads as 0.
double number(const Json &doc, const char *key)
{
    if (!doc.is_object())
        return 0;
    const auto found = doc.find(key);
    return found != doc.end() && found->is_number() ? found->get<double>() : 0;
}

// Returns a static null on any miss, so lookups can be chained, as child(child(unit, "product"),
// "brand"), with no checks between them.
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

// A stored value in the page, which sets it beside labels and other values ("Contact: <number>", a name over its
// address): isolated, so a direction control or a right-to-left name in it keeps to itself, then escaped.
QString val(const QString &value)
{
    return esc(plain_text::isolated(value));
}

// Amounts are printed from whole paise, rounded once from the stored value.
long long paiseOf(double rupees)
{
    return std::llround(money::roundTo(rupees, 2) * 100.0);
}

// Builds the text from whole paise so no float formatting is involved: -1234 prints "-12.34" and 5
// prints "0.05".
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
    // shopDayOf yields an integer with the year, then month, then day in its decimal digits: %100
    // takes the day, /100%100 the month (1 to 12, used as an index from 0), and /10000 the year. A
    // text it cannot read prints an empty date.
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
        escaped << val(line);
    return escaped.join(QStringLiteral("<br/>"));
}

// One printed row, filled the same way from a stock unit or an other-sale entry, so both invoice
// kinds share one table.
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

// Each element of the invoice's "stock" array becomes one line; a missing or non-array stock gives
// an empty table.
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
        // A model name that already begins with the brand is printed alone, so the brand is not
        // printed twice.
        line.item = model.startsWith(brand)
                        ? plain_text::isolated(model)
                        : plain_text::isolated(brand) + QLatin1Char(' ') + plain_text::isolated(model);
        const QString colour = text(child(unit, "pcolor"), "valueName");
        if (!colour.isEmpty())
            line.item += QStringLiteral(" (") + plain_text::isolated(colour) + QLatin1Char(')');
        const std::string sku = text(unit, "sku").toStdString();
        // Only a stored true in hideSku masks the code; a missing or false flag prints it whole.
        line.sku = plain_text::isolated(QString::fromStdString(child(unit, "hideSku") == true ? maskSku(sku) : sku));
        line.hsn = plain_text::isolated(text(child(product, "productType"), "hsn"));
        line.gstPercent = number(unit, "gstPercent");
        line.basic = number(unit, "saleBasicPrice");
        line.gst = number(unit, "saleGstAmount");
        line.discount = number(unit, "saleDiscount");
        line.amount = number(unit, "sellingPrice");
        lines.push_back(line);
    }
    return lines;
}

// Other-sale entries carry their own product text, description, SKU and HSN instead of an embedded
// product.
std::vector<Line> otherSaleLines(const Json &invoice)
{
    std::vector<Line> lines;
    const Json &stock = child(invoice, "stock");
    if (!stock.is_array())
        return lines;
    for (const Json &entry : stock) {
        Line line;
        line.item = plain_text::isolated(text(entry, "otherProduct"));
        const QString description = text(entry, "otherDescription");
        if (!description.isEmpty())
            line.item += QStringLiteral(" - ") + plain_text::isolated(description);
        line.sku = plain_text::isolated(text(entry, "otherSku"));
        line.hsn = plain_text::isolated(text(entry, "otherHsnCode"));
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
    // An exact, case-sensitive match; any other value, including an empty or missing gstType,
    // falls to UnionTerritory.
    if (gstType == "SGST")
        return GstColumn::CentralAndState;
    if (gstType == "IGST")
        return GstColumn::Integrated;
    return GstColumn::UnionTerritory;
}

QString buildHtml(const Json &business, const Json &invoice, InvoiceKind kind, const InvoicePrintOptions &options)
{
    // The single-column label is "IGST" or "UGST"; the split layout prints CGST and SGST instead.
    const GstColumn column = gstColumnOf(text(invoice, "gstType").toStdString());
    const bool split = column == GstColumn::CentralAndState;
    const QString gstType = column == GstColumn::Integrated ? QStringLiteral("IGST") : QStringLiteral("UGST");
    const std::vector<Line> lines = kind == InvoiceKind::Sale ? saleLines(invoice) : otherSaleLines(invoice);

    QString html;
    // Named, not left to the machine's "sans-serif": Latin from DejaVu, Devanagari (a customer's name in Hindi)
    // from Noto, each a Debian font package the server is installed with; emoji are pictures (emojiAsPictures).
    html += QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans', 'Noto Sans Devanagari UI', sans-serif; "
                           "font-size: 10pt;\">");
    // With showHeader off, the page starts at the TAX INVOICE title, for example on paper that
    // already carries the letterhead.
    if (options.showHeader) {
        html += QStringLiteral("<div align=\"center\"><span style=\"font-size: 18pt; font-weight: bold;\">%1</span>")
                    .arg(val(text(business, "businessName")));
        if (!text(business, "businessTagline").isEmpty())
            html += QStringLiteral("<br/><i>%1</i>").arg(val(text(business, "businessTagline")));
        html += QStringLiteral("<br/>%1, %2, %3 %4")
                    .arg(val(text(business, "address")), val(text(business, "city")), val(text(business, "state")),
                         val(text(business, "pinCode")));
        html += QStringLiteral("<br/>Contact: +%1 %2  Email: %3")
                    .arg(val(text(business, "countryCode")), val(text(business, "businessContact")),
                         val(text(business, "businessEmail")));
        if (!text(business, "businessGst").isEmpty())
            html += QStringLiteral("<br/>GSTIN: %1").arg(val(text(business, "businessGst")));
        html += QStringLiteral("</div><hr/>");
    }
    // The copy mark comes only from the caller's options, never from the invoice record.
    html += QStringLiteral("<table width=\"100%\"><tr><td><b style=\"font-size: 13pt;\">TAX INVOICE</b></td>"
                           "<td align=\"right\"><b>%1</b></td></tr></table>")
                .arg(options.original ? QStringLiteral("ORIGINAL") : QStringLiteral("DUPLICATE"));

    // The bill-to block reads the customer record embedded under memberId; if it is not embedded,
    // the fields print empty.
    const Json &customer = child(invoice, "memberId");
    html += QStringLiteral("<table width=\"100%\"><tr><td valign=\"top\"><b>Bill To:</b><br/>%1<br/>Contact: %2<br/>"
                           "%3 %4 %5")
                .arg(val(text(customer, "memberName")), val(text(customer, "memberContact")),
                     val(text(customer, "memberAddress")), val(text(customer, "memberCity")),
                     val(text(customer, "memberState")));
    if (!text(customer, "memberGst").isEmpty())
        html += QStringLiteral("<br/>GSTIN: %1").arg(val(text(customer, "memberGst")));
    html += QStringLiteral("</td><td align=\"right\" valign=\"top\">Invoice #: <b>%1</b><br/>Date: %2</td></tr>"
                           "</table><br/>")
                .arg(val(text(invoice, "invNumberDisplay")), shownDate(invoice, "invDate"));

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
    // Each line's GST is rounded to paise first; money::lineHalves then receives the rounded
    // invoice total as well, so the per-line halves can be matched to the totals printed below.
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
                    // In one pass: a "%1" in a stored name is text, not a place for the next number.
                    .arg(QString::number(index + 1), esc(line.item), esc(line.sku), esc(line.hsn),
                         QStringLiteral("%1").arg(line.gstPercent), shownAmount(line.basic));
        if (split) {
            // lineHalves has one entry per line only when split is set, which is the only case
            // that indexes it.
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
        // The total's halves come from the rounded invoice GST itself, not from the sum of the
        // line halves.
        const money::GstHalves halves = money::halvesOf(paiseOf(gstTotal));
        row(QStringLiteral("CGST"), amountText(halves.cgst));
        row(QStringLiteral("SGST"), amountText(halves.sgst));
    } else {
        row(esc(gstType), shownAmount(gstTotal));
    }
    row(QStringLiteral("Discount"), shownAmount(number(invoice, "invDiscount")));
    row(QStringLiteral("Sub Total"), shownAmount(number(invoice, "finalSubTotal")));
    // Round off is printed as the stored text (escaped and isolated), not reformatted as an
    // amount; a non-text value prints empty.
    row(QStringLiteral("Round Off"), val(text(invoice, "finalRoundOff")));
    row(QStringLiteral("<b>Net Amount</b>"), QStringLiteral("<b>%1</b>").arg(shownAmount(net)));
    html += QStringLiteral("</table><br clear=\"all\"/>");
    // The words come from finalNetAmount as stored, the same figure as the Net Amount row.
    html += QStringLiteral("<p><b>Amount in words:</b> %1</p>").arg(esc(QString::fromStdString(amountInWords(net))));

    // Bank details need both printBankDetails true and a non-empty bank name; printBankDetails
    // defaults to false when missing.
    if (business.value("printBankDetails", false) && !text(business, "bankName").isEmpty()) {
        html += QStringLiteral("<p><b>Bank:</b> %1, %2 | A/c %3 (%4) | IFSC %5</p>")
                    .arg(val(text(business, "bankName")), val(text(business, "bankBranchName")),
                         val(text(business, "bankNumber")), val(text(business, "bankHolder")),
                         val(text(business, "bankIfsc")));
    }
    if (!text(business, "termsConditions").isEmpty())
        html += QStringLiteral("<p><b>Terms and Conditions</b><br/>%1</p>")
                    .arg(multiline(text(business, "termsConditions")));
    if (!text(business, "invoiceWishes").isEmpty())
        html += QStringLiteral("<p align=\"center\"><i>%1</i></p>").arg(val(text(business, "invoiceWishes")));
    html += QStringLiteral("</body></html>");
    return html;
}

// Index 0 is empty, so a zero digit adds no word; the teens get their own names up to Nineteen.
const char *const ones[] = {"",         "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                            "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                            "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char *const tens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

std::string belowHundred(int value)
{
    // Valid for 0 to 99: 45 gives tens[4] "Forty" and ones[5] "Five", so "Forty Five"; 40 gives
    // "Forty" with no trailing word.
    if (value < 20)
        return ones[value];
    std::string out = tens[value / 10];
    if (value % 10)
        out += std::string(" ") + ones[value % 10];
    return out;
}

// Valid for 0 to 999: 305 gives "Three Hundred" then belowHundred(5), so "Three Hundred Five"; the
// space goes in only when a remainder follows.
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

// Uses Indian grouping. Everything from a crore up is spelled by recursion, so 250000000 gives
// "Twenty Five Crore". Lakh and thousand each take two digits and the last three digits go to
// belowThousand. Zero words only a value that is zero at the top.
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
    // After the crore remainder, value is below ten million, so lakh is at most 99 and fits
    // belowHundred.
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

// The emoji font has pictures in colour, not outlines, and a PDF carries a font's outlines only: set as text, an
// emoji of a stored name prints as nothing. Each one is drawn into a picture of its own instead, and set in the line
// as an image the height of the text.
const QString emojiFamily = QStringLiteral("Noto Color Emoji");

// The code point at `at` of `text`, and how many UTF-16 units it takes.
char32_t emojiCodePointAt(const QString &text, qsizetype at, qsizetype &units)
{
    // A high surrogate without a low one after it is returned alone as one unit, not combined.
    units = 1;
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    }
    return text.at(at).unicode();
}

bool isRegionalIndicator(char32_t c)
{
    // A flag pairs two of these 26 code points; a lone one still counts as a one-code-point emoji.
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// What continues an emoji: a presentation selector, a skin tone, a keycap, a tag (the flags of regions).
bool continuesEmoji(char32_t c)
{
    return c == 0xFE0E || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
           (c >= 0xE0020 && c <= 0xE007F);
}

// The length in UTF-16 units of the emoji starting at `at` of `text`, or 0 when none starts there: a pictograph
// (U+1F000–U+1FAFF) or a symbol asked for in its emoji form (U+FE0F after it), with what continues it, and the
// pictographs joined to it by U+200D; a flag is a pair of regional indicators.
qsizetype emojiLengthAt(const QString &text, qsizetype at)
{
    qsizetype units = 0;
    const char32_t first = emojiCodePointAt(text, at, units);
    qsizetype end = at + units;
    const auto next = [&](qsizetype from, qsizetype &length) {
        return from < text.size() ? emojiCodePointAt(text, from, length) : char32_t(0);
    };
    qsizetype length = 0;
    if (isRegionalIndicator(first)) {
        if (isRegionalIndicator(next(end, length)))
            end += length;
        return end - at;
    }
    // A symbol in the 0x2000 to 0x33FF range counts only when U+FE0F follows it directly, so
    // ordinary punctuation or arrows in text stay as text.
    const bool pictographic = first >= 0x1F000 && first <= 0x1FAFF;
    if (!pictographic && !(first >= 0x2000 && first <= 0x33FF && next(end, length) == 0xFE0F))
        return 0;
    for (;;) {
        const char32_t c = next(end, length);
        if (continuesEmoji(c)) {
            end += length;
        } else if (c == 0x200D) {
            qsizetype joinedLength = 0;
            const char32_t joined = next(end + length, joinedLength);
            if (!(joined >= 0x1F000 && joined <= 0x1FAFF) && !(joined >= 0x2000 && joined <= 0x33FF))
                break;
            end += length + joinedLength;
        } else {
            break;
        }
    }
    return end - at;
}

QImage emojiPicture(QStringView cluster, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QString text = cluster.toString();
    // Sized from the font's metrics for exactly this cluster. Both sides are at least 1 pixel, and
    // the text is drawn on its baseline over a transparent fill.
    QImage image(std::max(1, metrics.horizontalAdvance(text)), metrics.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPoint(0, metrics.ascent()), text);
    return image;
}

// `html` with every emoji in its text replaced by an image of it that `document` holds. Only text can hold an emoji:
// the page's tags and attributes are this file's own, and every value in it is escaped.
QString emojiAsPictures(const QString &html, QTextDocument &document)
{
    // The pictures are drawn large, at 64 pixels, and scaled down to text height in the img tag,
    // so they stay sharp in the PDF.
    QFont font(emojiFamily);
    font.setPixelSize(64);
    const QFontMetrics metrics(font);
    if (!metrics.inFontUcs4(0x1F600))
        return html; // no emoji font on this machine: left as text
    QString out;
    QHash<QString, QString> pictures;
    for (qsizetype at = 0; at < html.size();) {
        const qsizetype length = emojiLengthAt(html, at);
        qsizetype units = 1;
        // Without an emoji here, units stays 1, so a character is copied one UTF-16 unit at a
        // time. If an emoji's first code point is not in the font, only that code point is copied,
        // and what follows it is scanned again.
        if (length == 0 || !metrics.inFontUcs4(emojiCodePointAt(html, at, units))) {
            const qsizetype plain = std::max<qsizetype>(units, 1);
            out += QStringView(html).sliced(at, plain);
            at += plain;
            continue;
        }
        const QStringView emoji = QStringView(html).sliced(at, length);
        at += length;
        // Each distinct emoji text gets one resource: a repeat finds its name in the hash and
        // reuses the image already added.
        QString &name = pictures[emoji.toString()];
        if (name.isEmpty()) {
            // pictures.size() already counts the new entry, so names run emoji:1, emoji:2 and so
            // on, each one unique within the document.
            name = QStringLiteral("emoji:%1").arg(pictures.size());
            document.addResource(QTextDocument::ImageResource, QUrl(name), emojiPicture(emoji, font));
        }
        // The width comes from the stored image: one 128 wide and 64 high, at height 14, prints
        // 128*14/64 = 28 wide. The divisor and the result are kept at 1 or more.
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        const int height = 14;
        out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"/>")
                   .arg(name, QString::number(std::max(1, image.width() * height / std::max(1, image.height()))),
                        QString::number(height));
    }
    return out;
}

} // namespace

std::string amountInWords(double amount)
{
    const bool negative = amount < 0;
    // Works on whole paise of the absolute value, and the sign is said in front: -10.5 gives
    // "Minus Rupees Ten and Fifty Paise Only". 1234567.5 reads "Rupees Twelve Lakh Thirty Four
    // Thousand Five Hundred Sixty Seven and Fifty Paise Only".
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
    // Only the last four characters stay readable: "ABCDEFGH" prints "XXXXEFGH". A code of four
    // characters or fewer prints unchanged, the empty code included.
    if (sku.size() <= 4)
        return sku;
    return std::string(sku.size() - 4, 'X') + sku.substr(sku.size() - 4);
}

std::string renderInvoicePdf(const Json &business, const Json &invoice, InvoiceKind kind,
                             const InvoicePrintOptions &options)
{
    // QTextDocument and QPdfWriter need fonts and a paint device from a GUI application, so this
    // fails early with a clear error instead.
    if (!QGuiApplication::instance())
        throw std::runtime_error("PDF rendering needs a QGuiApplication");
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        // At 96 dots per inch, writer.width() and height() give the document a page size in the
        // same units the HTML's point sizes lay out against.
        writer.setResolution(96);
        writer.setTitle(QStringLiteral("Invoice ") + text(invoice, "invNumberDisplay"));
        writer.setCreator(QStringLiteral("varnell-localserver"));
        QTextDocument document;
        // The emoji images are added to this same document before its HTML is set, so every img
        // name in the markup refers to a resource the document holds.
        document.setHtml(emojiAsPictures(buildHtml(business, invoice, kind, options), document));
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.print(&writer);
    }
    // A render that produced no bytes is reported as an error rather than returned as an empty
    // PDF.
    if (bytes.isEmpty())
        throw std::runtime_error("PDF rendering produced nothing");
    return bytes.toStdString();
}

} // namespace localserver

// Invoices come back as real PDF documents; e-mail and WhatsApp go to the outbox.
#include "demo_shop_server.h"

#include "core/demo_seed.h"
#include "core/invoice_pdf.h"

#include <QBuffer>
#include <QDir>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace localserver::testing {
namespace {

// Checks invoice sharing in the demo shop. share/getPdf returns the PDF as an object of type
// "Buffer" whose data is a list of byte values, and this function turns each value back into one
// char of a string. pdfText runs pdftotext on those bytes so tests can search the printed text. A
// missing tool only skips the text checks, but a PDF the tool cannot read fails the test, and one
// test checks that rule on the reader itself. Other tests render invoices directly to check the
// GST columns, watch the outbox that e-mail and WhatsApp sends fill, and read the dashboard
// figures.
std::string pdfBytes(const HttpResult &result)
{
    std::string bytes;
    for (const Json &byte : result.json["data"]["pdfServerBuffer"]["data"])
        bytes.push_back(static_cast<char>(byte.get<int>()));
    return bytes;
}

// The text of a PDF as pdftotext (poppler-utils) reads it; nothing when the tool is not installed. A PDF the tool
// cannot read (it fails, or finds no text at all) is a failure of the test that reads it, never a skip.
std::optional<QString> pdfText(const std::string &bytes)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    // The tool reads a path, so the bytes go to a temporary file. The output path "-" sends the
    // text to standard output, and -layout keeps each table row on one line, which the GST column
    // test relies on.
    QTemporaryFile file;
    if (!file.open()) {
        ADD_FAILURE() << "no temporary file for the PDF";
        // Failures return an empty string rather than nullopt, so the caller goes on and fails
        // instead of skipping.
        return QString();
    }
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Flushed so the tool sees every byte while the file is still open and owned here.
    file.flush();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    // A tool that does not finish is killed and waited for, so no process outlives the test.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "pdftotext did not finish within 20 s";
        return QString();
    }
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read the PDF (exit " << process.exitCode()
                      << "): " << process.readAllStandardError().toStdString();
    } else if (text.trimmed().isEmpty()) {
        ADD_FAILURE() << "pdftotext found no text in the PDF";
    }
    return text;
}

const char *const noPdfToText = "pdftotext (poppler-utils) is not installed";

// The reader the tests below trust: a reply that is no PDF, or one without text, fails them rather than passing.
TEST(PdfTextReader, AnEmptyOrBrokenPdfIsAFailureNotASkip)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << noPdfToText;
    // An empty input and one holding only a PDF header must each yield exactly one failure whose
    // message names the tool. The fake reporter collects failures raised on this thread inside the
    // block, so they are counted here instead of failing this test.
    for (const std::string &bytes : {std::string(), std::string("%PDF-1.4\ngarbage")}) {
        SCOPED_TRACE(bytes);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // This holds because a failed read still returns a value; a nullopt would add a second
            // failure, which the count check below would catch.
            EXPECT_TRUE(pdfText(bytes).has_value());
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).failed());
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("pdftotext"), std::string::npos)
            << failures.GetTestPartResult(0).message();
    }
}

// Works through s_server and s_token, which are static and so shared by every test of this
// fixture. The outbox test therefore counts entries from the size it finds at its start, not from
// zero.
class ShareTest : public SharedDemoShop {
protected:
    // Returns the data of the first SaleInvoice matching where, ordered by invNumber. Nothing here
    // checks its shape, so a caller asserts it is an object before relying on it.
    Json firstInvoice(const Json &where)
    {
        const HttpResult result = s_server->post(
            "common/getOne", Json{{"useModel", "SaleInvoice"}, {"useWhere", where}, {"useSort", "invNumber"}}, s_token);
        EXPECT_EQ(result.status, 200);
        return result.json["data"];
    }
};

// An SGST invoice printed as a copy with the header must load in QPdfDocument with at least one
// page. Its text must show the DUPLICATE marker, the shop name, the invoice number, the customer,
// the CGST column, the amount in words and the jurisdiction line.
TEST_F(ShareTest, SaleInvoicePdfLoadsAndCarriesTheInvoice)
{
    const Json invoice = firstInvoice(Json{{"gstType", "SGST"}});
    ASSERT_TRUE(invoice.is_object());
    const HttpResult result = s_server->post("share/getPdf",
                                             Json{{"selectedId", invoice["_id"]},
                                                  {"selectedType", "sale_invoice"},
                                                  {"originalInvoice", false},
                                                  {"showPrintHeader", true}},
                                             s_token);
    ASSERT_EQ(result.status, 200) << result.message();
    EXPECT_EQ(result.json["data"]["pdfServerBuffer"]["type"], "Buffer");
    const std::string bytes = pdfBytes(result);
    ASSERT_TRUE(bytes.starts_with("%PDF"));

    // QPdfDocument loads from an open QIODevice, so the bytes are wrapped in a read-only QBuffer.
    // data is declared first and so outlives buffer.
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_GE(document.pageCount(), 1);

    const std::optional<QString> read = pdfText(bytes);
    if (!read)
        GTEST_SKIP() << noPdfToText;
    const QString &text = *read;
    EXPECT_TRUE(text.contains(QStringLiteral("DUPLICATE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Demo Mobile Store")));
    EXPECT_TRUE(text.contains(QString::fromStdString(invoice["invNumberDisplay"].get<std::string>())));
    EXPECT_TRUE(text.contains(QString::fromStdString(invoice["memberId"]["memberName"].get<std::string>())));
    EXPECT_TRUE(text.contains(QStringLiteral("CGST")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rupees")));
    EXPECT_TRUE(text.contains(QStringLiteral("Subject to Pune jurisdiction.")));
}

TEST_F(ShareTest, HeaderAndSkuFollowTheChoices)
{
    // In the demo every seventh invoice number hides its SKUs.
    const HttpResult all = s_server->post(
        "common/getAll", Json{{"useModel", "SaleInvoice"}, {"useWhere", {{"stock.hideSku", true}}}}, s_token);
    ASSERT_EQ(all.status, 200);
    ASSERT_FALSE(all.json["data"]["docs"].empty());
    const Json invoice = all.json["data"]["docs"][0];
    // sku comes from the first line of the invoice. For example, a 15-character sku must print as
    // 11 X characters followed by its last four.
    const std::string sku = invoice["stock"][0]["sku"];
    const HttpResult result = s_server->post("share/getPdf",
                                             Json{{"selectedId", invoice["_id"]},
                                                  {"selectedType", "sale_invoice"},
                                                  {"originalInvoice", true},
                                                  {"showPrintHeader", false}},
                                             s_token);
    ASSERT_EQ(result.status, 200);
    const std::optional<QString> read = pdfText(pdfBytes(result));
    if (!read)
        GTEST_SKIP() << noPdfToText;
    const QString &text = *read;
    EXPECT_TRUE(text.contains(QStringLiteral("ORIGINAL")));
    // With showPrintHeader false, the tagline of the header must be absent.
    EXPECT_FALSE(text.contains(QStringLiteral("Phones, tablets and more"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromStdString(sku))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(std::string(sku.size() - 4, 'X') + sku.substr(sku.size() - 4))))
        << text.toStdString();
}

// The OtherSale with the largest finalQty is taken so the PDF has the most lines to check. Every
// line's otherSku must appear in the text.
TEST_F(ShareTest, OtherSalePdfListsItsLines)
{
    const HttpResult sales =
        s_server->post("common/getAll", Json{{"useModel", "OtherSale"}, {"useSort", {{"finalQty", -1}}}}, s_token);
    ASSERT_FALSE(sales.json["data"]["docs"].empty());
    const Json invoice = sales.json["data"]["docs"][0];
    const HttpResult result =
        s_server->post("share/getPdf", Json{{"selectedId", invoice["_id"]}, {"selectedType", "other_sale"}}, s_token);
    ASSERT_EQ(result.status, 200);
    const std::optional<QString> read = pdfText(pdfBytes(result));
    if (!read)
        GTEST_SKIP() << noPdfToText;
    const QString &text = *read;
    for (const Json &line : invoice["stock"])
        EXPECT_TRUE(text.contains(QString::fromStdString(line["otherSku"].get<std::string>())));
}

// A GST of 2440.53 split in two prints 1220.27 and 1220.26, so the halves add up to the GST on every line and in
// the totals; types other than "SGST" and "IGST" print whole under UGST, as the export writes them.
TEST(InvoicePdfGstTest, GstColumnsFollowTheTypeAndHalvesAddUp)
{
    // Uses its own TestServer rather than the shared shop, because it saves four new sales.
    TestServer server(true);
    const std::string token = server.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    struct Case {
        const char *gstType;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    };
    // "Union" is not a type the export names, so it must print under UGST as a whole amount, and
    // the word itself must not appear.
    const std::vector<Case> cases = {
        {"SGST", {"CGST", "SGST", "1220.27", "1220.26"}, {"IGST", "UGST"}},
        {"IGST", {"IGST", "2440.53"}, {"CGST", "UGST", "1220.27"}},
        {"UGST", {"UGST", "2440.53"}, {"CGST", "IGST", "1220.27"}},
        {"Union", {"UGST", "2440.53"}, {"CGST", "IGST", "Union", "1220.27"}},
    };
    // Each case sells a different in-stock unit at 18%, so there must be at least as many such
    // units as cases.
    const Json units = server
                           .post("common/getAll",
                                 Json{{"useModel", "PurchaseStock"},
                                      {"useWhere", {{"currentStatus", "inStock"}, {"status", 1}, {"gstPercent", 18}}}},
                                 token)
                           .json["data"]["docs"];
    ASSERT_GE(units.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.gstType);
        // 13558.47 + 2440.53 = 15999, so basic price plus GST equals the selling price. 2440.53 is
        // 244053 paise, and half of that is 122026.5, so an SGST invoice must print 1220.27 and
        // 1220.26.
        const Json line = {{"productId", units[i]["_id"]},
                           {"saleBasicPrice", 13558.47},
                           {"saleGstAmount", 2440.53},
                           {"saleDiscount", 0},
                           {"sellingPrice", 15999},
                           {"currentStatus", "soldOut"},
                           {"hideSku", false}};
        const HttpResult saved = server.post("custom/saveSale",
                                             Json{{"finalCart", Json::array({line})},
                                                  {"finalQty", 1},
                                                  {"finalBasicPrice", 13558.47},
                                                  {"finalGstAmount", 2440.53},
                                                  {"finalSubTotal", 15999},
                                                  {"invDiscount", 0},
                                                  {"finalNetAmount", 15999},
                                                  {"finalRoundOff", "0.0"},
                                                  {"gstType", c.gstType},
                                                  {"billType", "soldOut"},
                                                  {"memberType", "Customer"},
                                                  {"invDate", "2026-12-14"},
                                                  {"memberContact", "9000012345"},
                                                  {"memberName", "Asha Kulkarni"}},
                                             token);
        ASSERT_EQ(saved.status, 200) << saved.body;
        const HttpResult pdf = server.post(
            "share/getPdf", Json{{"selectedId", saved.json["data"]["_id"]}, {"selectedType", "sale_invoice"}}, token);
        ASSERT_EQ(pdf.status, 200) << pdf.message();
        const std::optional<QString> read = pdfText(pdfBytes(pdf));
        // A skip here ends the whole test; later cases do not run without the tool.
        if (!read)
            GTEST_SKIP() << noPdfToText;
        const QString &text = *read;
        for (const std::string &shown : c.shown)
            EXPECT_TRUE(text.contains(QString::fromStdString(shown))) << shown << "\n" << text.toStdString();
        for (const std::string &hidden : c.notShown)
            EXPECT_FALSE(text.contains(QString::fromStdString(hidden))) << hidden << "\n" << text.toStdString();
    }
}

// Given invoices within the state whose lines' GST are odd numbers of paise, when each is printed, then every line's
// CGST and SGST add up to its GST and the two columns add up to the CGST and SGST of the summary, which halve the
// invoice's GST (CGST the half rounded up).
TEST(InvoicePdfGstTest, CgstAndSgstColumnsAddUpToTheSummary)
{
    struct Case {
        const char *name;
        std::vector<double> lineGst;
        const char *cgst;
        const char *sgst;
    };
    // First case: the GST totals 14641.99, so half is 7320.995, giving CGST 7321.00 and SGST
    // 7320.99. Rounding each line's CGST up would sum to 7321.01, so the columns only match the
    // summary if some odd line rounds the other way. Second case: 14642.50 halves evenly to
    // 7321.25.
    const Case cases[] = {
        {"three odd lines", {4880.99, 4880.99, 4880.01}, "7321.00", "7320.99"},
        {"two odd lines", {7321.01, 7321.49}, "7321.25", "7321.25"},
        {"odd lines around an even one", {0.03, 1800.00, 0.05, 0.07}, "900.08", "900.07"},
    };
    // Only tokens with exactly two decimals count as amounts, so the GST percent and the SKU are
    // never taken for amounts.
    const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    // Rounding to whole paise absorbs binary error; for example, 1220.27 × 100 can come out just
    // under 122027 and still rounds to 122027.
    const auto paise = [](const QString &text) { return std::llround(text.toDouble() * 100); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json invoice = {{"gstType", "SGST"}, {"invNumberDisplay", "DM/2001"}, {"invDate", "2026-12-14"}};
        Json stock = Json::array();
        double total = 0;
        for (std::size_t i = 0; i < c.lineGst.size(); ++i) {
            // renderInvoicePdf is handed the invoice itself, so each line carries product and
            // brand already expanded as nested objects.
            stock.push_back({{"product", {{"modelName", "Orbit A30"}, {"brand", {{"valueName", "Orbit"}}}}},
                             {"sku", "LINE00" + std::to_string(i + 1)},
                             {"gstPercent", 18},
                             {"saleBasicPrice", 1000},
                             {"saleGstAmount", c.lineGst[i]},
                             {"saleDiscount", 0},
                             {"sellingPrice", 1000 + c.lineGst[i]}});
            total += c.lineGst[i];
        }
        invoice["stock"] = stock;
        // The summary halves this total, not the sum of the printed line halves, which is why the
        // columns are checked against it.
        invoice["finalGstAmount"] = total;
        const std::optional<QString> read = pdfText(renderInvoicePdf(
            Json{{"businessName", "Demo Mobile Store"}}, invoice, InvoiceKind::Sale, InvoicePrintOptions{}));
        if (!read)
            GTEST_SKIP() << noPdfToText;
        const QString &text = *read;
        long long cgstColumn = 0;
        long long sgstColumn = 0;
        QString summaryCgst;
        QString summarySgst;
        for (const QString &row : text.split(QLatin1Char('\n'))) {
            const QStringList words = row.simplified().split(QLatin1Char(' '));
            QStringList amounts;
            for (const QString &word : words) {
                if (amount.match(word).hasMatch())
                    amounts << word;
            }
            if (row.contains(QStringLiteral("LINE00"))) {
                // Taxable, CGST, SGST, discount, amount.
                ASSERT_EQ(amounts.size(), 5) << row.toStdString();
                // The digit after LINE00 is the 1-based line number, so LINE003 maps to index 2;
                // this only works for up to nine lines. A missing digit gives 0, which wraps to
                // the largest size_t and fails the ASSERT_LT below.
                const std::size_t line = row.section(QStringLiteral("LINE00"), 1).left(1).toUInt() - 1;
                ASSERT_LT(line, c.lineGst.size());
                EXPECT_EQ(paise(amounts[1]) + paise(amounts[2]), std::llround(c.lineGst[line] * 100))
                    << row.toStdString();
                // The two halves of a line may differ by at most one paisa.
                EXPECT_LE(std::abs(paise(amounts[1]) - paise(amounts[2])), 1) << row.toStdString();
                cgstColumn += paise(amounts[1]);
                sgstColumn += paise(amounts[2]);
            } else if (words.size() == 2 && words[0] == QStringLiteral("CGST")) {
                summaryCgst = words[1];
            } else if (words.size() == 2 && words[0] == QStringLiteral("SGST")) {
                summarySgst = words[1];
            }
        }
        EXPECT_EQ(summaryCgst.toStdString(), c.cgst) << text.toStdString();
        EXPECT_EQ(summarySgst.toStdString(), c.sgst) << text.toStdString();
        EXPECT_EQ(cgstColumn, paise(summaryCgst)) << text.toStdString();
        EXPECT_EQ(sgstColumn, paise(summarySgst)) << text.toStdString();
    }
}

TEST_F(ShareTest, EmailAndWhatsAppGoToTheOutbox)
{
    const Json invoice = firstInvoice(Json::object());
    const std::string id = invoice["_id"];
    // Reads the tenant's outbox while holding the server's mutex, so a request being handled
    // cannot change it during the read.
    const auto outbox = [] {
        std::lock_guard lock(s_server->server().mutex());
        return s_server->server().store().outbox(demo::tenantName);
    };
    const std::size_t before = outbox().size();

    // A malformed address must be refused with 400 before anything is queued, which the unchanged
    // outbox size confirms.
    EXPECT_EQ(s_server
                  ->post("share/getPdf",
                         Json{{"selectedId", id},
                              {"selectedType", "sale_invoice"},
                              {"useThisEmail", "not-an-address"},
                              {"sendEmail", true},
                              {"skipMiddleWare", true}},
                         s_token)
                  .status,
              400);
    EXPECT_EQ(outbox().size(), before);

    const HttpResult mailed = s_server->post("share/getPdf",
                                             Json{{"selectedId", id},
                                                  {"selectedType", "sale_invoice"},
                                                  {"useThisEmail", "buyer@example.com"},
                                                  {"sendEmail", true},
                                                  {"skipMiddleWare", true},
                                                  {"originalInvoice", true}},
                                             s_token);
    ASSERT_EQ(mailed.status, 200) << mailed.message();
    auto entries = outbox();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back().channel, "email");
    EXPECT_EQ(entries.back().recipient, "buyer@example.com");
    // More than 100 bytes shows a rendered PDF was attached, not an empty file.
    EXPECT_GT(entries.back().attachment.size(), 100u);

    // smsLimit of the active business profile; one WhatsApp send must use up exactly one unit of
    // it.
    const auto balance = [&] {
        return s_server
            ->post("common/getOne", Json{{"useModel", "BusinessInfo"}, {"useWhere", {{"status", 1}}}}, s_token)
            .json["data"]["smsLimit"]
            .get<int>();
    };
    const int smsBefore = balance();
    const HttpResult sent = s_server->post("share/sendSms",
                                           Json{{"selectedId", id},
                                                {"selectedType", "sale_invoice"},
                                                {"customerContact", "919822001000"},
                                                {"originalInvoice", true}},
                                           s_token);
    ASSERT_EQ(sent.status, 200) << sent.message();
    EXPECT_FALSE(sent.message().empty());
    EXPECT_EQ(balance(), smsBefore - 1);
    entries = outbox();
    ASSERT_EQ(entries.size(), before + 2);
    EXPECT_EQ(entries.back().channel, "whatsapp");
    EXPECT_EQ(entries.back().recipient, "919822001000");

    // An unknown id gives 404, while an unknown selectedType gives 400 even for a real invoice.
    EXPECT_EQ(
        s_server->post("share/getPdf", Json{{"selectedId", "nope"}, {"selectedType", "sale_invoice"}}, s_token).status,
        404);
    EXPECT_EQ(s_server->post("share/getPdf", Json{{"selectedId", id}, {"selectedType", "report"}}, s_token).status,
              400);
}

TEST_F(ShareTest, DashboardFiguresComeFromTheData)
{
    const HttpResult result = s_server->post("custom/dashboardData", Json::object(), s_token);
    ASSERT_EQ(result.status, 200);
    const Json &data = result.json["data"];
    EXPECT_EQ(data["allPatients"], 8); // the demo's temporary stock
    EXPECT_TRUE(data["allWaiting"].is_number_integer());
    EXPECT_GT(data["allWaiting"].get<int>(), 0);
    // For example, allPayments of 1234.6 must appear as a count of 1235 in the eighth bar.
    ASSERT_EQ(data["visitGraph"].size(), 8u);
    // Today's collection is the last bar and the figure of the card.
    EXPECT_EQ(data["visitGraph"][7]["count"].get<double>(), std::round(data["allPayments"].get<double>()));
    EXPECT_GT(data["allPayments"].get<double>(), 0);

    // The release note records softVersion on the business profile, which the following getOne
    // reads back.
    const HttpResult note = s_server->post(
        "custom/releaseNote", Json{{"softVersion", "1.3.5"}, {"countryCode", "91"}, {"businessContact", "9876543210"}},
        s_token);
    ASSERT_EQ(note.status, 200);
    const HttpResult profile =
        s_server->post("common/getOne", Json{{"useModel", "BusinessInfo"}, {"useWhere", {{"status", 1}}}}, s_token);
    EXPECT_EQ(profile.json["data"]["softVersion"], "1.3.5");
}

} // namespace
} // namespace localserver::testing

// Business profile, home figures and PDF buffer: the records read from one object.

#include "testlib/record_test_support.h"

#include "dataModels/business_info.h"
#include "dataModels/dashboard_data.h"
#include "dataModels/pdf_buffer.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using records_test::fixture;

// Presets come from the shared fixture; the written record has 48 keys, with _id first and
// softVersion last, the last key read through the ordered object's underlying list.
TEST(BusinessInfo, ReadsPresetsAndWritesSoftVersionLast)
{
    const BusinessInfo business = business_info::businessInfoFromJson(fixture("business_info.json"));
    EXPECT_EQ(business.countryCode, QStringLiteral("91"));
    EXPECT_EQ(business.regPrefix, QStringLiteral("NMP/24-25/"));
    EXPECT_TRUE(business.autoSkuOnAddToCart);
    EXPECT_EQ(business.smsLimit, 250);
    const nlohmann::ordered_json written = business.toJson();
    EXPECT_EQ(written.size(), 48u);
    EXPECT_EQ(written.items().begin().key(), "_id");
    EXPECT_EQ(written.get_ref<const nlohmann::ordered_json::object_t &>().back().first, "softVersion");
}

// The fixture's mail user, mail password, app id and auth id must not appear in the debug text,
// while the business name still does, so the text is not simply empty.
TEST(BusinessInfo, DebugTextHidesMailAndAppSecrets)
{
    const QString text = records::debugText(business_info::businessInfoFromJson(fixture("business_info.json")));
    for (const char *secret : {"mailer@nandi.example", "s3cr3t-mail-pass", "app-id-123", "auth-id-456"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(text.contains(QStringLiteral("Nandi Mobile Point")));
}

TEST(BusinessInfo, FailsTheWholeRecord)
{
    // Null or absent secrets and version fail, as do values of the wrong JSON kind: a number for a
    // flag, text for a flag or a count, and 250.0 where a whole count is expected.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/business_info.json"),
                                        &business_info::businessInfoFromJson,
                                        {
                                            {"/mailUser", "null", "mailUser"},
                                            {"/mailPass", "null", "mailPass"},
                                            {"/appId", "null", "appId"},
                                            {"/appAuthId", std::nullopt, "appAuthId"},
                                            {"/softVersion", std::nullopt, "softVersion"},
                                            {"/printLogo", "1", "printLogo"},
                                            {"/whatsAppOnSale", "\"true\"", "whatsAppOnSale"},
                                            {"/smsLimit", "250.0", "smsLimit"},
                                            {"/stockAge", "\"90\"", "stockAge"},
                                        });
    // A top-level array is refused with ParseError rather than read as an empty record.
    EXPECT_THROW(business_info::businessInfoFromJson("[]"), records::ParseError);
}

TEST(DashboardData, WholePaymentsReadAsDoubleAndFractionalCountsFail)
{
    // allPayments set to the integer 0 is read as a double and written back as 0.0, while a count
    // such as allPatients written as 0.0 fails; February 30 is refused as a date.
    const QByteArray text = records_test::withChange(fixture("dashboard_data.json"), "/allPayments", "0");
    const DashboardData figures = dashboard_data::dashboardDataFromJson(text);
    EXPECT_EQ(figures.allPayments, 0.0);
    EXPECT_EQ(records::toCompactText(figures.toJson().at("allPayments")), "0.0");
    ASSERT_EQ(figures.visitGraph.size(), 3);
    EXPECT_EQ(figures.visitGraph.at(2).count, 12);
    records_test::expectWholeParseFails(QStringLiteral("dataModels/dashboard_data.json"),
                                        &dashboard_data::dashboardDataFromJson,
                                        {
                                            {"/allPatients", "0.0", "allPatients"},
                                            {"/visitGraph", "null", "visitGraph"},
                                            {"/visitGraph/1/count", "1.0", "visitGraph[1].count"},
                                            {"/visitGraph/2/date", "\"2024-02-30\"", "visitGraph[2].date"},
                                        });
}

TEST(VisitGraph, WritesTheDateAsHeld)
{
    // Kolkata is 5:30 ahead of UTC, so a late UTC time is already the next local day; the written date is the UTC one.
    const QByteArray previousZone = qgetenv("TZ");
    // TZ is set to Kolkata and tzset makes the C runtime reread it, so local time is five and a
    // half hours ahead of UTC for the cases below.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    struct DateCase {
        const char *sent;
        const char *written;
    };
    // Traced: 22:30Z is 04:00 on the 6th in Kolkata yet writes the 5th; 02:00+05:30 is 20:30 UTC
    // on the 4th and writes the 4th; the year 900 date keeps its four digits.
    const DateCase cases[] = {
        {"2024-03-05T22:30:00.000Z", "2024-03-05"},
        {"2024-03-05T02:00:00+05:30", "2024-03-04"},
        {"2024-03-05T23:59:59", "2024-03-05"},
        {"0900-06-01T00:00:00Z", "0900-06-01"},
    };
    for (const DateCase &dateCase : cases) {
        const QByteArray text = QByteArray(R"({"date":")") + dateCase.sent + R"(","count":1})";
        const VisitGraph point = records::parseOne<VisitGraph>(text);
        EXPECT_EQ(records::toCompactText(point.toJson()),
                  QByteArray(R"({"date":")") + dateCase.written + R"(","count":1})")
            << dateCase.sent;
    }
    // The same instant read back in local time falls on 6 March, which is why the written UTC date
    // differs from the local one.
    EXPECT_EQ(records::parseOne<VisitGraph>(R"({"date":"2024-03-05T22:30:00Z","count":1})").date.toLocalTime().date(),
              QDate(2024, 3, 6));
    // A null previous value means TZ was unset, so it is removed rather than set empty, and tzset
    // runs again so that later tests see the old zone.
    if (previousZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previousZone);
    tzset();
}

TEST(PdfBuffer, ReadsBytesAndRefusesNumbersThatAreNotWhole)
{
    const PdfBuffer pdf = pdf_buffer::pdfBufferFromJson(fixture("pdf_buffer.json"));
    const std::optional<QByteArray> bytes = pdf_buffer::toByteArray(pdf.pdfServerBuffer);
    ASSERT_TRUE(bytes.has_value());
    // The explicit length of 12 keeps the zero byte: nine characters of header, then 0, 0xff and
    // 0x80.
    EXPECT_EQ(*bytes, QByteArray("%PDF-1.7\n\0\xff\x80", 12));

    // An empty data array is read, and it converts to an empty byte array that is present, not to
    // no value.
    const PdfBuffer empty = pdf_buffer::pdfBufferFromJson(R"({"pdfServerBuffer":{"type":"Buffer","data":[]}})");
    EXPECT_TRUE(empty.pdfServerBuffer.data.isEmpty());
    EXPECT_EQ(pdf_buffer::toByteArray(empty.pdfServerBuffer), QByteArray());

    // Elements must be whole numbers: 37.0 or text fails the whole record, as does a null or
    // absent part of the buffer.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/pdf_buffer.json"), &pdf_buffer::pdfBufferFromJson,
                                        {
                                            {"/pdfServerBuffer/data/0", "37.0", "pdfServerBuffer.data[0]"},
                                            {"/pdfServerBuffer/data/3", "\"F\"", "pdfServerBuffer.data[3]"},
                                            {"/pdfServerBuffer/data", "null", "pdfServerBuffer.data"},
                                            {"/pdfServerBuffer/type", std::nullopt, "pdfServerBuffer.type"},
                                            {"/pdfServerBuffer", "null", "pdfServerBuffer"},
                                        });
}

// 256 and -1 pass the parse as whole numbers but lie outside 0 to 255, so toByteArray gives no
// bytes at all rather than a truncated document.
TEST(PdfBuffer, NumbersThatAreNotBytesGiveNoDocument)
{
    for (const char *data : {"[37,256]", "[-1]"}) {
        const PdfBuffer pdf = pdf_buffer::pdfBufferFromJson(
            QByteArray(QByteArray(R"({"pdfServerBuffer":{"type":"Buffer","data":)") + data + "}}"));
        EXPECT_FALSE(pdf_buffer::toByteArray(pdf.pdfServerBuffer).has_value()) << data;
    }
}

} // namespace

// Given the demo shop, texts on their way into the records and out again: a one-line field refuses control characters
// and line breaks on every write path with a 400 naming the field, a multi-line one keeps its line breaks and tabs,
// a record stored with them before still reads and stays editable; the mail's subject and the WhatsApp text carry no
// stored line break; the invoice PDF prints hostile names as their characters, in order, in fonts that have them.
#include "demo_shop_server.h"

#include "core/demo_seed.h"
#include "core/plain_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

const std::string rlo = "\u202E";

// What a poppler tool prints for a PDF; empty when the tool is not installed.
QString popplerOutput(const char *tool, const std::string &pdf, const QStringList &options = {})
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return {};
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf.data(), static_cast<qint64>(pdf.size()));
    file.flush();
    QProcess process;
    process.start(program, QStringList(options)
                               << file.fileName()
                               << (QString::fromLatin1(tool) == u"pdftotext" ? QStringList{QStringLiteral("-")}
                                                                             : QStringList{}));
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::string pdfOf(const HttpResult &result)
{
    std::string bytes;
    for (const Json &byte : result.json["data"]["pdfServerBuffer"]["data"])
        bytes.push_back(static_cast<char>(byte.get<int>()));
    return bytes;
}

class StoredText : public DemoShopServer {
protected:
    std::string firstId(const std::string &model, const Json &where)
    {
        const std::vector<Json> docs = find(model, where);
        EXPECT_FALSE(docs.empty()) << model;
        return docs.empty() ? std::string() : docs.front()["_id"].get<std::string>();
    }

    HttpResult update(const std::string &model, const std::string &id, const Json &data)
    {
        return put("common/updateOne", Json{{"useModel", model}, {"useUpdateWhere", id}, {"useData", data}});
    }

    // An invoice of goods typed in by hand, to `name` with GSTIN `gst`, one line per product.
    static Json otherSale(const std::string &number, const std::string &name, const std::vector<std::string> &products,
                          const std::string &gst = "27AAAPL1234C1Z5")
    {
        Json lines = Json::array();
        int sku = 1;
        for (const std::string &product : products)
            lines.push_back(Json{{"otherProduct", product},
                                 {"otherDescription", "Fast"},
                                 {"otherHsnCode", "8504"},
                                 {"otherSku", "ACC-" + std::to_string(sku++)},
                                 {"gstPercent", 0},
                                 {"saleBasicPrice", 100},
                                 {"saleGstAmount", 0},
                                 {"saleDiscount", 0},
                                 {"sellingPrice", 100},
                                 {"currentStatus", "soldOut"}});
        return Json{{"skipMiddleWare", true},
                    {"stock", lines},
                    {"finalQty", products.size()},
                    {"finalBasicPrice", 100.0 * products.size()},
                    {"finalGstAmount", 0},
                    {"finalSubTotal", 100.0 * products.size()},
                    {"invDiscount", 0},
                    {"finalNetAmount", 100.0 * products.size()},
                    {"finalRoundOff", "0.00"},
                    {"gstType", "SGST"},
                    {"memberType", "Customer"},
                    {"invNumberDisplay", number},
                    {"invDate", "2026-12-14"},
                    {"isGstBilling", true},
                    {"memberGst", gst},
                    {"memberContact", "9000011111"},
                    {"memberName", name},
                    {"memberAddress", "MG Road"},
                    {"memberCity", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"transDate", "2026-12-14"}};
    }
};

TEST_F(StoredText, EveryWritePathRefusesControlCharactersInOneLineFieldsNamingTheField)
{
    const std::string member = firstId("MemberInfo", Json{{"memberType", "Customer"}});
    const std::string business = firstId("BusinessInfo", Json::object());
    const Json colour = {{"valueType", "color"}, {"valueName", "Red\tBlue"}};
    Json memberForm = {{"skipMiddleWare", true},
                       {"memberType", "Customer"},
                       {"memberContact", "9000012001"},
                       {"memberName", "Ravi\nPatil"},
                       {"memberCity", "Pune"}};
    Json productWithBell = otherSale("DM/OS-701", "Asha Rao", {"Charger\u0007"});
    Json descriptionWithBreak = otherSale("DM/OS-702", "Asha Rao", {"Charger"});
    descriptionWithBreak["stock"][0]["otherDescription"] = "Fast\r\nBcc: x@evil.test";
    Json nameWithEscape = otherSale("DM/OS-703", "Asha\u001B[31m Rao", {"Charger"});
    const Json entryWithBell = {{"memberId", member},
                                {"transDate", "2026-12-14"},
                                {"transAmount", 10},
                                {"transType", "Credit"},
                                {"transSource", "profile"},
                                {"entryType", "Payment"},
                                {"transDescription", "Paid\u0007"}};
    const struct {
        const char *name;
        const char *method;
        const char *path;
        Json body;
        std::string field;
    } cases[] = {
        {"insert, a NUL in a name", "POST", "common/insertOne",
         Json{{"useModel", "MemberInfo"},
              {"useData",
               {{"memberType", "Customer"},
                {"memberContact", "9000012002"},
                {"memberName", std::string("Ravi\0Patil", 10)}}}},
         "memberName"},
        {"insert, a tab in a colour", "POST", "common/insertOne",
         Json{{"useModel", "SingleValue"}, {"useData", colour}}, "valueName"},
        {"insert, DEL in a remark", "POST", "common/insertOne",
         Json{{"useModel", "PaymentMethod"}, {"useData", {{"methodName", "UPI"}, {"remarks", "ok\u007F"}}}}, "remarks"},
        {"update, CR LF in an address", "PUT", "common/updateOne",
         Json{{"useModel", "MemberInfo"},
              {"useUpdateWhere", member},
              {"useData", {{"memberAddress", "MG Road\r\nBcc: x"}}}},
         "memberAddress"},
        {"update, a line separator in a city", "PUT", "common/updateOne",
         Json{
             {"useModel", "MemberInfo"}, {"useUpdateWhere", member}, {"useData", {{"memberCity", "Pune\u2028Mumbai"}}}},
         "memberCity"},
        {"update, CR LF in the business name", "PUT", "common/updateOne",
         Json{{"useModel", "BusinessInfo"},
              {"useUpdateWhere", business},
              {"useData", {{"businessName", "Demo Store\r\nBcc: x@evil.test"}}}},
         "businessName"},
        {"member form, a line feed in the name", "POST", "custom/saveNewMember", memberForm, "memberName"},
        {"other sale, a bell in a product", "POST", "custom/saveOtherSale", productWithBell, "stock.otherProduct"},
        {"other sale, CR LF in a description", "POST", "custom/saveOtherSale", descriptionWithBreak,
         "stock.otherDescription"},
        {"other sale, an escape in the customer's name", "POST", "custom/saveOtherSale", nameWithEscape, "memberName"},
        {"release note, a line feed in the version", "POST", "custom/releaseNote",
         Json{{"softVersion", "1.3.5\nX"}, {"countryCode", "91"}, {"businessContact", "9876543210"}}, "softVersion"},
        {"ledger entry, a bell in its remarks", "POST", "common/insertOne",
         Json{{"useModel", "MemberTransaction"}, {"useData", entryWithBell}}, "transDescription"},
    };
    const std::vector<std::string> models = {"MemberInfo",   "SingleValue", "PaymentMethod",
                                             "BusinessInfo", "OtherSale",   "MemberTransaction"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot(models);
        const HttpResult refused = m_server.send(c.method, c.path, c.body.dump(), m_token);
        EXPECT_EQ(refused.status, 400) << refused.body;
        EXPECT_NE(refused.message().find("\"" + c.field + "\""), std::string::npos) << refused.message();
        EXPECT_EQ(snapshot(models), before) << "nothing of a refused write is kept";
    }
}

TEST_F(StoredText, MultiLineFieldsKeepLineBreaksAndTabsAndTextsKeepTheirScripts)
{
    const std::string member = firstId("MemberInfo", Json{{"memberType", "Customer"}});
    const std::string business = firstId("BusinessInfo", Json::object());
    const std::string remarks = "Paid in cash\r\nBalance next week\tok";
    const HttpResult entry = post("common/insertOne", Json{{"useModel", "MemberTransaction"},
                                                           {"useData",
                                                            {{"memberId", member},
                                                             {"transDate", "2026-12-14"},
                                                             {"transAmount", 10},
                                                             {"transType", "Credit"},
                                                             {"transSource", "profile"},
                                                             {"entryType", "Payment"},
                                                             {"transDescription", remarks}}}});
    ASSERT_EQ(entry.status, 200) << entry.body;
    EXPECT_EQ(entry.json["data"]["transDescription"], remarks);
    const HttpResult media = post(
        "common/insertOne",
        Json{{"useModel", "MemberMedia"},
             {"useData",
              {{"memberId", member}, {"mediaDate", "2026-12-14"}, {"profileImage", ""}, {"remarks", "Front\nBack"}}}});
    ASSERT_EQ(media.status, 200) << media.body;
    const HttpResult terms = update("BusinessInfo", business, Json{{"termsConditions", "No returns.\nNo refunds."}});
    ASSERT_EQ(terms.status, 200) << terms.body;
    // Scripts, emoji, markup and direction marks are text, not control characters.
    const std::string name = rlo + "राम कुमार \U0001F600 <b>x</b> שלום";
    const HttpResult renamed = update("MemberInfo", member, Json{{"memberName", name}});
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(byId("MemberInfo", member)["memberName"], name);
}

TEST_F(StoredText, ARecordStoredWithControlCharactersStillReadsAndStaysEditable)
{
    const std::string member = firstId("MemberInfo", Json{{"memberType", "Customer"}});
    const std::string kept = std::string("Old\tName\0x", 10);
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        Json doc = *repo.storedById("MemberInfo", member);
        doc["memberName"] = kept;
        repo.put("MemberInfo", doc);
    });
    EXPECT_EQ(byId("MemberInfo", member)["memberName"], kept);
    // The form sends every field back: the stored name as it is, with a new city.
    const HttpResult edited = update("MemberInfo", member, Json{{"memberName", kept}, {"memberCity", "Nashik"}});
    ASSERT_EQ(edited.status, 200) << edited.body;
    EXPECT_EQ(byId("MemberInfo", member)["memberCity"], "Nashik");
    // A new name with a control character is judged like any other.
    EXPECT_EQ(update("MemberInfo", member, Json{{"memberName", "New\tName"}}).status, 400);
}

TEST_F(StoredText, TheMailSubjectAndTheWhatsAppTextCarryNoStoredLineBreak)
{
    // A business name kept from before line breaks were refused, with a header after the break.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (Json profile : repo.stored("BusinessInfo")) {
            profile["businessName"] = "Demo Store\r\nBcc: x@evil.test\u0085" + rlo + "Shop";
            repo.put("BusinessInfo", profile);
        }
    });
    const std::string invoice = firstId("SaleInvoice", Json{{"status", 1}});
    ASSERT_EQ(post("share/getPdf", Json{{"selectedId", invoice},
                                        {"selectedType", "sale_invoice"},
                                        {"useThisEmail", "buyer@example.com"},
                                        {"sendEmail", true}})
                  .status,
              200);
    ASSERT_EQ(post("share/sendSms",
                   Json{{"selectedId", invoice}, {"selectedType", "sale_invoice"}, {"customerContact", "919822001000"}})
                  .status,
              200);
    std::vector<OutboxEntry> sent;
    {
        std::lock_guard lock(m_server.server().mutex());
        sent = m_server.server().store().outbox(demo::tenantName);
    }
    ASSERT_GE(sent.size(), 2u);
    for (const OutboxEntry &entry : {sent[sent.size() - 2], sent.back()}) {
        SCOPED_TRACE(entry.channel);
        for (const std::string &text : {entry.subject, entry.text}) {
            EXPECT_EQ(plain_text::refusedCharacter(text, false), std::nullopt) << text;
            // The name is set off from the words after it: "… is attached." reads on after the override.
            if (text.find(rlo) != std::string::npos) {
                EXPECT_NE(text.find("\u2068Demo Store  Bcc: x@evil.test " + rlo + "Shop\u2069"), std::string::npos)
                    << text;
            }
        }
    }
    EXPECT_EQ(sent[sent.size() - 2].subject.rfind("Invoice ", 0), 0u);
    EXPECT_NE(sent.back().text.find("Shop\u2069. Your invoice"), std::string::npos) << sent.back().text;
    // An address with a control character is no address.
    EXPECT_EQ(post("share/getPdf", Json{{"selectedId", invoice},
                                        {"selectedType", "sale_invoice"},
                                        {"useThisEmail", std::string("a@b.c\0d@e.f", 11)},
                                        {"sendEmail", true}})
                  .status,
              400);
}

// Hostile values × where the invoice prints them: the customer's name (with a direction override) beside the
// contact and GSTIN, the products in the lines. Each prints as its characters, and the words after it in order.
TEST_F(StoredText, TheInvoicePdfPrintsHostileValuesAsTextInOrderWithFontsThatHaveThem)
{
    const std::vector<std::string> products = {"<b>Bold</b><img src=\"file:///etc/hosts\">", "50%1 off %2", "राम कुमार",
                                               "राम \U0001F4F1\U0001F1EE\U0001F1F3 Case", rlo + "Cable"};
    const HttpResult saved = post("custom/saveOtherSale", otherSale("DM/OS-801", rlo + "Evil Name", products));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const HttpResult pdf =
        post("share/getPdf", Json{{"selectedId", saved.json["data"]["_id"]}, {"selectedType", "other_sale"}});
    ASSERT_EQ(pdf.status, 200) << pdf.message();
    const std::string bytes = pdfOf(pdf);
    // As printed: the ligatures the font draws ("ﬁ") read as their letters, a long line wrapped joins again.
    const QString text = popplerOutput("pdftotext", bytes, {QStringLiteral("-raw")})
                             .normalized(QString::NormalizationForm_KC)
                             .remove(QLatin1Char('\n'));
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const auto printed = [&](const QString &shown) {
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    };
    printed(QStringLiteral("Contact: 9000011111"));
    printed(QStringLiteral("GSTIN: 27AAAPL1234C1Z5"));
    printed(QStringLiteral("<b>Bold</b><img src=\"file:///etc/hosts\">"));
    printed(QStringLiteral("50%1 off %2 - Fast"));
    printed(QStringLiteral("राम"));
    EXPECT_FALSE(text.contains(QStringLiteral("1111100009"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("5Z1C4321LPAAA72"))) << text.toStdString();

    // The Devanagari is drawn from a font that has it, not as boxes of one that has not.
    const QString fonts = popplerOutput("pdffonts", bytes);
    ASSERT_FALSE(fonts.isEmpty()) << "pdffonts (poppler-utils)";
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSansDevanagariUI"))) << fonts.toStdString();
    // The emoji (a phone and a flag) are pictures of the colour emoji font: as its text they would print as nothing.
    EXPECT_FALSE(fonts.contains(QStringLiteral("NotoColorEmoji"))) << fonts.toStdString();
    const QStringList listed = popplerOutput("pdfimages", bytes, {QStringLiteral("-list")}).split(QLatin1Char('\n'));
    const QStringList images = listed.filter(QRegularExpression(QStringLiteral("^\\s*1\\s+\\d+\\s+image\\s")));
    // One picture each: the flag's two regional indicators are one emoji, not two boxed letters.
    EXPECT_EQ(images.size(), 2) << listed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace localserver::testing

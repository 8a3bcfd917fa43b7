// The pre-owned sale screen and the pre-owned profit and loss as the server and the clerk see them: the list and
// save bodies, the checks before a save, the "saleUsed" export and the profit and loss rows.
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/common_utils.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/saleSecond/views/sale_second_view.h"
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"
#include "modules/secondProfitLoss/views/second_profit_loss_view.h"
#include "testlib/frame_support.h"
#include "toolkit/confirmation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace sale_second_controller;

namespace {

// Builds the condition the server receives for a text search on one field: a regular expression,
// with the "i" option making the match ignore case.
json regex(const char *text)
{
    return {{"$regex", text}, {"$options", "i"}};
}

// The search condition expected from list_query for the typed text. The five field conditions are
// placed under one "$or", so a document matches when any single field matches. Array order counts
// when two json values are compared, so the fields must stay in the order the controller emits
// them.
json fiveFieldSearch(const char *text)
{
    // The typed text is matched literally and without regard to case (list_query escapes and lower-cases it).
    json any = json::array();
    for (const char *field : {"invNumberDisplay", "modelName", "sku", "purchaseContact", "saleContact"})
        any.push_back({{field, regex(text)}});
    return {{"$or", any}};
}

// The first-page body the sale screen starts from. Against it, usedSaleBody is expected to keep
// model, sort, limit and message as they are, replace "useWhere" and add "usePage".
json firstUsedSale()
{
    return {{"useModel", "SecondStock"},
            {"useWhere", json::object()},
            {"useSort", "saleDate"},
            {"useLimit", 1000},
            {"useMessage", "Second Sale Info"}};
}

// A unit as the server sends it.
SecondStock unitOf(double cost, double price, const char *saleDate = "2026-12-14T10:00:00.000Z",
                   const char *warranty = "2027-01-13T10:00:00.000Z")
{
    // One member record, used as both the purchase member and the sale member of the unit.
    const json member = {{"_id", "m1"},
                         {"memberContact", "9811122233"},
                         {"memberType", "Customer"},
                         {"status", 1},
                         {"createdAt", "2026-01-01T00:00:00.000Z"},
                         {"isNotInterested", false},
                         {"memberAdditionalContact", ""},
                         {"memberAddress", "12 Lake Road"},
                         {"memberAnniversary", "2026-01-01T00:00:00.000Z"},
                         {"memberBloodGp", ""},
                         {"memberCity", "Pune"},
                         {"memberCountry", "India"},
                         {"memberDob", "2026-01-01T00:00:00.000Z"},
                         {"memberEmail", ""},
                         {"memberGst", ""},
                         {"memberMarital", ""},
                         {"memberName", "Kavya Rao"},
                         {"memberOccupation", ""},
                         {"memberPassword", ""},
                         {"memberQuery", ""},
                         {"memberState", "Maharashtra"},
                         {"profileImage", ""},
                         {"updatedAt", "2026-01-01T00:00:00.000Z"}};
    // A sold-out unit with every field the parser reads. Only the cost, price, sale date and
    // warranty date come from the arguments, so each test varies just those.
    const json unit = {{"_id", "u1"},
                       {"invNumber", 7},
                       {"invNumberDisplay", "PO-7"},
                       {"sku", "359876000000077"},
                       {"costPrice", cost},
                       {"validWarranty", true},
                       {"warrantyDate", warranty},
                       {"purchaseRemarks", "Scratched"},
                       {"currentStatus", "soldOut"},
                       {"purchaseDate", "2026-11-01T10:00:00.000Z"},
                       {"purchaseMember", member},
                       {"purchaseTransaction", nullptr},
                       {"saleDate", saleDate},
                       {"sellingPrice", price},
                       {"saleRemarks", "Boxed"},
                       {"profileImage", ""},
                       {"proofMedia", json::array()},
                       {"status", 1},
                       {"createdAt", "2026-11-01T10:00:00.000Z"},
                       {"updatedAt", "2026-11-01T10:00:00.000Z"},
                       {"brand",
                        {{"_id", "b1"},
                         {"valueType", "brand"},
                         {"valueName", "Nimbus"},
                         {"remarks", ""},
                         {"profileImage", ""},
                         {"status", 1},
                         {"createdAt", "2026-01-01T00:00:00.000Z"},
                         {"updatedAt", "2026-01-01T00:00:00.000Z"}}},
                       {"modelName", "Orbit A22"},
                       {"productType",
                        {{"_id", "t1"},
                         {"typeName", "Mobile"},
                         {"hsn", "8517"},
                         {"gstPercent", 18},
                         {"profileImage", ""},
                         {"status", 1},
                         {"createdAt", "2026-01-01T00:00:00.000Z"},
                         {"updatedAt", "2026-01-01T00:00:00.000Z"},
                         {"useInPreOwned", true}}},
                       {"saleMember", member},
                       {"isPaymentReceived", false}};
    // The parser reads a list, so the unit is wrapped in a one-element array and the single parsed
    // unit is taken with front().
    const std::string text = json::array({unit}).dump();
    // The byte view points into text's buffer. That buffer lives until this return statement ends,
    // which is after the parser has read it.
    return second_stock::secondStockFromJson(QByteArrayView(text.data(), qsizetype(text.size()))).front();
}

// A complete form that every check accepts. The tests below change one field at a time from this
// base. The member's two empty fields stay empty, so nothing is sent for them.
SaleFormValues formValues()
{
    SaleFormValues values;
    values.sellingPrice = QStringLiteral("6500.50");
    values.saleRemarks = QStringLiteral("Boxed");
    values.saleDate = QStringLiteral("2026-12-14");
    values.member = {QStringLiteral("9811122233"),
                     QStringLiteral("Kavya Rao"),
                     QString(),
                     QString(),
                     QStringLiteral("12 Lake Road"),
                     QStringLiteral("Pune"),
                     QStringLiteral("Maharashtra")};
    return values;
}

// Checks how usedSaleBody builds its filter. The conditions go under one "$and" in a fixed order:
// date range, product type, brand, search, sold out, live. A condition is left out when its input
// is empty, and the sold-out and live conditions are always present.
TEST(SaleSecondBodies, UsedSaleCarriesRangeTypeBrandSearchThenSoldAndLive)
{
    struct Case {
        UsedSaleFilters filters;
        QString search;
        json where;
    };
    // The date range is a nested "$and" of a "$gte" and a "$lte" on saleDate, with both bounds
    // given as the typed date strings.
    const json range1 = {
        {"$and", json::array({{{"saleDate", {{"$gte", "2026-12-01"}}}}, {{"saleDate", {{"$lte", "2026-12-14"}}}}})}};
    const json sold = {{"currentStatus", "soldOut"}};
    const json live = {{"status", 1}};
    // Case three leaves the first date empty while keeping the second. The range disappears
    // entirely rather than becoming one-sided, so only the brand remains.
    const std::vector<Case> cases = {
        {{u"2026-12-01"_s, u"2026-12-14"_s, u"t1"_s, u"b1"_s},
         u"abc"_s,
         {{"$and", {range1, {{"productType", "t1"}}, {{"brand", "b1"}}, fiveFieldSearch("abc"), sold, live}}}},
        // "All" (empty) takes the type and brand conditions away; a missing end takes the range away.
        {{u"2026-12-01"_s, u"2026-12-14"_s, {}, {}}, {}, {{"$and", {range1, sold, live}}}},
        {{{}, u"2026-12-14"_s, {}, u"b1"_s}, {}, {{"$and", {{{"brand", "b1"}}, sold, live}}}},
    };
    for (const Case &c : cases) {
        // The page number is passed through unchanged: page 3 here becomes "usePage": 3.
        const json body = usedSaleBody(firstUsedSale(), c.filters, c.search, 3);
        // The dump is printed on failure so the whole body can be read, not just the mismatched
        // part.
        EXPECT_EQ(body["useWhere"], c.where) << body.dump();
        EXPECT_EQ(body["useModel"], "SecondStock");
        EXPECT_EQ(body["useSort"], "saleDate");
        EXPECT_EQ(body["useMessage"], "Second Sale Info");
        EXPECT_EQ(body["useLimit"], 1000);
        EXPECT_EQ(body["usePage"], 3);
    }
}

// On-hold units get the search and two fixed conditions, "onHold" status and live. There are no
// date, type or brand conditions.
TEST(SaleSecondBodies, OnHoldSendsNoSortAndOnlyItsSearch)
{
    const json first = {{"useModel", "SecondStock"},
                        {"useWhere", json::object()},
                        {"useSort", nullptr},
                        {"useLimit", 1000},
                        {"useMessage", "Second Hold Info"}};
    const json body = onHoldBody(first, QStringLiteral("PO-"), 1);
    // A null sort must still appear as a key with a null value. A body with the key dropped would
    // fail here.
    EXPECT_TRUE(body.contains("useSort") && body["useSort"].is_null());
    EXPECT_EQ(body["useWhere"],
              json({{"$and", {fiveFieldSearch("PO-"), {{"currentStatus", "onHold"}}, {{"status", 1}}}}}))
        << body.dump();
}

// Comparing dumps fixes the key order as well as the values. The body changes only currentStatus
// back to "inStock", for the one unit named by "useUpdateWhere".
TEST(SaleSecondBodies, ReturnHoldPutsOnlyTheStatusBack)
{
    EXPECT_EQ(returnHoldBody(QStringLiteral("u1")).dump(),
              R"({"useModel":"SecondStock","useMessage":"Second Hold Info","useData":{"currentStatus":"inStock"},)"
              R"("useUpdateWhere":"u1","skipMiddleWare":true})");
}

// For both save statuses, the price goes out as the string the clerk typed, "6500.50", not as a
// number. Contact, name and city are sent twice, once under the "Help" keys and once under the
// plain keys. Address and state are sent once.
TEST(SaleSecondSave, NewSaleAndHoldSendThePriceAsTypedAndTheCustomer)
{
    for (const char *status : {"soldOut", "onHold"}) {
        // The arguments are unit id, status, editing flag, form values and locked flag. With
        // locked false, the price and the customer are both sent.
        const json body = saveBody(QStringLiteral("u1"), QString::fromLatin1(status), false, formValues(), false);
        // There is no "memberEmail" key in this dump. An empty email is left out, not sent as an
        // empty string.
        EXPECT_EQ(body.dump(),
                  std::string(R"({"skipMiddleWare":true,"selectedModel":"u1","currentStatus":")") + status +
                      R"(","isEditing":false,"sellingPrice":"6500.50","saleRemarks":"Boxed","saleDate":"2026-12-14",)"
                      R"("memberContactHelp":"9811122233","memberNameHelp":"Kavya Rao","memberAddress":"12 Lake Road",)"
                      R"("memberCityHelp":"Pune","memberState":"Maharashtra","memberContact":"9811122233",)"
                      R"("memberName":"Kavya Rao","memberCity":"Pune"})");
    }
    // Once the email has text, it is added under "memberEmail". Here that is checked on an edit
    // (editing flag true).
    SaleFormValues withEmail = formValues();
    withEmail.member.email = QStringLiteral("kavya@example.com");
    EXPECT_EQ(saveBody(QStringLiteral("u1"), QStringLiteral("soldOut"), true, withEmail, false)["memberEmail"],
              "kavya@example.com");
}

// With locked true, every price and member key is dropped. Only remarks and date travel with the
// status, and "isEditing" is true.
TEST(SaleSecondSave, EditOfAPaidSaleLeavesPriceAndCustomerOut)
{
    const json body = saveBody(QStringLiteral("u1"), QStringLiteral("soldOut"), true, formValues(), true);
    EXPECT_EQ(body.dump(), R"({"skipMiddleWare":true,"selectedModel":"u1","currentStatus":"soldOut","isEditing":true,)"
                           R"("saleRemarks":"Boxed","saleDate":"2026-12-14"})");
}

// Checks how saveRefusal reports a problem. A default SaveRefusal means the save may go ahead.
// Otherwise it carries the message and the field to point at.
TEST(SaleSecondSave, ChecksBeforeSending)
{
    struct Case {
        QString contact;
        QString name;
        QString city;
        bool locked;
        SaveRefusal refusal;
    };
    // A nine-digit contact is refused, while the ten-digit one in case one passes. A name of only
    // a space counts as missing, so whitespace is trimmed before the check.
    const std::vector<Case> cases = {
        {u"9811122233"_s, u"Kavya"_s, u"Pune"_s, false, {}},
        {u"981112223"_s, u"Kavya"_s, u"Pune"_s, false, {u"Invalid Contact Number"_s, u"memberContactHelp"_s}},
        {u"9811122233"_s, u" "_s, u"Pune"_s, false, {u"Name is Missing"_s, u"memberNameHelp"_s}},
        {u"9811122233"_s, u"Kavya"_s, {}, false, {u"City is Missing"_s, u"memberCityHelp"_s}},
        // A paid sale's customer is not sent, so it is not checked either.
        {{}, {}, {}, true, {}},
    };
    for (const Case &c : cases) {
        SaleFormValues values = formValues();
        values.member.contact = c.contact;
        values.member.name = c.name;
        values.member.city = c.city;
        // The contact is printed on failure to tell the cases apart.
        EXPECT_EQ(saveRefusal(values, c.locked), c.refusal) << c.contact.toStdString();
    }
}

// A price that is no number is refused before sending, never sent as ₹0; so is one beyond ₹10 crore or below 0.
TEST(SaleSecondSave, PriceMustBeANumberWithinItsBounds)
{
    // Numeric parsing must accept the whole trimmed text or refuse it. " 0.5 " passes, while a
    // thousands comma, an exponent or a lone dot fails. "-5" parses, so it is refused by the range
    // check instead. The upper bound is inclusive: 100000000 passes and 100000000.01 does not.
    const struct {
        QString price;
        QString refusal;
    } cases[] = {
        {u"7000"_s, {}},
        {u" 0.5 "_s, {}},
        {u"100000000"_s, {}},
        {u"."_s, u"Value must be numeric."_s},
        {{}, u"Value must be numeric."_s},
        {u"7,000"_s, u"Value must be numeric."_s},
        {u"1e3"_s, u"Value must be numeric."_s},
        {u"-5"_s, u"Sale Price must be between 0 and 10,00,00,000"_s},
        {u"100000000.01"_s, u"Sale Price must be between 0 and 10,00,00,000"_s},
        {u"90000000000000"_s, u"Sale Price must be between 0 and 10,00,00,000"_s},
    };
    for (const auto &c : cases) {
        SaleFormValues values = formValues();
        values.sellingPrice = c.price;
        const SaveRefusal refusal = saveRefusal(values, false);
        EXPECT_EQ(refusal.message, c.refusal) << c.price.toStdString();
        // The refused field is named only when there is a message. An accepted price leaves the
        // field empty too.
        EXPECT_EQ(refusal.field, c.refusal.isEmpty() ? QString() : u"sellingPrice"_s) << c.price.toStdString();
    }
}

// Warranty days are counted from a given "today" rather than the clock. 2026-12-14 to 2027-01-13
// is 17 days left in December plus 13 in January, which is 30. A warranty ending today gives "0".
// One that ended yesterday, or an invalid date, gives "-".
TEST(SaleSecondExport, WarrantyDaysAreCountedFromTodayAndADashOnceOver)
{
    const QDate today(2026, 12, 14);
    const std::vector<std::pair<QDate, QString>> cases = {
        {QDate(2027, 1, 13), u"30"_s}, {today, u"0"_s}, {QDate(2026, 12, 13), u"-"_s}, {QDate(), u"-"_s}};
    for (const auto &[warranty, text] : cases)
        EXPECT_EQ(warrantyDaysText(today, warranty), text) << warranty.toString().toStdString();
}

TEST(SaleSecondExport, RowsHoldHeaderUnitsAndTheTotalOfThePrices)
{
    // Three units priced 6500.50, 0.10 and 0.20 are exported for 2026-12-14, the day the default
    // warranty is 30 days away.
    const QList<toolkit::XlsxRow> rows = usedSaleRows(
        QStringLiteral("Used Sale"), {unitOf(4000, 6500.5), unitOf(4000, 0.1), unitOf(4000, 0.2)}, QDate(2026, 12, 14));
    // There are seven rows: title, header, the three units, one blank row, then the total.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], toolkit::XlsxRow{QStringLiteral("Used Sale")});
    EXPECT_EQ(rows[1].size(), 14);
    EXPECT_EQ(rows[1][9], toolkit::XlsxCell(QStringLiteral("Warranty Days")));
    const toolkit::XlsxRow &first = rows[2];
    ASSERT_EQ(first.size(), 14);
    EXPECT_EQ(first[0], toolkit::XlsxCell(QStringLiteral("PO-7")));
    // Brand and model are joined with " | ", and the price is kept as a numeric cell rather than
    // text.
    EXPECT_EQ(first[2], toolkit::XlsxCell(QStringLiteral("Nimbus | Orbit A22")));
    EXPECT_EQ(first[3], toolkit::XlsxCell(6500.5));
    EXPECT_EQ(first[5], toolkit::XlsxCell(QStringLiteral("Kavya Rao")));
    // Column 9 is warranty days, as the header says: "30", following the count traced in the test
    // above.
    EXPECT_EQ(first[9], toolkit::XlsxCell(QStringLiteral("30")));
    // The last column holds the purchase remarks ("Scratched"), not the sale remarks ("Boxed").
    EXPECT_EQ(first[13], toolkit::XlsxCell(QStringLiteral("Scratched")));
    // The blank row is 14 empty text cells, matching the header width.
    EXPECT_EQ(rows[5], toolkit::XlsxRow(14, QString()));
    // Summed in paise: 6500.50 + 0.10 + 0.20 is exactly 6500.80.
    EXPECT_EQ(rows[6][0], toolkit::XlsxCell(QStringLiteral("TOTAL")));
    // Unlike the unit rows, the total cell is text already formatted as an Indian price.
    EXPECT_EQ(rows[6][3], toolkit::XlsxCell(common_utils::indianPriceFormat(6500.8)));
    EXPECT_EQ(rows[6].size(), 14);
}

// The profit-and-loss filter uses the same order as the sale screen, minus type and brand: range,
// search, sold out, live. Here the start and end date are the same day.
TEST(SecondProfitLoss, BodyCarriesRangeSearchSoldAndLive)
{
    const json first = {{"useModel", "SecondStock"},
                        {"useWhere", json::object()},
                        {"useSort", "saleDate"},
                        {"useLimit", 1000},
                        {"useMessage", "Sale Info"}};
    const json body = second_profit_loss_controller::pageBody(first, QStringLiteral("2026-12-14"),
                                                              QStringLiteral("2026-12-14"), QStringLiteral("abc"), 2);
    // The dumps are compared, so key order counts. Model, sort and message keep their places,
    // while where, limit and page come after them in that order.
    EXPECT_EQ(
        body.dump(),
        json({{"useModel", "SecondStock"},
              {"useSort", "saleDate"},
              {"useMessage", "Sale Info"},
              {"useWhere",
               {{"$and",
                 {{{"$and", {{{"saleDate", {{"$gte", "2026-12-14"}}}}, {{"saleDate", {{"$lte", "2026-12-14"}}}}}}},
                  fiveFieldSearch("abc"),
                  {{"currentStatus", "soldOut"}},
                  {{"status", 1}}}}}},
              {"useLimit", 1000},
              {"usePage", 2}})
            .dump());
}

// A difference of zero or more is a gain, and anything below zero is a loss. For cost 4000 and
// price 3999.99, the difference is -0.01, which is a loss.
TEST(SecondProfitLoss, DifferenceIsGreenFromZeroAndRedBelow)
{
    struct Case {
        double cost;
        double price;
        double difference;
        bool gain;
    };
    // For cost 0.1 and price 0.3, the formatted difference must equal the formatting of 0.2.
    const std::vector<Case> cases = {
        {4000, 4000, 0, true}, {4000, 3999.99, -0.01, false}, {0, 2500, 2500, true}, {0.1, 0.3, 0.2, true}};
    for (const Case &c : cases) {
        const second_profit_loss_controller::RowValues values =
            second_profit_loss_controller::rowValues(unitOf(c.cost, c.price));
        EXPECT_EQ(values.difference, common_utils::indianPriceFormat(c.difference));
        EXPECT_EQ(values.gain, c.gain);
        SecondProfitLossRow row;
        row.setValues(values);
        // The colour is read from the label's palette and compared with the shared gain or loss
        // colour, so the row and other cards agree.
        EXPECT_EQ(row.differenceLabel()->palette().color(QPalette::WindowText), row_parts::differenceColour(c.gain))
            << c.price;
        EXPECT_EQ(row.differenceLabel()->text(), values.difference);
        EXPECT_EQ(row.purchaseLabel()->text(), values.purchase);
        EXPECT_EQ(row.saleLabel()->text(), values.sale);
    }
    // The sticker number after its receipt symbol, then the brand.
    const second_profit_loss_controller::RowValues values = second_profit_loss_controller::rowValues(unitOf(1, 2));
    ASSERT_FALSE(values.sticker.isEmpty());
    SecondProfitLossRow row;
    row.setValues(values);
    // The sticker text is looked up by the object name "stickerLead", so renaming that label
    // breaks this lookup.
    ASSERT_NE(row.findChild<QLabel *>(QStringLiteral("stickerLead")), nullptr);
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("stickerLead"))->text(), values.sticker);
    EXPECT_EQ(row.detailsLabel()->text(), values.brand);
}

// ---- the controller against the loopback server

class SaleSecondControllerTest : public ScreenTest {
protected:
    // Fixture units for the controller tests. Each test reads it afresh, because gtest builds a
    // new fixture object for every test.
    json units = fixtureJson("dataModels/second_stock.json");

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Any list request from the started screen gets an empty page, unless a test scripts
        // "common/getAll" again.
        server.script("common/getAll", LoopbackServer::Reply::with(200, listOf(json::array())));
    }

    void TearDown() override
    {
        // Responders are ended before the base teardown, and the scripted confirmations are
        // cleared so none carries into the next test.
        server.endResponders();
        toolkit::confirmation::clearScript();
        ScreenTest::TearDown();
    }

    // Wraps documents in the paged reply the list expects. It is a single page with no next page.
    static std::string listOf(const json &docs)
    {
        return json({{"message", "OK"}, {"data", {{"docs", docs}, {"hasNextPage", false}, {"nextPage", nullptr}}}})
            .dump();
    }

    std::unique_ptr<SaleSecondController> started() { return ScreenTest::started<SaleSecondController>(); }

    // The in-stock unit of the fixture with another SKU.
    json unitWithSku(const std::string &sku) const
    {
        // Index 1 is the fixture's in-stock unit. The copy is changed, and the shared fixture is
        // left alone.
        json unit = units.at(1);
        unit["sku"] = sku;
        return unit;
    }
};

TEST_F(SaleSecondControllerTest, OnlyTheLatestExactSkuCountsAndAnEditForgetsTheUnit)
{
    // The first SKU's reply comes late; the second's at once; a third finds a unit whose SKU only contains it.
    server.respond("common/getOne", [this](const LoopbackServer::Request &request) {
        // The reply is chosen by which SKU the request's filter names.
        const std::string where = json::parse(request.body)["useWhere"].dump();
        const bool first = where.find("350000000000001") != std::string::npos;
        // "35000000000000" is a prefix of both full SKUs, so the partial case must rule them out
        // explicitly. Its reply is a unit whose SKU only contains the typed text.
        const bool partial = where.find("35000000000000") != std::string::npos && !first &&
                             where.find("350000000000002") == std::string::npos;
        const json unit = unitWithSku(first ? "350000000000001" : partial ? "350000000000009" : "350000000000002");
        const auto reply = LoopbackServer::Reply::with(200, json({{"message", "Stock Data"}, {"data", unit}}).dump());
        // The reply for the first SKU is held until server.release(). That makes it arrive after
        // the reply for the second SKU.
        return first ? reply.heldBack() : reply;
    });
    auto controller = started();
    QSignalSpy forgotten(controller.get(), &SaleSecondController::unitForgotten);
    controller->searchStockData(u"350000000000001"_s);
    controller->searchStockData(u"350000000000002"_s);
    // Only the second search can answer here, because the first reply is still held.
    ASSERT_TRUE(waitFor([&] { return controller->selectedUnit().has_value(); }));
    EXPECT_EQ(controller->selectedUnit()->sku, u"350000000000002"_s);
    // The stale first reply is let through now. The wait gives it time to arrive and be handled,
    // so the check below sees its effect if there is one.
    server.release();
    QTest::qWait(200);
    EXPECT_EQ(controller->selectedUnit()->sku, u"350000000000002"_s) << "a stale reply replaced the unit";

    // The exact-match body: the whole SKU, in stock, live.
    const json lookup = bodies("common/getOne").back();
    EXPECT_EQ(lookup["useWhere"]["$and"][1], json({{"currentStatus", "inStock"}}));
    EXPECT_EQ(lookup["useWhere"]["$and"][2], json({{"status", 1}}));

    // Editing the SKU to a different text must drop the unit and emit unitForgotten at least once.
    controller->skuEdited(u"35000000000000"_s);
    EXPECT_FALSE(controller->selectedUnit().has_value()) << "the unit outlived the SKU that named it";
    EXPECT_GE(forgotten.size(), 1);
    controller->searchStockData(u"35000000000000"_s);
    QTest::qWait(300);
    // A reply is taken only when its SKU equals the searched text exactly. The returned ...009
    // unit contains the text but is refused.
    EXPECT_FALSE(controller->selectedUnit().has_value()) << "a unit whose SKU only contains the text was taken";

    // Without a unit nothing is sent.
    controller->currentStatus.set(u"soldOut"_s);
    controller->save(formValues());
    QTest::qWait(100);
    EXPECT_TRUE(bodies("custom/saveSecondSale").empty());
}

// With all three rights false, add, edit and return send nothing and open no form. Delete still
// runs its completion callback, even though no delete request goes out.
TEST_F(SaleSecondControllerTest, RightsGuardAddEditReturnAndDelete)
{
    server.script("common/getAll", LoopbackServer::Reply::with(200, listOf(units)));
    signInWith(json({{"add_data", false}, {"edit_data", false}, {"delete_data", false}}));
    auto controller = started();
    // The fixture's two units must be listed before the actions are tried.
    ASSERT_TRUE(waitFor([&] { return controller->tab1Data.size() == 2; }));
    QSignalSpy forms(controller.get(), &ModuleController::formRequested);
    controller->addNew();
    controller->editSale(u"s1"_s);
    controller->returnHold(u"s2"_s);
    bool done = false;
    controller->deleteSale([&] { done = true; });
    QTest::qWait(100);
    EXPECT_EQ(forms.size(), 0);
    EXPECT_TRUE(done);
    EXPECT_TRUE(bodies("common/updateOne").empty());
    EXPECT_TRUE(bodies("custom/deleteSecondSale").empty());

    // Signing in with an empty rights object lifts the limits, so missing keys do not deny an
    // action.
    signInWith(json::object());
    server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Second Hold Info","data":{}})"));
    controller->selectedTab.set(1);
    // On tab 1, a new entry is an on-hold one with edit reference "0". On tab 0, editing is a
    // sale.
    controller->addNew();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(controller->currentStatus(), u"onHold"_s);
    EXPECT_EQ(controller->formEditReference(), u"0"_s);
    controller->selectedTab.set(0);
    controller->editSale(u"s1"_s);
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(controller->currentStatus(), u"soldOut"_s);
    EXPECT_TRUE(controller->isLocked()) << "s1 is paid for";
    controller->returnHold(u"s2"_s);
    ASSERT_TRUE(waitFor([&] { return !bodies("common/updateOne").empty(); }));
    // The return request the controller sends must equal the body checked in
    // ReturnHoldPutsOnlyTheStatusBack.
    EXPECT_EQ(bodies("common/updateOne").front(), returnHoldBody(u"s2"_s));
}

// Given a card narrower than the window (a side menu beside the list), when the window's width class changes, then
// the price follows the class: on the right-hand button from 960 px of window, under the title below it.
TEST(SaleSecondCardWidth, ThePriceFollowsTheWindowsWidthClassNotTheCardsWidth)
{
    // A window with a fixed 400 px side menu and the card stretched beside it. The card is
    // therefore always 400 px narrower than the window, minus layout margins.
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *sideMenu = new QWidget(&window);
    sideMenu->setFixedWidth(400);
    row->addWidget(sideMenu);
    auto *card = new SaleSecondCard(&window);
    row->addWidget(card, 1);
    SaleCardValues values;
    values.name = u"Asha"_s;
    values.price = u"₹6,500.00"_s;
    card->setValues(values);
    // Both price widgets are found by object name. The test needs both to exist, since exactly one
    // of them is shown at a time.
    auto *inlinePrice = card->findChild<QLabel *>(u"narrowPrice"_s);
    auto *button = card->findChild<QPushButton *>(u"price"_s);
    ASSERT_TRUE(inlinePrice && button);
    window.show();
    const struct {
        int windowWidth;
        bool onButton;
    } cases[] = {{1100, true}, {900, false}, {1280, true}, {959, false}, {960, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        window.resize(c.windowWidth, 200);
        // Pending resize and layout events are processed so the visibility reflects the new width.
        QApplication::processEvents();
        // The card is below 960 px even when the window is 1280 px wide. So visibility can only
        // follow the window's width, not the card's.
        ASSERT_LT(card->width(), 960) << "the card is narrower than the desktop class in every case";
        EXPECT_EQ(button->isVisible(), c.onButton);
        EXPECT_EQ(inlinePrice->isVisible(), !c.onButton);
    }
}

} // namespace

// The rules of the pre-owned screens as values: the warranty left (card and sheet), the current-stock sheet, the
// purchase body the server receives and the bodies of the two searches; then the two screens' controllers against
// the loopback server: the list bodies they send as their filters change, and the stock sheet across reloads.
#include <gtest/gtest.h>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/rules/pre_owned.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"
#include "modules/purchaseSecond/views/purchase_second_view.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"
#include "testlib/frame_support.h"

#include <QSet>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The optional is dereferenced without a check, so only valid calendar dates may be passed.
records::DateTimeValue utcDate(int year, int month, int day)
{
    return *records::DateTimeValue::fromUtcFields(year, month, day);
}

// 14 Dec 2026, mid-morning.
QDateTime today()
{
    // No time zone is given, so this is local time; every warranty and card expectation below
    // counts from this instant.
    return QDateTime(QDate(2026, 12, 14), QTime(10, 30));
}

// The baseline unit has a warranty ending ten days after today() and was bought on 1 Dec; the
// tests change single fields of copies of it.
SecondStock unit()
{
    SecondStock u;
    u.id = u"u1"_s;
    u.invNumberDisplay = u"PO-7"_s;
    u.sku = u"354000111222333"_s;
    u.costPrice = 6500.5;
    u.warrantyDate = utcDate(2026, 12, 24);
    u.purchaseDate = utcDate(2026, 12, 1);
    u.purchaseRemarks = u"Box"_s;
    u.purchaseMember.memberName = u"Ravi Menon"_s;
    u.purchaseMember.memberContact = u"9811100001"_s;
    u.brand.valueName = u"Orbit"_s;
    u.modelName = u"A30"_s;
    u.currentStatus = u"inStock"_s;
    return u;
}

// One warranty case: the end date, the days left counted from today(), and the texts expected on
// the card and on the sheet.
struct WarrantyCase {
    const char *name;
    records::DateTimeValue date;
    int days;
    QString card;
    QString sheet;
};

class Warranty : public ::testing::TestWithParam<WarrantyCase> {};

TEST_P(Warranty, CardAndSheetSayWhatIsLeft)
{
    const WarrantyCase &c = GetParam();
    // Days are counted by calendar date: 24 Dec minus 14 Dec gives 10, and 13 Jan 2027 gives 30
    // across the year's end.
    const int days = pre_owned::warrantyDaysLeft(today(), c.date);
    EXPECT_EQ(days, c.days);
    EXPECT_EQ(pre_owned::warrantyCardText(days), c.card);
    EXPECT_EQ(pre_owned::warrantySheetText(days), c.sheet);
}

// The card and the sheet differ at the edges: with 0 days left the card says "Expired" but the
// sheet says "0", and below zero the sheet shows "-". The card keeps "Days" even for one day.
INSTANTIATE_TEST_SUITE_P(PreOwned, Warranty,
                         ::testing::Values(WarrantyCase{"ten days", utcDate(2026, 12, 24), 10, u"10 Days"_s, u"10"_s},
                                           WarrantyCase{"tomorrow", utcDate(2026, 12, 15), 1, u"1 Days"_s, u"1"_s},
                                           WarrantyCase{"last day", utcDate(2026, 12, 14), 0, u"Expired"_s, u"0"_s},
                                           WarrantyCase{"passed", utcDate(2026, 12, 10), -4, u"Expired"_s, u"-"_s},
                                           WarrantyCase{"next year", utcDate(2027, 1, 13), 30, u"30 Days"_s, u"30"_s}),
                         [](const auto &info) {
                             // gtest allows only letters, digits and underscores in parameter
                             // names, so spaces in the case names become underscores.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(PreOwnedSheet, RowsOfTheLoadedUnitsAndTheirTotalInPaise)
{
    SecondStock second = unit();
    // The second unit's warranty ended on 1 Dec, before today(), so its warranty cell on the sheet
    // is "-" (rows[3][4]).
    second.costPrice = 0.1;
    second.warrantyDate = utcDate(2026, 12, 1);
    SecondStock third = unit();
    third.costPrice = 0.2;
    const QList<toolkit::XlsxRow> rows =
        purchase_second_controller::stockSheet(u"Current Stock"_s, {unit(), second, third}, today());
    // Seven rows: title, header, the three units, an empty row and the total. With no units there
    // are four, since the title, header, empty row and total remain.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], toolkit::XlsxRow{u"Current Stock"_s});
    EXPECT_EQ(rows[1].size(), 10);
    EXPECT_EQ(std::get<QString>(rows[1][0]), u"Sticker #");
    const toolkit::XlsxRow &first = rows[2];
    EXPECT_EQ(std::get<QString>(first[0]), u"PO-7");
    EXPECT_EQ(std::get<QString>(first[2]), u"Orbit | A30");
    EXPECT_EQ(std::get<double>(first[3]), 6500.5);
    EXPECT_EQ(std::get<QString>(first[4]), u"10");
    EXPECT_EQ(std::get<QString>(first[5]), u"24-Dec-2026");
    EXPECT_EQ(std::get<QString>(first[6]), u"01-Dec-2026");
    EXPECT_EQ(std::get<QString>(first[7]), u"Ravi Menon");
    EXPECT_EQ(std::get<QString>(first[9]), u"Box");
    EXPECT_EQ(std::get<QString>(rows[3][4]), u"-");
    // The spacer row before the total still has ten cells, the same as the header.
    EXPECT_EQ(rows[5].size(), 10);
    // 6500.50 + 0.10 + 0.20 counted in paise: 6500.80, not 6500.800000000001.
    EXPECT_EQ(std::get<QString>(rows[6][0]), u"TOTAL");
    // Summed as doubles, 6500.5 + 0.1 + 0.2 would not land exactly on 6500.8. The expected text
    // comes from the app's own price formatter, so only the amount is under test, not its format.
    EXPECT_EQ(std::get<QString>(rows[6][3]), common_utils::indianPriceFormat(6500.8));
    EXPECT_EQ(rows[6].size(), 10);

    const QList<toolkit::XlsxRow> empty = purchase_second_controller::stockSheet(u"Current Stock"_s, {}, today());
    ASSERT_EQ(empty.size(), 4);
    // With no units the total cell still holds a formatted zero, not an empty cell.
    EXPECT_EQ(std::get<QString>(empty[3][3]), common_utils::indianPriceFormat(0.0));
}

// A complete purchase form: with no change it passes saveRefusal, as the "complete" case below
// checks.
PurchaseSecondValues filledForm()
{
    PurchaseSecondValues v;
    v.purchaseDate = QDate(2026, 12, 14);
    v.productType = u"t1"_s;
    v.brand = u"b1"_s;
    v.modelName = u"Orbit A30"_s;
    v.sku = u"354000111222333"_s;
    v.costPrice = u"6500.50"_s;
    v.validWarranty = false;
    v.warrantyDate = QDate(2027, 3, 14);
    v.purchaseRemarks = u"Box Included"_s;
    // The member's email is left empty here, and the body test below expects no memberEmail key
    // for it.
    v.member = {u"9811100001"_s, u"Ravi Menon"_s, QString(), QString(), u"4 Lake View"_s, u"Pune"_s, u"Maharashtra"_s};
    return v;
}

TEST(PreOwnedPurchaseBody, ANewUnitGoesWithItsPriceAsTypedAndWithoutAnEmptyEmail)
{
    // The arguments are the profile picture, the proof pictures, the form, the unit id ("0" for a
    // new unit) and the ledger entry, of which there is none.
    const nlohmann::ordered_json body = purchase_second_controller::saveBody(u"pic.jpg"_s, {u"a.jpg"_s, u"b.jpg"_s},
                                                                             filledForm(), u"0"_s, std::nullopt);
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"({
        "skipMiddleWare": true, "profileImage": "pic.jpg", "proofMedia": ["a.jpg", "b.jpg"],
        "purchaseDate": "2026-12-14", "productType": "t1", "brand": "b1", "productModelHelp": "Orbit A30",
        "sku": "354000111222333", "costPrice": "6500.50", "validWarranty": false, "warrantyDate": "2027-03-14",
        "purchaseRemarks": "Box Included", "memberContactHelp": "9811100001", "memberNameHelp": "Ravi Menon",
        "memberAddress": "4 Lake View", "memberCityHelp": "Pune", "memberState": "Maharashtra",
        "modelName": "Orbit A30", "memberContact": "9811100001", "memberName": "Ravi Menon", "memberCity": "Pune"})");
    // Comparing the dumps of ordered JSON checks key order as well as content. The price stays the
    // string typed, "6500.50", and the helper keys (…Help) and plain keys both carry the same
    // values. There is no stockId for id "0" and no memberEmail for an empty email.
    EXPECT_EQ(body.dump(), expected.dump());
}

TEST(PreOwnedPurchaseBody, AnEditNamesTheUnitAndCarriesItsLedgerEntryWhole)
{
    PurchaseSecondValues v = filledForm();
    v.member.email = u"ravi@example.com"_s;
    Transaction entry;
    entry.id = u"tx1"_s;
    entry.memberId = u"m1"_s;
    entry.transAmount = 6500.5;
    // With a real unit id and a ledger entry, the body names the unit in stockId and nests the
    // whole entry as an object under transId.
    const nlohmann::ordered_json edited = purchase_second_controller::saveBody({}, {}, v, u"unit1"_s, entry);
    EXPECT_EQ(edited["memberEmail"], "ravi@example.com");
    EXPECT_EQ(edited["stockId"], "unit1");
    ASSERT_TRUE(edited["transId"].is_object());
    EXPECT_EQ(edited["transId"]["_id"], "tx1");
    EXPECT_EQ(edited["transId"]["memberId"], "m1");
    // Without a ledger entry: the unit only.
    const nlohmann::ordered_json bare = purchase_second_controller::saveBody({}, {}, v, u"unit1"_s, std::nullopt);
    EXPECT_EQ(bare["stockId"], "unit1");
    // Without an entry, neither transId nor the sticker number fields are sent, so an edit leaves
    // the unit's sticker to the server.
    EXPECT_FALSE(bare.contains("transId"));
    EXPECT_FALSE(bare.contains("invNumber"));
    EXPECT_FALSE(bare.contains("invNumberDisplay"));
}

TEST(PreOwnedPurchaseBody, TheFirstMissingThingRefusesTheSave)
{
    // Each case starts from a complete form and breaks it. "no model" also clears the name yet
    // expects the model refusal, which shows the model is checked before the name. A blank " "
    // model counts as missing, and so does the literal name "null".
    struct Case {
        const char *name;
        std::function<void(PurchaseSecondValues &)> change;
        SaveRefusal refusal;
    };
    const std::vector<Case> cases = {
        {"complete", [](PurchaseSecondValues &) {}, {}},
        {"no model",
         [](PurchaseSecondValues &v) {
             v.modelName = u" "_s;
             v.member.name.clear();
         },
         {u"Model Details Missing"_s, u"productModelHelp"_s}},
        {"no contact",
         [](PurchaseSecondValues &v) { v.member.contact.clear(); },
         {u"Contact Number is Missing"_s, u"memberContactHelp"_s}},
        {"part of a contact",
         [](PurchaseSecondValues &v) { v.member.contact = u"98111"_s; },
         {u"Invalid Contact Number : 98111"_s, u"memberContactHelp"_s}},
        {"no name",
         [](PurchaseSecondValues &v) { v.member.name = u"null"_s; },
         {u"Name is Missing"_s, u"memberNameHelp"_s}},
        {"no city",
         [](PurchaseSecondValues &v) { v.member.city.clear(); },
         {u"City is Missing"_s, u"memberCityHelp"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseSecondValues v = filledForm();
        c.change(v);
        // A refusal carries the message and the key of the field to point at; an empty SaveRefusal
        // means the save may go ahead.
        EXPECT_EQ(purchase_second_controller::saveRefusal(v), c.refusal);
    }
}

TEST(PreOwnedListBodies, TypedTextIsMatchedLiterallyInEveryField)
{
    // The arguments are the search text and the two purchase date bounds, as "yyyy-MM-dd" strings.
    const nlohmann::ordered_json used =
        purchase_second_controller::usedPurchaseWhere(u"PO-1+"_s, u"2026-12-01"_s, u"2026-12-14"_s).toJson();
    ASSERT_EQ(used["$and"].size(), 3u);
    // Each bound of the purchase date is a condition of its own.
    EXPECT_EQ(used["$and"][0].dump(),
              R"({"$and":[{"purchaseDate":{"$gte":"2026-12-01"}},{"purchaseDate":{"$lte":"2026-12-14"}}]})");
    ASSERT_EQ(used["$and"][1]["$or"].size(), 5u);
    // "+" is escaped in the regex, so "PO-1+" matches that text literally instead of acting as a
    // repeat.
    EXPECT_EQ(used["$and"][1]["$or"][0]["invNumberDisplay"]["$regex"], "PO-1\\+");
    EXPECT_EQ(used["$and"][2]["status"], 1);

    // With no search and no type, only the brand is added before the in-stock and live conditions,
    // in that order.
    const nlohmann::ordered_json stock = purchase_second_controller::currentStockWhere({}, {}, u"b1"_s).toJson();
    EXPECT_EQ(stock.dump(), R"({"$and":[{"brand":"b1"},{"currentStatus":"inStock"},{"status":1}]})");

    // Search Pre-Owned matches in seven fields: the five of the purchase lists plus the purchase
    // and sale names. Each match ignores case through "$options": "i".
    const nlohmann::ordered_json search = search_pre_owned_controller::searchWhere(u"ravi"_s).toJson();
    const QStringList fields = {u"invNumberDisplay"_s, u"modelName"_s,    u"sku"_s,     u"purchaseContact"_s,
                                u"saleContact"_s,      u"purchaseName"_s, u"saleName"_s};
    ASSERT_EQ(search["$and"][0]["$or"].size(), 7u);
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(search["$and"][0]["$or"][i][fields[i].toStdString()]["$options"], "i");
    EXPECT_EQ(search["$and"][1]["status"], 1);
}

using Kind = PreOwnedPart::Kind;

TEST(PreOwnedSearchCard, ASoldUnitShowsItsSaleAndABuyerlessOneADash)
{
    SecondStock sold = unit();
    sold.currentStatus = u"soldOut"_s;
    sold.saleDate = utcDate(2026, 12, 12);
    sold.sellingPrice = 9000;
    PreOwnedCardValues card = search_pre_owned_controller::unitCard(sold, today());
    // The date note counts from the warranty date (24 Dec, 10 days), even for a sold unit, while
    // the date box shows the purchase date's day, "01".
    EXPECT_EQ(card.dateNote, u"10 Days"_s);
    EXPECT_EQ(card.date.day, u"01"_s);
    EXPECT_EQ(card.title, u"A30"_s);
    EXPECT_TRUE(card.price.isEmpty()) << "the price is on the sticker's line";
    ASSERT_EQ(card.lines.size(), 5);
    EXPECT_EQ(card.lines[0], (PreOwnedLine{{Kind::Text, u"Orbit | "_s}, {Kind::Sku, u"354000111222333"_s}}));
    EXPECT_EQ(
        card.lines[1],
        (PreOwnedLine{{Kind::Bold, u"PO-7 | "_s}, {Kind::Text, u"₹6,500.50 | "_s}, {Kind::Status, u"soldOut"_s}}));
    EXPECT_EQ(card.lines[2], (PreOwnedLine{{Kind::Text, u"Ravi Menon | 9811100001"_s}}));
    EXPECT_EQ(card.lines[3], (PreOwnedLine{{Kind::Bold, u"Sale : 12-Dec-2026 | ₹9,000.00"_s}}));
    // Without a sale member the buyer line is a bare "-"; once a buyer is set it shows their name
    // and contact.
    EXPECT_EQ(card.lines[4], (PreOwnedLine{{Kind::Bold, u"-"_s}}));

    second_stock::EMember buyer;
    buyer.memberName = u"Asha"_s;
    buyer.memberContact = u"9000000009"_s;
    sold.saleMember = buyer;
    EXPECT_EQ(search_pre_owned_controller::unitCard(sold, today()).lines[4],
              (PreOwnedLine{{Kind::Bold, u"Asha | 9000000009"_s}}));

    SecondStock held = unit();
    held.currentStatus = u"onHold"_s;
    held.warrantyDate = utcDate(2026, 12, 14);
    const PreOwnedCardValues heldCard = search_pre_owned_controller::unitCard(held, today());
    // A unit that is not sold has no sale or buyer lines, so only three remain. Its warranty
    // ending today() reads "Expired".
    EXPECT_EQ(heldCard.lines.size(), 3);
    EXPECT_EQ(heldCard.dateNote, u"Expired"_s);
}

// The cards of "Purchase Used": the seller's card calls the seller and shows the status badge beside the sticker
// number; the stock card carries the warranty left over the purchase date and the brand beside the sticker number,
// and both show the price.
TEST(PreOwnedPurchaseCards, UsedPurchaseAndCurrentStock)
{
    // usedPurchaseCard is given no date, so this card has no warranty note. Its title is the
    // seller, and its price is the cost with two decimals and Indian grouping.
    const PreOwnedCardValues used = purchase_second_controller::usedPurchaseCard(unit());
    EXPECT_EQ(used.id, u"u1"_s);
    EXPECT_EQ(used.title, u"Ravi Menon"_s);
    EXPECT_TRUE(used.dateNote.isEmpty());
    EXPECT_EQ(used.date.monthYear, u"Dec - 2026"_s);
    EXPECT_EQ(used.price, u"₹6,500.50"_s);
    ASSERT_EQ(used.lines.size(), 3);
    EXPECT_EQ(used.lines[0], (PreOwnedLine{{Kind::Phone, u"9811100001"_s}}));
    EXPECT_EQ(used.lines[1], (PreOwnedLine{{Kind::Sticker, u"PO-7"_s}, {Kind::Status, u"inStock"_s}}));
    EXPECT_EQ(used.lines[2], (PreOwnedLine{{Kind::Sku, u"354000111222333"_s}, {Kind::Text, u" | Orbit | A30"_s}}));

    const PreOwnedCardValues stock = purchase_second_controller::currentStockCard(unit(), today());
    EXPECT_EQ(stock.title, u"A30"_s);
    EXPECT_EQ(stock.dateNote, u"10 Days"_s);
    EXPECT_EQ(stock.price, u"₹6,500.50"_s);
    ASSERT_EQ(stock.lines.size(), 3);
    EXPECT_EQ(stock.lines[0], (PreOwnedLine{{Kind::Sku, u"354000111222333"_s}}));
    EXPECT_EQ(stock.lines[1], (PreOwnedLine{{Kind::Sticker, u"PO-7"_s}, {Kind::Text, u"Orbit"_s}}));
    EXPECT_EQ(stock.lines[2], (PreOwnedLine{{Kind::Phone, u"9811100001"_s}, {Kind::Text, u" | Ravi Menon"_s}}));
}

// ---- the controllers against the loopback server

using json = nlohmann::ordered_json;

// The controllers run against the loopback server: the fixture units come from a JSON file, the
// app clock is pinned to today(), and every list request gets an empty page unless a test scripts
// another reply.
class PreOwnedScreens : public ScreenTest {
protected:
    json units = fixtureJson("dataModels/second_stock.json");

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Pinning the clock makes "today's purchases" mean 14 Dec 2026. TearDown passes an empty
        // function to undo it before the base teardown.
        date_time_handler::setClock([] { return today(); });
        // Controllers that fetch on start get a well-formed empty page unless a test scripts
        // otherwise.
        server.script("common/getAll", LoopbackServer::Reply::with(200, page(json::array())));
    }

    void TearDown() override
    {
        date_time_handler::setClock({});
        ScreenTest::TearDown();
    }

    static std::string page(const json &docs)
    {
        // The reply envelope: a "message", then "data" with the documents, hasNextPage false and a
        // null nextPage.
        return json({{"message", "OK"}, {"data", {{"docs", docs}, {"hasNextPage", false}, {"nextPage", nullptr}}}})
            .dump();
    }

    // The unit of the fixture that is in stock.
    json inStock() const { return units.at(1); }

    // {field: {"$regex": text, "$options": "i"}} for each field, in an "$or".
    static json anyOf(std::initializer_list<const char *> fields, const char *text)
    {
        // Each field gets its own regex condition with "$options": "i", and the "$or" keeps the
        // fields in the order given.
        json any = json::array();
        for (const char *field : fields)
            any.push_back({{field, {{"$regex", text}, {"$options", "i"}}}});
        return {{"$or", any}};
    }
    static json fiveFields(const char *text)
    {
        // These are the five search fields of the "Purchase Used" lists; the Search Pre-Owned body
        // adds the two name fields.
        return anyOf({"invNumberDisplay", "modelName", "sku", "purchaseContact", "saleContact"}, text);
    }
};

// Given "Purchase Used" opened on 14 Dec 2026, as the clerk searches, picks a range, changes tab and picks a type and a
// brand (then "All" again), then each list request carries the tab's own filters, the purchase date as two bounds
// joined by "$and", the search as typed and no condition of the other tab.
TEST_F(PreOwnedScreens, PurchaseUsedListsAskWithTheirTabsFilters)
{
    const json live = {{"status", 1}};
    const json stocked = {{"currentStatus", "inStock"}};
    const auto range = [](const char *from, const char *to) {
        // The purchase date range is two separate conditions joined by "$and", one per bound, as
        // usedPurchaseWhere builds it.
        return json{{"$and", {{{"purchaseDate", {{"$gte", from}}}}, {{"purchaseDate", {{"$lte", to}}}}}}};
    };
    const auto used = [](const json &where) {
        return json{{"useModel", "SecondStock"}, {"useSort", "purchaseDate"}, {"useMessage", "Purchase Info"},
                    {"useWhere", where},         {"useLimit", 1000},          {"usePage", 1}};
    };
    const auto stock = [](const json &where) {
        return json{{"useModel", "SecondStock"}, {"useSort", "invNumber"}, {"useMessage", "Stock Info"},
                    {"useWhere", where},         {"useLimit", 1000},       {"usePage", 1}};
    };
    struct Step {
        const char *name;
        std::function<void(PurchaseSecondController &)> act;
        json body;
    };
    // Each step must cause exactly one more list request. In the second step, setting the search
    // text alone sends nothing; chooseRange sends one body carrying both the range and the search.
    // In the same way, the tab 2 search is picked up by the next brand change. Choosing an empty
    // type ("All") removes the productType condition. Conditions keep the order search, type,
    // brand, in stock, live.
    const std::vector<Step> steps = {
        {"opened: today's purchases", [](PurchaseSecondController &) {},
         used({{"$and", {range("2026-12-14", "2026-12-14"), live}}})},
        {"a range and a search typed with capitals",
         [](PurchaseSecondController &c) {
             c.tab1SearchText = u"PO-7+"_s;
             c.chooseRange(u"2026-12-01"_s, u"2026-12-14"_s);
         },
         used({{"$and", {range("2026-12-01", "2026-12-14"), fiveFields("PO-7\\+"), live}}})},
        {"Current Stock: in stock, no date",
         [](PurchaseSecondController &c) {
             c.selectedTab.set(1);
             c.filterHelper();
         },
         stock({{"$and", {stocked, live}}})},
        {"a product type", [](PurchaseSecondController &c) { c.setProductTypeFilter(u"t1"_s); },
         stock({{"$and", {{{"productType", "t1"}}, stocked, live}}})},
        {"a brand and a search",
         [](PurchaseSecondController &c) {
             c.tab2SearchText = u"Ravi"_s;
             c.setBrandFilter(u"b1"_s);
         },
         stock({{"$and", {fiveFields("Ravi"), {{"productType", "t1"}}, {{"brand", "b1"}}, stocked, live}}})},
        {"\"All\" types", [](PurchaseSecondController &c) { c.setProductTypeFilter(QString()); },
         stock({{"$and", {fiveFields("Ravi"), {{"brand", "b1"}}, stocked, live}}})},
    };
    auto controller = started<PurchaseSecondController>();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        steps[i].act(*controller);
        // The wait is for request i + 1, and the comparison takes body i, so a step that sent two
        // requests or none would shift every later comparison.
        ASSERT_TRUE(waitForRequests("common/getAll", i + 1));
        EXPECT_EQ(bodies("common/getAll").at(i).dump(), steps[i].body.dump());
    }
}

// Given "Current Stock" loaded with one unit, when another brand is chosen and its first page fails, then while the
// new page is on its way the sheet still holds the unit loaded before, and once the load has failed neither the list
// nor the sheet holds it: "Download Excel" never writes the units of the brand before under the new choice.
TEST_F(PreOwnedScreens, StockSheetFollowsTheLoadedPagesAndAFailedReloadEmptiesIt)
{
    // From here on every list request gets a page holding the fixture's in-stock unit, including
    // the one sent on start.
    server.script("common/getAll", LoopbackServer::Reply::with(200, page(json::array({inStock()}))));
    auto controller = started<PurchaseSecondController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    controller->selectedTab.set(1);
    controller->filterHelper();
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    ASSERT_EQ(controller->tab2Data.size(), 1);
    // Five rows: title, header, the one unit, the empty row and the total; the unit's SKU sits in
    // column 1.
    ASSERT_EQ(controller->excelRows.size(), 5) << "title, header, the unit, an empty row and the total";
    EXPECT_EQ(std::get<QString>(controller->excelRows[2][1]), u"350123456780013");

    // heldBack() keeps this 500 reply until release(), so the test can look at the controller
    // while the new brand's page is still pending.
    server.script("common/getAll", LoopbackServer::Reply::with(500, R"({"message":"Stock not readable"})").heldBack());
    controller->setBrandFilter(u"b2"_s);
    ASSERT_TRUE(waitFor([this] { return server.heldCount() == 1; }));
    // The list is emptied as soon as the reload starts, while the sheet keeps the rows of the last
    // page that did arrive.
    EXPECT_EQ(controller->tab2Data.size(), 0);
    EXPECT_EQ(controller->excelRows.size(), 5) << "the sheet changes only when the new page has come";

    server.release();
    ASSERT_TRUE(waitFor([&] { return !controller->isLoadingTab2(); }));
    QCoreApplication::processEvents();
    // The failure is read for tab index 1 by calling the value tabLoadFailure returns. It is
    // FirstPage, since no page of the new brand ever loaded.
    EXPECT_EQ(controller->tabLoadFailure(1)(), ModuleController::LoadFailure::FirstPage);
    EXPECT_EQ(controller->tab2Data.size(), 0) << "the units of the brand before came back";
    // After the failed load the sheet keeps only the title, header, empty row and a zero total.
    ASSERT_EQ(controller->excelRows.size(), 4) << "title, header, the empty row and the total: no unit";
    EXPECT_EQ(std::get<QString>(controller->excelRows[3][3]), common_utils::indianPriceFormat(0.0));
}

// Given "Purchase Used" on screen, each tab has its filters in a drawer of its own side: "Used Purchase"'s filter
// button opens the start drawer with the date range, "Current Stock"'s the end drawer with the type and the brand; the
// floating button adds on the first tab and downloads the sheet on the second.
TEST_F(PreOwnedScreens, EachTabFiltersInADrawerOfItsOwnSide)
{
    auto controller = started<PurchaseSecondController>();
    PurchaseSecondView view(controller.get());
    view.resize(1000, 600);
    view.show();
    using Side = ModuleScreen::DrawerSide;
    QWidget *start = view.drawer(Side::Start);
    QWidget *end = view.drawer(Side::End);
    ASSERT_TRUE(start && end);
    auto *range = view.findChild<DateRangeField *>();
    auto *type = view.findChild<QWidget *>(u"filter2ProductModel"_s);
    auto *brand = view.findChild<QWidget *>(u"filter2brand"_s);
    ASSERT_TRUE(range && type && brand);
    // The start drawer lies at x 0 and the end drawer against the right edge of the 1000 px wide
    // view, at 1000 minus drawerWidth. Each drawer holds only its own tab's fields.
    const struct {
        const char *name;
        int tab;
        QWidget *opens;
        int x;
        QList<QWidget *> fields;
        QString floatingTip;
    } cases[] = {
        {"Used Purchase", 0, start, 0, {range}, u"Add New"_s},
        {"Current Stock", 1, end, 1000 - ModuleScreen::drawerWidth, {type, brand}, u"Download Excel"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controller->selectedTab.set(c.tab);
        QCoreApplication::processEvents();
        view.area(c.tab)->filterButton()->click();
        EXPECT_TRUE(c.opens->isVisible());
        // Only the drawer for the current tab may open; the other one must stay hidden.
        EXPECT_FALSE((c.opens == start ? end : start)->isVisible());
        EXPECT_EQ(c.opens->x(), c.x);
        for (QWidget *field : {static_cast<QWidget *>(range), type, brand})
            EXPECT_EQ(c.opens->isAncestorOf(field), c.fields.contains(field)) << field->metaObject()->className();
        // The overlay is dismissed before the next case so it starts with both drawers closed;
        // dismissing must report success.
        EXPECT_TRUE(view.dismissOverlay());
        EXPECT_EQ(view.addButton()->toolTip(), c.floatingTip);
    }
}

// Given the proof pictures of the purchase form, then they stand three a row below desktop widths and six a row from
// them, each in its own share of the row however few pictures there are.
TEST_F(PreOwnedScreens, ProofPicturesStandThreeOrSixARow)
{
    auto controller = made<PurchaseSecondController>();
    const struct {
        int width;
        int pictures;
        int rows;
        int perRow;
    } cases[] = {{800, 4, 2, 3}, {1200, 2, 1, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        QList<QString> names;
        for (int i = 0; i < c.pictures; ++i)
            names.append(u"proof%1.jpg"_s.arg(i));
        controller->proofMedia.clear();
        controller->proofMedia.append(std::move(names));
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *proofs = new ProofPictures(controller.get());
        column->addWidget(proofs);
        window.resize(c.width, 700);
        window.show();
        QCoreApplication::processEvents();
        QList<QWidget *> tiles = proofs->findChildren<QWidget *>(u"proofTile"_s);
        ASSERT_EQ(tiles.size(), c.pictures);
        QSet<int> rows;
        for (QWidget *tile : tiles)
            rows.insert(tile->mapTo(proofs, QPoint()).y());
        EXPECT_EQ(rows.size(), c.rows);
        // The horizontal distance between the first two tiles is their share of the row; a 10 px
        // margin allows for spacing and rounding.
        const int step = tiles.at(1)->mapTo(proofs, QPoint()).x() - tiles.at(0)->mapTo(proofs, QPoint()).x();
        EXPECT_NEAR(step, c.width / c.perRow, 10);
    }
}

// Given "Search Pre-Owned", then nothing is asked for while the box is empty; a typed text goes into all seven fields
// as typed, among live units, 200 a page and without an order; an emptied box asks for nothing again.
TEST_F(PreOwnedScreens, SearchPreOwnedAsksOnlyForATypedText)
{
    auto controller = started<SearchPreOwnedController>();
    // The short wait gives a request sent on start time to arrive; none should, since the search
    // box is empty.
    QTest::qWait(50);
    EXPECT_TRUE(bodies("common/getAll").empty()) << "asked with an empty search box";

    controller->tab1SearchText = u"Ravi K"_s;
    common_utils::resetThenFetchNewData(controller.get(), 0, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // The expected body has no useSort key, so results come back in no set order. The limit is 200
    // per page, and "Ravi K", space included, is sent as typed.
    const json expected = {{"useModel", "SecondStock"},
                           {"useMessage", "SKU Info"},
                           {"useWhere",
                            {{"$and",
                              {anyOf({"invNumberDisplay", "modelName", "sku", "purchaseContact", "saleContact",
                                      "purchaseName", "saleName"},
                                     "Ravi K"),
                               {{"status", 1}}}}}},
                           {"useLimit", 200},
                           {"usePage", 1}};
    EXPECT_EQ(bodies("common/getAll").front().dump(), expected.dump());

    controller->tab1SearchText.clear();
    common_utils::resetThenFetchNewData(controller.get(), 0, u"search"_s);
    QTest::qWait(50);
    // Emptying the box and fetching again sends no second request and leaves the tab not loading.
    EXPECT_EQ(bodies("common/getAll").size(), 1u);
    EXPECT_FALSE(controller->isLoadingTab1());
}

} // namespace

// The rules of the pre-owned screens as values: the warranty left (card and sheet), the current-stock sheet, the
// purchase body the server receives and the bodies of the two searches.
#include <gtest/gtest.h>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/rules/pre_owned.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

records::DateTimeValue utcDate(int year, int month, int day)
{
    return *records::DateTimeValue::fromUtcFields(year, month, day);
}

// 14 Dec 2026, mid-morning.
QDateTime today()
{
    return QDateTime(QDate(2026, 12, 14), QTime(10, 30));
}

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
    const int days = pre_owned::warrantyDaysLeft(today(), c.date);
    EXPECT_EQ(days, c.days);
    EXPECT_EQ(pre_owned::warrantyCardText(days), c.card);
    EXPECT_EQ(pre_owned::warrantySheetText(days), c.sheet);
}

INSTANTIATE_TEST_SUITE_P(PreOwned, Warranty,
                         ::testing::Values(WarrantyCase{"ten days", utcDate(2026, 12, 24), 10, u"10 Days"_s, u"10"_s},
                                           WarrantyCase{"tomorrow", utcDate(2026, 12, 15), 1, u"1 Days"_s, u"1"_s},
                                           WarrantyCase{"last day", utcDate(2026, 12, 14), 0, u"Expired"_s, u"0"_s},
                                           WarrantyCase{"passed", utcDate(2026, 12, 10), -4, u"Expired"_s, u"-"_s},
                                           WarrantyCase{"next year", utcDate(2027, 1, 13), 30, u"30 Days"_s, u"30"_s}),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(PreOwnedSheet, RowsOfTheLoadedUnitsAndTheirTotalInPaise)
{
    SecondStock second = unit();
    second.costPrice = 0.1;
    second.warrantyDate = utcDate(2026, 12, 1);
    SecondStock third = unit();
    third.costPrice = 0.2;
    const QList<toolkit::XlsxRow> rows =
        purchase_second_controller::stockSheet(u"Current Stock"_s, {unit(), second, third}, today());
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
    EXPECT_EQ(rows[5].size(), 10);
    // 6500.50 + 0.10 + 0.20 counted in paise: 6500.80, not 6500.800000000001.
    EXPECT_EQ(std::get<QString>(rows[6][0]), u"TOTAL");
    EXPECT_EQ(std::get<QString>(rows[6][3]), common_utils::indianPriceFormat(6500.8));
    EXPECT_EQ(rows[6].size(), 10);

    const QList<toolkit::XlsxRow> empty = purchase_second_controller::stockSheet(u"Current Stock"_s, {}, today());
    ASSERT_EQ(empty.size(), 4);
    EXPECT_EQ(std::get<QString>(empty[3][3]), common_utils::indianPriceFormat(0.0));
}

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
    v.member = {u"9811100001"_s, u"Ravi Menon"_s, QString(), QString(), u"4 Lake View"_s, u"Pune"_s, u"Maharashtra"_s};
    return v;
}

TEST(PreOwnedPurchaseBody, ANewUnitGoesWithItsPriceAsTypedAndWithoutAnEmptyEmail)
{
    const nlohmann::ordered_json body = purchase_second_controller::saveBody(u"pic.jpg"_s, {u"a.jpg"_s, u"b.jpg"_s},
                                                                             filledForm(), u"0"_s, std::nullopt);
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"({
        "skipMiddleWare": true, "profileImage": "pic.jpg", "proofMedia": ["a.jpg", "b.jpg"],
        "purchaseDate": "2026-12-14", "productType": "t1", "brand": "b1", "productModelHelp": "Orbit A30",
        "sku": "354000111222333", "costPrice": "6500.50", "validWarranty": false, "warrantyDate": "2027-03-14",
        "purchaseRemarks": "Box Included", "memberContactHelp": "9811100001", "memberNameHelp": "Ravi Menon",
        "memberAddress": "4 Lake View", "memberCityHelp": "Pune", "memberState": "Maharashtra",
        "modelName": "Orbit A30", "memberContact": "9811100001", "memberName": "Ravi Menon", "memberCity": "Pune"})");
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
    const nlohmann::ordered_json edited = purchase_second_controller::saveBody({}, {}, v, u"unit1"_s, entry);
    EXPECT_EQ(edited["memberEmail"], "ravi@example.com");
    EXPECT_EQ(edited["stockId"], "unit1");
    ASSERT_TRUE(edited["transId"].is_object());
    EXPECT_EQ(edited["transId"]["_id"], "tx1");
    EXPECT_EQ(edited["transId"]["memberId"], "m1");
    // Without a ledger entry: the unit only.
    const nlohmann::ordered_json bare = purchase_second_controller::saveBody({}, {}, v, u"unit1"_s, std::nullopt);
    EXPECT_EQ(bare["stockId"], "unit1");
    EXPECT_FALSE(bare.contains("transId"));
    EXPECT_FALSE(bare.contains("invNumber"));
    EXPECT_FALSE(bare.contains("invNumberDisplay"));
}

TEST(PreOwnedPurchaseBody, TheFirstMissingThingRefusesTheSave)
{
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
        EXPECT_EQ(purchase_second_controller::saveRefusal(v), c.refusal);
    }
}

TEST(PreOwnedListBodies, TypedTextIsMatchedLiterallyInEveryField)
{
    const nlohmann::ordered_json used =
        purchase_second_controller::usedPurchaseWhere(u"PO-1+"_s, u"2026-12-01"_s, u"2026-12-14"_s).toJson();
    ASSERT_EQ(used["$and"].size(), 3u);
    EXPECT_EQ(used["$and"][0]["purchaseDate"]["$gte"], "2026-12-01");
    EXPECT_EQ(used["$and"][0]["purchaseDate"]["$lte"], "2026-12-14");
    ASSERT_EQ(used["$and"][1]["$or"].size(), 5u);
    EXPECT_EQ(used["$and"][1]["$or"][0]["invNumberDisplay"]["$regex"], "PO-1\\+");
    EXPECT_EQ(used["$and"][2]["status"], 1);

    const nlohmann::ordered_json stock = purchase_second_controller::currentStockWhere({}, {}, u"b1"_s).toJson();
    EXPECT_EQ(stock.dump(), R"({"$and":[{"brand":"b1"},{"currentStatus":"inStock"},{"status":1}]})");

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
    EXPECT_EQ(heldCard.lines.size(), 3);
    EXPECT_EQ(heldCard.dateNote, u"Expired"_s);
}

// The cards of "Purchase Used": the seller's card calls the seller and shows the status badge beside the sticker;
// the stock card carries the warranty left over the purchase date, and both show the price.
TEST(PreOwnedPurchaseCards, UsedPurchaseAndCurrentStock)
{
    const PreOwnedCardValues used = purchase_second_controller::usedPurchaseCard(unit());
    EXPECT_EQ(used.id, u"u1"_s);
    EXPECT_EQ(used.title, u"Ravi Menon"_s);
    EXPECT_TRUE(used.dateNote.isEmpty());
    EXPECT_EQ(used.date.monthYear, u"Dec - 2026"_s);
    EXPECT_EQ(used.price, u"₹6,500.50"_s);
    ASSERT_EQ(used.lines.size(), 3);
    EXPECT_EQ(used.lines[0], (PreOwnedLine{{Kind::Phone, u"9811100001"_s}}));
    EXPECT_EQ(used.lines[1], (PreOwnedLine{{Kind::Text, u"# PO-7  "_s}, {Kind::Status, u"inStock"_s}}));
    EXPECT_EQ(used.lines[2], (PreOwnedLine{{Kind::Sku, u"354000111222333"_s}, {Kind::Text, u" | Orbit | A30"_s}}));

    const PreOwnedCardValues stock = purchase_second_controller::currentStockCard(unit(), today());
    EXPECT_EQ(stock.title, u"A30"_s);
    EXPECT_EQ(stock.dateNote, u"10 Days"_s);
    EXPECT_EQ(stock.price, u"₹6,500.50"_s);
    ASSERT_EQ(stock.lines.size(), 3);
    EXPECT_EQ(stock.lines[0], (PreOwnedLine{{Kind::Sku, u"354000111222333"_s}}));
    EXPECT_EQ(stock.lines[1], (PreOwnedLine{{Kind::Text, u"# PO-7 | Orbit"_s}}));
    EXPECT_EQ(stock.lines[2], (PreOwnedLine{{Kind::Phone, u"9811100001"_s}, {Kind::Text, u" | Ravi Menon"_s}}));
}

} // namespace

// Exchange entries and holds: one unit per entry as a single object, the unit's own key order, and the exchange's
// transaction, which goes back to the server exactly as it was read.

#include "testlib/record_test_support.h"

#include "dataModels/barter_info.h"
#include "dataModels/on_hold.h"

#include <gtest/gtest.h>

namespace {

const QString kBarter = QStringLiteral("dataModels/barter_info.json");
const QString kHold = QStringLiteral("dataModels/on_hold.json");

TEST(BarterInfo, TransactionIsWrittenBackAsRead)
{
    // The cancel request carries the transaction whole: its twelve keys in order, memberId as the id text, dates
    // in UTC with milliseconds.
    const QByteArray text = records_test::withChange(testlib::readFixture(kBarter), "/0/transaction/transDate",
                                                     R"("2024-03-09T12:15:00+05:30")");
    const BarterInfo entry = barter_info::barterInfoFromJson(text).at(0);
    // 12:15 at +05:30, less five and a half hours, is 06:45 UTC, hence the transDate below;
    // createdAt and updatedAt come from the fixture untouched.
    EXPECT_EQ(records::toCompactText(entry.transaction.toJson()),
              R"({"_id":"65fa00b1c2d3e4f5a6b7f003","memberId":"65f1a2b3c4d5e6f7a8b9c004",)"
              R"("transDate":"2024-03-09T06:45:00.000Z","transAmount":30000.0,"transDescription":"INV-0042",)"
              R"("transType":"Credit","transSource":"sale","entryType":"Goods","profileImage":"","status":1,)"
              R"("createdAt":"2024-03-05T10:19:44.250Z","updatedAt":"2024-03-05T10:19:44.250Z"})");
}

// Direction and unit status are free text, so values other than the fixture's are read back
// unchanged rather than refused.
TEST(BarterInfo, AnyDirectionAndUnitStatusRead)
{
    QByteArray text = testlib::readFixture(kBarter);
    text = records_test::withChange(text, "/0/barterType", R"("SWAP")");
    // Only the second entry's unit is changed, so the check below also shows that each entry keeps
    // its own unit.
    text = records_test::withChange(text, "/1/stock/currentStatus", R"("inStock")");
    const QList<BarterInfo> entries = barter_info::barterInfoFromJson(text);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).barterType, QStringLiteral("SWAP"));
    EXPECT_EQ(entries.at(1).stock.currentStatus, QStringLiteral("inStock"));
    // These two come from the fixture unchanged and show that the nested product type and colour
    // objects are read too.
    EXPECT_EQ(entries.at(0).stock.product.productType.gstPercent, 18);
    EXPECT_EQ(entries.at(0).stock.pcolor.valueName, QStringLiteral("Midnight Black"));
}

TEST(BarterInfo, FailsTheWholeList)
{
    // The first entry's unit as compact text, so that a case can wrap it in an array: a list where
    // one object belongs must fail even when its only item is valid.
    const std::string unit = [] {
        const QByteArray text = testlib::readFixture(kBarter);
        return records::toCompactText(nlohmann::ordered_json::parse(text.begin(), text.end()).at(0).at("stock"))
            .toStdString();
    }();
    // Each case alters the fixture at a JSON pointer, or gives no new text, and expects the whole
    // list to fail with the error naming the dotted path; a status written as 1.0 and an hsn given
    // as a number both count as the wrong kind.
    records_test::expectWholeParseFails(
        kBarter, &barter_info::barterInfoFromJson,
        {
            {"/0/stock", "[" + unit + "]", "[0].stock"},
            {"/0/stock", "null", "[0].stock"},
            {"/1/transaction", std::nullopt, "[1].transaction"},
            {"/1/transaction", "null", "[1].transaction"},
            {"/1/transaction/status", "1.0", "[1].transaction.status"},
            {"/0/stock/saleDate", std::nullopt, "[0].stock.saleDate"},
            {"/0/stock/product/productType/hsn", "85171300", "[0].stock.product.productType.hsn"},
            {"/0/barterType", "null", "[0].barterType"},
            {"/0/memberId/memberAnniversary", "\"\"", "[0].memberId.memberAnniversary"},
        });
}

// The held unit is written with 22 keys, purchaseDate the first and saleDate the last.
TEST(OnHold, UnitIsWrittenPurchaseDateFirstAndSaleDateLast)
{
    const OnHold hold = on_hold::onHoldFromJson(testlib::readFixture(kHold)).at(0);
    const nlohmann::ordered_json unit = hold.toJson().at("stock");
    ASSERT_EQ(unit.size(), 22u);
    EXPECT_EQ(unit.begin().key(), "purchaseDate");
    EXPECT_EQ((--unit.end()).key(), "saleDate");
    EXPECT_EQ(hold.stock.currentStatus, QStringLiteral("onHold"));
    // The fixture's purchase date is held in a time spec other than UTC.
    EXPECT_FALSE(hold.stock.purchaseDate.isUtc());
}

TEST(OnHold, FailsTheWholeList)
{
    // A price sent as text, a date that does not parse, an empty array in place of the unit and a
    // missing holdDate each fail the whole list, not just the one entry.
    records_test::expectWholeParseFails(
        kHold, &on_hold::onHoldFromJson,
        {
            {"/0/stock/saleDate", std::nullopt, "[0].stock.saleDate"},
            {"/0/stock/saleDate", "null", "[0].stock.saleDate"},
            {"/0/stock", "[]", "[0].stock"},
            {"/0/stock/sellingPrice", "\"15000\"", "[0].stock.sellingPrice"},
            {"/0/stock/product/brand/createdAt", "\"yesterday\"", "[0].stock.product.brand.createdAt"},
            {"/0/holdDate", std::nullopt, "[0].holdDate"},
            {"/0/memberId/memberPassword", "null", "[0].memberId.memberPassword"},
        });
}

} // namespace

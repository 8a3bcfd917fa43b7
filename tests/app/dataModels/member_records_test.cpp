// Members, ledger entries and transactions, member documents, and pre-owned units (which nest members and a
// transaction).

#include "testlib/record_test_support.h"

#include "dataModels/member_info.h"
#include "dataModels/member_media.h"
#include "dataModels/member_transaction.h"
#include "dataModels/second_stock.h"

#include <gtest/gtest.h>

namespace {

using records_test::fixture;

// With ordered_json, items() yields keys in the order they were inserted. Comparing the result
// against a vector therefore checks the order toJson writes keys in, not only which keys are
// present.
std::vector<std::string> keysOf(const nlohmann::ordered_json &object)
{
    std::vector<std::string> keys;
    for (const auto &[key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST(MemberInfo, WritesTheKeysInTableOrderPasswordIncluded)
{
    const MemberInfo member = member_info::memberInfoFromJson(fixture("member_info.json")).at(0);
    const nlohmann::ordered_json written = member.toJson();
    // The expected list starts with five keys in a fixed order. The remaining keys, from
    // isNotInterested through updatedAt, are in alphabetical order. memberPassword is among them,
    // so toJson writes the password even though debugText hides it. That makes 23 keys in all.
    const std::vector<std::string> expected = {"_id",
                                               "memberContact",
                                               "memberType",
                                               "status",
                                               "createdAt",
                                               "isNotInterested",
                                               "memberAdditionalContact",
                                               "memberAddress",
                                               "memberAnniversary",
                                               "memberBloodGp",
                                               "memberCity",
                                               "memberCountry",
                                               "memberDob",
                                               "memberEmail",
                                               "memberGst",
                                               "memberMarital",
                                               "memberName",
                                               "memberOccupation",
                                               "memberPassword",
                                               "memberQuery",
                                               "memberState",
                                               "profileImage",
                                               "updatedAt"};
    EXPECT_EQ(keysOf(written), expected);
    // Dates are written as ISO text with milliseconds and a trailing Z, here at midnight UTC.
    EXPECT_EQ(written.at("memberDob"), "1990-05-17T00:00:00.000Z");
    EXPECT_EQ(written.at("memberAnniversary"), "2015-11-20T00:00:00.000Z");
}

TEST(MemberInfo, DebugTextHidesThePassword)
{
    const MemberInfo member = member_info::memberInfoFromJson(fixture("member_info.json")).at(0);
    // This guard keeps the contains check below meaningful. With an empty password, the check
    // would not show whether the value is masked.
    ASSERT_FALSE(member.memberPassword.isEmpty());
    const QString text = records::debugText(member);
    EXPECT_FALSE(text.contains(member.memberPassword));
    // The member's name must still appear, which proves the rest of the record is printed.
    EXPECT_TRUE(text.contains(QStringLiteral("Asha Verkar")));
}

TEST(MemberInfo, FailsTheWholeList)
{
    // Each triple gives three things: a JSON pointer into the fixture, the replacement JSON text
    // (or std::nullopt to remove the key), and the element path the failure should name. A null
    // GST fails here even though an empty GST reads. memberDob fails whether it is missing or an
    // empty string. A quoted boolean fails, and a contact sent as a number fails.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/member_info.json"), &member_info::memberInfoFromJson,
                                        {
                                            {"/1/memberGst", "null", "[1].memberGst"},
                                            {"/0/memberDob", std::nullopt, "[0].memberDob"},
                                            {"/0/memberDob", "\"\"", "[0].memberDob"},
                                            {"/1/memberAnniversary", "\"\"", "[1].memberAnniversary"},
                                            {"/1/memberPassword", "null", "[1].memberPassword"},
                                            {"/0/isNotInterested", "\"no\"", "[0].isNotInterested"},
                                            {"/0/memberContact", "9876543210", "[0].memberContact"},
                                        });
}

TEST(MemberInfo, EmptyGstReads)
{
    const QList<MemberInfo> members = member_info::memberInfoFromJson(fixture("member_info.json"));
    // An empty GST string is accepted and kept as empty text. Only null is refused.
    EXPECT_TRUE(members.at(0).memberGst.isEmpty());
    EXPECT_EQ(members.at(1).memberGst, QStringLiteral("27ABCDE1234F1Z5"));
}

TEST(MemberTransaction, DebitWithoutPaymentMethodIsWrittenWithNull)
{
    // std::nullopt removes the payment method key from the second entry. The first entry keeps its
    // payment method object.
    const QByteArray text =
        records_test::withChange(fixture("member_transaction.json"), "/1/transPaymentMethod", std::nullopt);
    const QList<MemberTransaction> entries = member_transaction::memberTransactionFromJson(text);
    ASSERT_EQ(entries.size(), 2);
    ASSERT_TRUE(entries.at(0).transPaymentMethod.has_value());
    EXPECT_EQ(entries.at(0).transPaymentMethod->methodName, QStringLiteral("Cash"));
    EXPECT_FALSE(entries.at(1).transPaymentMethod.has_value());
    // The absent method is still written, as an explicit null, rather than being dropped.
    const nlohmann::ordered_json written = entries.at(1).toJson();
    EXPECT_TRUE(written.at("transPaymentMethod").is_null());
    // Index 7 means the method is the eighth of the 13 keys.
    EXPECT_EQ(keysOf(written).at(7), "transPaymentMethod");
    EXPECT_EQ(keysOf(written).size(), 13u);
}

TEST(MemberTransaction, WholeAmountReadsAsDouble)
{
    // The whole number 500 replaces the fractional amount in the fixture, and the double field
    // still accepts it.
    const QByteArray text = records_test::withChange(fixture("member_transaction.json"), "/0/transAmount", "500");
    const MemberTransaction entry = member_transaction::memberTransactionFromJson(text).at(0);
    EXPECT_EQ(entry.transAmount, 500.0);
    // The amount is written back as 500.0. Unlike OtherSale's NumberAsRead fields, this field does
    // not keep the integer form it was read in.
    EXPECT_EQ(records::toCompactText(entry.toJson().at("transAmount")), "500.0");
}

TEST(MemberTransaction, FailsTheWholeList)
{
    // An integer status fails even when it is sent in the whole-valued form 1.0. remarks is
    // required inside the payment method. The method must be an object: a string or an array
    // fails. An amount in quotes fails, and a null memberId fails.
    records_test::expectWholeParseFails(
        QStringLiteral("dataModels/member_transaction.json"), &member_transaction::memberTransactionFromJson,
        {
            {"/1/status", "1.0", "[1].status"},
            {"/0/transPaymentMethod/remarks", std::nullopt, "[0].transPaymentMethod.remarks"},
            {"/0/transPaymentMethod", "\"pm1\"", "[0].transPaymentMethod"},
            {"/0/transPaymentMethod", "[]", "[0].transPaymentMethod"},
            {"/1/transAmount", "\"499.5\"", "[1].transAmount"},
            {"/1/memberId", "null", "[1].memberId"},
        });
}

TEST(Transaction, WritesTheTwelveKeysForARequestBody)
{
    // The exchange register places a transaction whole in a request body.
    const QByteArray text = R"({"updatedAt":"2024-03-05T10:19:44Z","transDate":"2024-03-05","memberId":"mem1",
        "_id":"t1","transAmount":100,"transDescription":"","transType":"Debit","transSource":"sale",
        "entryType":"Goods","profileImage":"","status":1,"createdAt":"2024-03-05T10:19:44.5+05:30","extra":1})";
    // Parsing a single record ignores the unknown "extra" key, and writing emits only the twelve
    // known keys in a fixed order.
    const Transaction transaction = records::parseOne<Transaction>(text);
    // transDate is read from a date-only value and written with a midnight time and no zone
    // suffix. The amount 100 becomes 100.0. For createdAt, 10:19:44.5+05:30 minus the offset gives
    // 04:49:44.500Z. For updatedAt, the Z time only gains .000.
    EXPECT_EQ(records::toCompactText(transaction.toJson()),
              R"({"_id":"t1","memberId":"mem1","transDate":"2024-03-05T00:00:00.000","transAmount":100.0,)"
              R"("transDescription":"","transType":"Debit","transSource":"sale","entryType":"Goods",)"
              R"("profileImage":"","status":1,"createdAt":"2024-03-05T04:49:44.500Z",)"
              R"("updatedAt":"2024-03-05T10:19:44.000Z"})");
}

TEST(MemberMedia, FailsTheWholeList)
{
    // entryType is required. A mediaDate in day-month-year order fails, and a boolean remarks
    // fails.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/member_media.json"),
                                        &member_media::memberMediaFromJson,
                                        {
                                            {"/1/entryType", std::nullopt, "[1].entryType"},
                                            {"/0/mediaDate", "\"01-03-2024\"", "[0].mediaDate"},
                                            {"/1/remarks", "false", "[1].remarks"},
                                        });
}

TEST(SecondStock, UnitInStockWithoutBuyerOrTransactionReadsAndWritesNulls)
{
    // Given an unsold unit sent with saleMember null and no purchaseTransaction key at all,
    const QByteArray text =
        records_test::withChange(fixture("second_stock.json"), "/1/purchaseTransaction", std::nullopt);
    // when it is read,
    const SecondStock unit = second_stock::secondStockFromJson(text).at(1);
    // then both are empty and written as null.
    EXPECT_FALSE(unit.saleMember.has_value());
    // The fixture sends saleMember as null for this unit, while purchaseTransaction was removed
    // outright. Both cases read as empty optionals.
    EXPECT_FALSE(unit.purchaseTransaction.has_value());
    const nlohmann::ordered_json written = unit.toJson();
    // Both empty optionals are written as explicit null keys rather than omitted.
    EXPECT_TRUE(written.at("saleMember").is_null());
    EXPECT_TRUE(written.at("purchaseTransaction").is_null());
    // This unit's proofMedia reads as an empty list. A null proofMedia, by contrast, fails the
    // list in FailsTheWholeList below.
    EXPECT_TRUE(unit.proofMedia.isEmpty());
}

TEST(SecondStock, WritesTheTrailingKeysAfterTheCommonOnes)
{
    const SecondStock unit = second_stock::secondStockFromJson(fixture("second_stock.json")).at(0);
    const std::vector<std::string> keys = keysOf(unit.toJson());
    // The size check also guards the keys.end() - 8 arithmetic on the next line.
    ASSERT_EQ(keys.size(), 25u);
    const std::vector<std::string> tail(keys.end() - 8, keys.end());
    const std::vector<std::string> expected = {"status",    "createdAt",   "updatedAt",  "brand",
                                               "modelName", "productType", "saleMember", "isPaymentReceived"};
    EXPECT_EQ(tail, expected);
    // In this document the nested product type ends with useInPreOwned. Sale invoices instead
    // write it first.
    EXPECT_EQ(keysOf(unit.toJson().at("productType")).back(), "useInPreOwned");
    ASSERT_TRUE(unit.saleMember.has_value());
    EXPECT_EQ(unit.saleMember->memberName, QStringLiteral("Deccan Mobiles"));
    // proofMedia holds plain strings, kept in the order they were sent.
    EXPECT_EQ(unit.proofMedia, (QList<QString>{QStringLiteral("id-front.jpg"), QStringLiteral("id-back.jpg")}));
}

TEST(SecondStock, WholeCostPriceReadsAsDouble)
{
    // Whole-valued 12 replaces the fixture's cost price and is read as the double 12.0.
    const QByteArray text = records_test::withChange(fixture("second_stock.json"), "/0/costPrice", "12");
    EXPECT_EQ(second_stock::secondStockFromJson(text).at(0).costPrice, 12.0);
}

TEST(SecondStock, FailsTheWholeList)
{
    // invNumber is an integer here, so 12.0 fails. purchaseMember is required and fails when null
    // or missing, unlike saleMember. Nested failures report dotted paths with array indexes, such
    // as [0].proofMedia[1]. warrantyDate is required, and brand.valueType must be text.
    records_test::expectWholeParseFails(
        QStringLiteral("dataModels/second_stock.json"), &second_stock::secondStockFromJson,
        {
            {"/0/invNumber", "12.0", "[0].invNumber"},
            {"/1/purchaseMember", "null", "[1].purchaseMember"},
            {"/1/purchaseMember", std::nullopt, "[1].purchaseMember"},
            {"/1/productType/useInPreOwned", std::nullopt, "[1].productType.useInPreOwned"},
            {"/1/proofMedia", "null", "[1].proofMedia"},
            {"/0/proofMedia/1", "{}", "[0].proofMedia[1]"},
            {"/0/purchaseTransaction/transAmount", "null", "[0].purchaseTransaction.transAmount"},
            {"/0/saleMember/memberDob", "\"\"", "[0].saleMember.memberDob"},
            {"/1/warrantyDate", std::nullopt, "[1].warrantyDate"},
            {"/0/brand/valueType", "1", "[0].brand.valueType"},
        });
}

} // namespace

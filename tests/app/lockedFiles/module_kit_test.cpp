// The request pieces every list-and-form screen is built from: list bodies, save and delete bodies and the
// latest-reply gate. (The save guard works on the global controller: save_guard_test.cpp.)
#include <gtest/gtest.h>

#include <optional>

#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/requests/reply_gate.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// One named case of the where-builder table: build runs its chained calls on a fresh Where, and
// expected is the exact dump() text, so key order and escaping must match byte for byte.
struct WhereCase {
    const char *name;
    // Receives an empty Where by reference; a case with no calls checks the default body.
    std::function<void(list_query::Where &)> build;
    const char *expected;
};

// An empty fixture; it only exists so TEST_P can take WhereCase parameters.
class ListQueryWhere : public ::testing::TestWithParam<WhereCase> {};

// Each case starts from a default-constructed Where, so every condition in the dump comes from
// that case's build.
TEST_P(ListQueryWhere, ConditionsJoinInTheOrderTheyAreAdded)
{
    list_query::Where where;
    GetParam().build(where);
    EXPECT_EQ(where.toJson().dump(), GetParam().expected);
}

// The last lambda turns each case's name into the test's name suffix, so names must stay valid
// gtest identifiers (letters, digits, underscores).
INSTANTIATE_TEST_SUITE_P(
    Kit, ListQueryWhere,
    ::testing::Values(
        WhereCase{"Nothing", [](list_query::Where &) {}, "{}"},
        WhereCase{"LiveOnly", [](list_query::Where &w) { w.live(); }, R"({"$and":[{"status":1}]})"},
        WhereCase{"EmptySearchAddsNothing",
                  [](list_query::Where &w) {
                      // A null search text adds no condition even though fields are given; search
                      // returns the Where, so live() chains onto it.
                      w.search({u"a"_s, u"b"_s}, QString()).live();
                  },
                  R"({"$and":[{"status":1}]})"},
        WhereCase{"SearchIsEscapedAsTypedAndCaseInsensitive",
                  [](list_query::Where &w) {
                      // The regex metacharacters "(" and "." are escaped with a backslash so the
                      // typed text matches literally, with "$options":"i" for case; two fields
                      // become an "$or" of one match per field.
                      w.search({u"sku"_s, u"invNumber"_s}, u"(A.1"_s);
                  },
                  R"({"$and":[{"$or":[{"sku":{"$regex":"\\(A\\.1","$options":"i"}},)"
                  R"({"invNumber":{"$regex":"\\(A\\.1","$options":"i"}}]}]})"},
        WhereCase{"SearchOfOneFieldIsTheMatchWithoutOr",
                  [](list_query::Where &w) { w.search({u"sku"_s}, u"Ab+1"_s).live(); },
                  R"({"$and":[{"sku":{"$regex":"Ab\\+1","$options":"i"}},{"status":1}]})"},
        WhereCase{"ClearedChoiceIsNoFilter",
                  [](list_query::Where &w) {
                      // Both the text "null" and an empty QString count as a cleared choice and
                      // add nothing, so only live() contributes {"status":1}.
                      w.equalsChosen(u"brand"_s, u"null"_s).equalsChosen(u"type"_s, QString()).live();
                  },
                  R"({"$and":[{"status":1}]})"},
        WhereCase{"ChosenTextStaysText", [](list_query::Where &w) { w.equalsChosen(u"gstPercent"_s, u"18"_s); },
                  R"({"$and":[{"gstPercent":"18"}]})"},
        WhereCase{"DateRange", [](list_query::Where &w) { w.between(u"saleDate"_s, u"2024-3-1"_s, u"2024-3-5"_s); },
                  R"({"$and":[{"saleDate":{"$gte":"2024-3-1","$lte":"2024-3-5"}}]})"},
        WhereCase{"DateBounds",
                  [](list_query::Where &w) { w.bounds(u"invDate"_s, u"2024-3-1"_s, u"2024-3-5"_s).live(); },
                  R"({"$and":[{"$and":[{"invDate":{"$gte":"2024-3-1"}},{"invDate":{"$lte":"2024-3-5"}}]},)"
                  R"({"status":1}]})"},
        WhereCase{"LoneConditionAsItIs", [](list_query::Where &w) { w.live().lone(); }, R"({"status":1})"},
        WhereCase{"LoneOnlyWithOneCondition", [](list_query::Where &w) { w.lone().equals(u"a"_s, u"1"_s).live(); },
                  R"({"$and":[{"a":"1"},{"status":1}]})"},
        WhereCase{"LoneWithNothingIsEmpty", [](list_query::Where &w) { w.lone(); }, R"({})"}),
    [](const auto &info) { return std::string(info.param.name); });

// pageRequest builds on the first body: model, sort and message stay first, then the new where,
// the limit and the page number.
TEST(ListQuery, APageRequestCarriesTheTabsModelSortAndMessageInOrder)
{
    // The sorted overload writes useModel, an empty useWhere, useSort, useLimit and useMessage, in
    // that order.
    const json first = list_query::initialRequest(u"SingleValue"_s, "valueName", 1000, u"Brand Info"_s);
    EXPECT_EQ(
        first.dump(),
        R"({"useModel":"SingleValue","useWhere":{},"useSort":"valueName","useLimit":1000,"useMessage":"Brand Info"})");
    list_query::Where where;
    where.live();
    // Page 3 with limit 1000: the empty useWhere of the first body is replaced by the live filter
    // and placed after useMessage, followed by useLimit and usePage.
    EXPECT_EQ(list_query::pageRequest(first, where, 1000, 3).dump(),
              R"({"useModel":"SingleValue","useSort":"valueName","useMessage":"Brand Info",)"
              R"("useWhere":{"$and":[{"status":1}]},"useLimit":1000,"usePage":3})");
}

// The first body of a tab, byte for byte: the server's screens have always sent these keys in this order, and the
// lists that leave the order to the server send no "useSort" key at all (a null one is a different body).
struct FirstBodyCase {
    const char *name;
    QString model;
    // nullopt selects the initialRequest overload without a sort, which writes no useSort key;
    // json(nullptr) still writes "useSort":null.
    std::optional<json> sort;
    int limit;
    QString message;
    const char *expected;
};

class ListQueryFirstBody : public ::testing::TestWithParam<FirstBodyCase> {};

TEST_P(ListQueryFirstBody, KeepsTheKeysAndTheirOrder)
{
    const FirstBodyCase &c = GetParam();
    // Chooses the overload by whether a sort is present, so both overloads share the same
    // expected-text table.
    const json body = c.sort ? list_query::initialRequest(c.model, *c.sort, c.limit, c.message)
                             : list_query::initialRequest(c.model, c.limit, c.message);
    EXPECT_EQ(body.dump(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ListQueryFirstBody,
    ::testing::Values(
        FirstBodyCase{"SortByField", u"SingleValue"_s, json("valueName"), 1000, u"Brand Info"_s,
                      R"({"useModel":"SingleValue","useWhere":{},"useSort":"valueName","useLimit":1000,)"
                      R"("useMessage":"Brand Info"})"},
        FirstBodyCase{"SortByMap", u"SaleInvoice"_s, json{{"invDate", -1}, {"invNumber", 1}}, 30, u"Sale Info"_s,
                      R"({"useModel":"SaleInvoice","useWhere":{},"useSort":{"invDate":-1,"invNumber":1},)"
                      R"("useLimit":30,"useMessage":"Sale Info"})"},
        FirstBodyCase{"NullSortStaysInTheBody", u"PaymentMethod"_s, json(nullptr), 50, u"Payment Info"_s,
                      R"({"useModel":"PaymentMethod","useWhere":{},"useSort":null,"useLimit":50,)"
                      R"("useMessage":"Payment Info"})"},
        FirstBodyCase{"StockLines", u"PurchaseStock"_s, std::nullopt, 100, u"Stock Info"_s,
                      R"({"useModel":"PurchaseStock","useWhere":{},"useLimit":100,"useMessage":"Stock Info"})"},
        FirstBodyCase{"PreOwnedSearch", u"SecondStock"_s, std::nullopt, 200, u"SKU Info"_s,
                      R"({"useModel":"SecondStock","useWhere":{},"useLimit":200,"useMessage":"SKU Info"})"},
        FirstBodyCase{"MemberRegister", u"MemberInfo"_s, std::nullopt, 25, u"Vendor Info"_s,
                      R"({"useModel":"MemberInfo","useWhere":{},"useLimit":25,"useMessage":"Vendor Info"})"}),
    [](const auto &info) { return std::string(info.param.name); });

// Given a first body without a sort, the pages after it carry none either.
TEST(ListQuery, APageAfterASortlessFirstBodyHasNoSort)
{
    // The sortless overload; the page built from it keeps model and message only, then where,
    // limit and page.
    const json first = list_query::initialRequest(u"OtherSale"_s, 200, u"SKU Info"_s);
    list_query::Where where;
    where.live();
    EXPECT_EQ(list_query::pageRequest(first, where, 200, 2).dump(),
              R"({"useModel":"OtherSale","useMessage":"SKU Info","useWhere":{"$and":[{"status":1}]},)"
              R"("useLimit":200,"usePage":2})");
}

TEST(RecordRequests, NewRecordsAreInsertedAndEditsUpdateTheOneRecord)
{
    // A minimal list body: the save and delete bodies copy its useModel and useWhere ahead of
    // their own keys.
    const json list = {{"useModel", "PaymentMethod"}, {"useWhere", {{"$and", json::array({{{"status", 1}}})}}}};
    const json data = {{"methodName", "Cash"}};

    // The id "0" marks a new record: insertOne sent by POST, with no useUpdateWhere key in the
    // body.
    EXPECT_EQ(record_requests::savePath(u"0"_s), u"common/insertOne");
    EXPECT_EQ(record_requests::saveMethod(u"0"_s), HttpMethod::Post);
    EXPECT_FALSE(record_requests::saveBody(list, data, u"0"_s).contains("useUpdateWhere"));

    // A real id such as "pm-1" selects updateOne by PUT, and the id itself becomes the value of
    // useUpdateWhere after useData.
    EXPECT_EQ(record_requests::savePath(u"pm-1"_s), u"common/updateOne");
    EXPECT_EQ(record_requests::saveMethod(u"pm-1"_s), HttpMethod::Put);
    EXPECT_EQ(record_requests::saveBody(list, data, u"pm-1"_s).dump(),
              R"({"useModel":"PaymentMethod","useWhere":{"$and":[{"status":1}]},"useData":{"methodName":"Cash"},)"
              R"("useUpdateWhere":"pm-1"})");
    // A soft delete is an update that sets status 0 (the value live() filters away) and adds
    // skipMiddleWare and isDelete, both true.
    EXPECT_EQ(record_requests::softDeleteBody(list, u"pm-1"_s).dump(),
              R"({"useModel":"PaymentMethod","useWhere":{"$and":[{"status":1}]},"useData":{"status":0},)"
              R"("useUpdateWhere":"pm-1","skipMiddleWare":true,"isDelete":true})");
}

TEST(ReplyGate, OnlyTheNewestTicketCountsAndADropStalesEveryOne)
{
    LatestReplyGate gate;
    // Each next() issues a new ticket, so the second one makes the first stale at once.
    const auto first = gate.next();
    const auto second = gate.next();
    EXPECT_FALSE(gate.isCurrent(first));
    EXPECT_TRUE(gate.isCurrent(second));
    // dropAll stales even the newest ticket; a reply holding it no longer counts.
    gate.dropAll();
    EXPECT_FALSE(gate.isCurrent(second));
}

TEST(ReplyGate, RequestsThatJoinTheLatestTicketStayCurrentTogetherUntilTheNextOneOrADrop)
{
    LatestReplyGate gate;
    // The pages of one list share a ticket: none overtakes another.
    const auto page1 = gate.latest();
    const auto page2 = gate.latest();
    EXPECT_TRUE(gate.isCurrent(page1));
    EXPECT_TRUE(gate.isCurrent(page2));
    // A drop stales the shared ticket for every page that joined it.
    gate.dropAll();
    EXPECT_FALSE(gate.isCurrent(page1));
    // A latest() taken after the drop is current again.
    const auto after = gate.latest();
    EXPECT_TRUE(gate.isCurrent(after));
    // A later next() stales every ticket taken by latest() before it, just as it stales earlier
    // next() tickets.
    gate.next();
    EXPECT_FALSE(gate.isCurrent(after));
}

} // namespace

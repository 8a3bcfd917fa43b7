// The request pieces every list-and-form screen is built from: list bodies, save and delete bodies and the
// latest-reply gate. (The save guard works on the global controller: save_guard_test.cpp.)
#include <gtest/gtest.h>

#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/requests/reply_gate.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

struct WhereCase {
    const char *name;
    std::function<void(list_query::Where &)> build;
    const char *expected;
};

class ListQueryWhere : public ::testing::TestWithParam<WhereCase> {};

TEST_P(ListQueryWhere, ConditionsJoinInTheOrderTheyAreAdded)
{
    list_query::Where where;
    GetParam().build(where);
    EXPECT_EQ(where.toJson().dump(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ListQueryWhere,
    ::testing::Values(WhereCase{"Nothing", [](list_query::Where &) {}, "{}"},
                      WhereCase{"LiveOnly", [](list_query::Where &w) { w.live(); }, R"({"$and":[{"status":1}]})"},
                      WhereCase{"EmptySearchAddsNothing",
                                [](list_query::Where &w) {
                                    w.search({u"a"_s, u"b"_s}, QString()).live();
                                },
                                R"({"$and":[{"status":1}]})"},
                      WhereCase{"SearchIsEscapedAndCaseInsensitive",
                                [](list_query::Where &w) {
                                    w.search({u"sku"_s, u"invNumber"_s}, u"(A.1"_s);
                                },
                                R"({"$and":[{"$or":[{"sku":{"$regex":"\\(a\\.1","$options":"i"}},)"
                                R"({"invNumber":{"$regex":"\\(a\\.1","$options":"i"}}]}]})"},
                      WhereCase{"ClearedChoiceIsNoFilter",
                                [](list_query::Where &w) {
                                    w.equalsChosen(u"brand"_s, u"null"_s).equalsChosen(u"type"_s, QString()).live();
                                },
                                R"({"$and":[{"status":1}]})"},
                      WhereCase{"ChosenTextStaysText",
                                [](list_query::Where &w) { w.equalsChosen(u"gstPercent"_s, u"18"_s); },
                                R"({"$and":[{"gstPercent":"18"}]})"},
                      WhereCase{"DateRange",
                                [](list_query::Where &w) { w.between(u"saleDate"_s, u"2024-3-1"_s, u"2024-3-5"_s); },
                                R"({"$and":[{"saleDate":{"$gte":"2024-3-1","$lte":"2024-3-5"}}]})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListQuery, APageRequestCarriesTheTabsModelSortAndMessageInOrder)
{
    const json first = list_query::initialRequest(u"SingleValue"_s, "valueName", 1000, u"Brand Info"_s);
    EXPECT_EQ(
        first.dump(),
        R"({"useModel":"SingleValue","useWhere":{},"useSort":"valueName","useLimit":1000,"useMessage":"Brand Info"})");
    list_query::Where where;
    where.live();
    EXPECT_EQ(list_query::pageRequest(first, where, 1000, 3).dump(),
              R"({"useModel":"SingleValue","useSort":"valueName","useMessage":"Brand Info",)"
              R"("useWhere":{"$and":[{"status":1}]},"useLimit":1000,"usePage":3})");
}

TEST(RecordRequests, NewRecordsAreInsertedAndEditsUpdateTheOneRecord)
{
    const json list = {{"useModel", "PaymentMethod"}, {"useWhere", {{"$and", json::array({{{"status", 1}}})}}}};
    const json data = {{"methodName", "Cash"}};

    EXPECT_EQ(record_requests::savePath(u"0"_s), u"common/insertOne");
    EXPECT_EQ(record_requests::saveMethod(u"0"_s), HttpMethod::Post);
    EXPECT_FALSE(record_requests::saveBody(list, data, u"0"_s).contains("useUpdateWhere"));

    EXPECT_EQ(record_requests::savePath(u"pm-1"_s), u"common/updateOne");
    EXPECT_EQ(record_requests::saveMethod(u"pm-1"_s), HttpMethod::Put);
    EXPECT_EQ(record_requests::saveBody(list, data, u"pm-1"_s).dump(),
              R"({"useModel":"PaymentMethod","useWhere":{"$and":[{"status":1}]},"useData":{"methodName":"Cash"},)"
              R"("useUpdateWhere":"pm-1"})");
    EXPECT_EQ(record_requests::softDeleteBody(list, u"pm-1"_s).dump(),
              R"({"useModel":"PaymentMethod","useWhere":{"$and":[{"status":1}]},"useData":{"status":0},)"
              R"("useUpdateWhere":"pm-1","skipMiddleWare":true,"isDelete":true})");
}

TEST(ReplyGate, OnlyTheNewestTicketCountsAndADropStalesEveryOne)
{
    LatestReplyGate gate;
    const auto first = gate.next();
    const auto second = gate.next();
    EXPECT_FALSE(gate.isCurrent(first));
    EXPECT_TRUE(gate.isCurrent(second));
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
    gate.dropAll();
    EXPECT_FALSE(gate.isCurrent(page1));
    const auto after = gate.latest();
    EXPECT_TRUE(gate.isCurrent(after));
    gate.next();
    EXPECT_FALSE(gate.isCurrent(after));
}

} // namespace

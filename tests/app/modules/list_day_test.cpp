// The invoice lists that open on today's invoices (Sale, Purchase, Other Sale) over midnight: the first fetch of a new
// day asks for the new day from its first page, and nothing of the day before stays in the list or arrives late.
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "lockedFiles/common_utils_paging.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using Reply = LoopbackServer::Reply;

namespace {

// One of the lists: how it is built, the day its range was last set to today and the range itself, and the fixture
// of one of its records.
struct DayList {
    const char *name;
    std::function<std::unique_ptr<ModuleController>(const AppDeps &deps)> make;
    std::function<toolkit::Rx<QString> &(ModuleController *)> day;
    std::function<toolkit::Rx<QString> &(ModuleController *)> from;
    std::function<toolkit::Rx<QString> &(ModuleController *)> to;
    const char *recordFixture;
};

void PrintTo(const DayList &list, std::ostream *out)
{
    *out << list.name;
}

const DayList dayLists[] = {
    {"Sale", [](const AppDeps &deps) { return std::make_unique<AllSaleController>(deps); },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<AllSaleController *>(c)->fetchDay; },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<AllSaleController *>(c)->fromDate; },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<AllSaleController *>(c)->toDate; },
     "dataModels/sale_invoice.json"},
    {"Purchase", [](const AppDeps &deps) { return std::make_unique<AllPurchaseController>(deps); },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<AllPurchaseController *>(c)->filterDay; },
     [](ModuleController *c) -> toolkit::Rx<QString> & {
         return static_cast<AllPurchaseController *>(c)->filterFromDate;
     },
     [](ModuleController *c) -> toolkit::Rx<QString> & {
         return static_cast<AllPurchaseController *>(c)->filterToDate;
     },
     "dataModels/purchase_invoice.json"},
    {"OtherSale", [](const AppDeps &deps) { return std::make_unique<OtherAllSaleController>(deps); },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<OtherAllSaleController *>(c)->fetchDay; },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<OtherAllSaleController *>(c)->fromDate; },
     [](ModuleController *c) -> toolkit::Rx<QString> & { return static_cast<OtherAllSaleController *>(c)->toDate; },
     "dataModels/other_sale.json"},
};

// A list against a loopback server that answers its page requests from a queue (an empty last page once the queue is
// empty), on a clock at 11:30 on 5 March 2024 in the shop.
class ListOverMidnight : public FrameTest, public ::testing::WithParamInterface<DayList> {
protected:
    std::mutex mutex;
    std::deque<Reply> replies;
    std::unique_ptr<GlobalController> global;
    std::unique_ptr<ModuleController> list;
    int records = 0;

    void SetUp() override
    {
        FrameTest::SetUp();
        token = u"tok"_s;
        fakes.clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(6, 0), QTimeZone::utc()));
        global = std::make_unique<GlobalController>(seams());
        global->isProcessing.set(false);
        server.respond("common/getAll", [this](const LoopbackServer::Request &) {
            std::lock_guard lock(mutex);
            if (replies.empty())
                return Reply::with(200, page(0, false, nullptr));
            Reply reply = replies.front();
            replies.pop_front();
            return reply;
        });
        list = GetParam().make(AppDeps{nullptr, env.get(), global.get()});
        list->setApiEnvironment(env.get());
    }

    void TearDown() override
    {
        server.endResponders();
        server.release();
        list.reset();
        global.reset();
    }

    // A page reply of `count` records of the list's kind, each with an id of its own.
    std::string page(int count, bool hasNextPage, const json &nextPage)
    {
        json docs = json::array();
        for (int i = 0; i < count; ++i) {
            json record = fixtureJson(GetParam().recordFixture).at(0);
            record["_id"] = "record-" + std::to_string(++records);
            docs.push_back(record);
        }
        return json{{"message", "OK"}, {"data", {{"docs", docs}, {"hasNextPage", hasNextPage}, {"nextPage", nextPage}}}}
            .dump();
    }

    void queue(std::string body, bool hold = false)
    {
        Reply reply = Reply::with(200, std::move(body));
        reply.hold = hold;
        std::lock_guard lock(mutex);
        replies.push_back(std::move(reply));
    }

    json request(std::size_t index) const { return json::parse(server.requests().at(index).body); }

    // The asked dates of a request: every "$gte" and "$lte" of its "useWhere", in order.
    static std::string askedDates(const json &body)
    {
        std::string dates;
        std::function<void(const json &)> walk = [&](const json &value) {
            if (value.is_object()) {
                for (const auto &[key, item] : value.items()) {
                    if ((key == "$gte" || key == "$lte") && item.is_string())
                        dates += key + " " + item.get<std::string>() + " ";
                    else
                        walk(item);
                }
            } else if (value.is_array()) {
                for (const json &item : value)
                    walk(item);
            }
        };
        walk(body["useWhere"]);
        return dates;
    }

    QStringList range() const
    {
        ModuleController *controller = list.get();
        return {GetParam().day(controller).value(), GetParam().from(controller).value(),
                GetParam().to(controller).value()};
    }
};

TEST_P(ListOverMidnight, GivenPagesOfYesterdayWhenTheListIsFetchedTodayThenItStartsOverWithTodaysFirstPage)
{
    // Given the first page of today's list, and its second page on the same day
    queue(page(1, true, 2));
    list->start();
    ASSERT_TRUE(waitSettled(1));
    queue(page(1, true, 3));
    list->fetchDataTab1(u"scroll"_s);
    ASSERT_TRUE(waitSettled(2));
    EXPECT_EQ(request(1)["usePage"], 2) << "the same day goes on with the next page";
    EXPECT_EQ(list->tabDataSize(0), 2);
    EXPECT_EQ(askedDates(request(1)), "$gte 2024-03-05 $lte 2024-03-05 ");

    // and its third page still under way when the day turns
    queue(page(1, true, 4), /*hold=*/true);
    list->fetchDataTab1(u"scroll"_s);
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 3; }));
    fakes.clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(20, 0), QTimeZone::utc())); // 01:30 on 6 March

    // When the list asks for its next page
    list->fetchDataTab1(u"scroll"_s);

    // Then the day before is gone at once and the new day is asked for from its first page
    EXPECT_EQ(list->tabDataSize(0), 0);
    EXPECT_EQ(range(), (QStringList{u"2024-03-06"_s, u"2024-03-06"_s, u"2024-03-06"_s}));
    server.release();
    ASSERT_TRUE(waitSettled(4));
    ASSERT_TRUE(waitFor([this] { return !list->isLoadingTab1(); }));
    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(request(3)["usePage"], 1);
    EXPECT_EQ(askedDates(request(3)), "$gte 2024-03-06 $lte 2024-03-06 ");
    EXPECT_EQ(list->tabDataSize(0), 0) << "the page of the day before that arrived late is dropped";
    EXPECT_FALSE(list->tab1MoreData());
}

TEST_P(ListOverMidnight, GivenARangeChosenYesterdayWhenTheListStartsOverTodayThenItShowsToday)
{
    // Given a range chosen in the drawer
    list->start();
    ASSERT_TRUE(waitSettled(1));
    GetParam().from(list.get()).set(u"2024-02-01"_s);
    GetParam().to(list.get()).set(u"2024-02-10"_s);
    common_utils::resetThenFetchNewData(list.get(), 0, u"filter"_s);
    ASSERT_TRUE(waitSettled(2));
    EXPECT_EQ(askedDates(request(1)), "$gte 2024-02-01 $lte 2024-02-10 ") << "the same day keeps the chosen range";

    // When the list starts over on the next day
    fakes.clock.setNow(QDateTime(QDate(2024, 3, 6), QTime(6, 0), QTimeZone::utc()));
    queue(page(1, false, nullptr));
    common_utils::resetThenFetchNewData(list.get(), 0, u"topTabBar"_s);
    ASSERT_TRUE(waitSettled(3));

    // Then it asks for that day
    EXPECT_EQ(askedDates(request(2)), "$gte 2024-03-06 $lte 2024-03-06 ");
    EXPECT_EQ(list->tabDataSize(0), 1);
}

INSTANTIATE_TEST_SUITE_P(InvoiceLists, ListOverMidnight, ::testing::ValuesIn(dayLists),
                         [](const ::testing::TestParamInfo<DayList> &info) { return std::string(info.param.name); });

} // namespace

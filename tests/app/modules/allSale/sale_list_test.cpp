/*
 * Unit tests of AllSaleController against a loopback server whose "common/getAll" responder pops
 * queued replies and gives an empty last page once the queue is empty. The tests cover the request
 * body built from dates, search texts, tab and page, and the move to a new shop day. They also
 * cover brand and finance filtering of both tabs, skipping pages filtered to nothing, dropping
 * stale replies, tab resets, failed pages and the spreadsheet export. Every test starts with
 * ready(), so request 0 is that first fetch. Request counts and indices later in a test include
 * it.
 */
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>

#include "lockedFiles/common_utils_paging.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "sale_list_support.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"
#include "testlib/xlsx_reading.h"

using namespace Qt::StringLiterals;
using namespace sale_list_test;
using Reply = LoopbackServer::Reply;

namespace {

// An active brand as the global brand list holds it; its name is what the list titles show.
SingleValue brand(const QString &id, const QString &name)
{
    SingleValue value;
    value.id = id;
    value.valueType = u"brand"_s;
    value.valueName = name;
    value.status = 1;
    return value;
}

// Whole-hour UTC times for the fake clock.
QDateTime utc(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
}

// The Sale screen's controller against a loopback server that answers the list requests from a queue (an empty last
// page once the queue is empty). The shop's day is 5 March 2024 unless a test moves the clock.
class SaleListTest : public FrameTest {
protected:
    // Guards replies, which the responder and queue() both touch.
    std::mutex mutex;
    std::deque<Reply> replies;
    std::unique_ptr<GlobalController> global;
    std::unique_ptr<AllSaleController> controller;

    void SetUp() override
    {
        FrameTest::SetUp();
        token = u"tok"_s;
        // 06:00 UTC is still 5 March in the shop.
        fakes.clock.setNow(utc(2024, 3, 5, 6));
        global = std::make_unique<GlobalController>(seams());
        global->isProcessing.set(false);
        // Two brands, so a filter on one of them has something to leave out.
        global->brandValues = {brand(u"brand-x"_s, u"Orvane"_s), brand(u"brand-y"_s, u"Tellmo"_s)};
        // The one payment method heads a column of the export.
        global->paymentMethodList = {paymentMethod(u"pm-cash"_s, u"Cash"_s)};
        server.respond("common/getAll", [this](const LoopbackServer::Request &) {
            std::lock_guard lock(mutex);
            // With nothing queued, the answer is an empty page with no next page, which ends any
            // further paging.
            if (replies.empty())
                return Reply::with(200, pageReply({}, false, nullptr));
            Reply reply = replies.front();
            replies.pop_front();
            return reply;
        });
        controller = std::make_unique<AllSaleController>(AppDeps{nullptr, env.get(), global.get()});
        controller->setApiEnvironment(env.get());
    }

    void TearDown() override
    {
        // The responders end and held replies are let go before the controllers are destroyed.
        server.endResponders();
        server.release();
        controller.reset();
        global.reset();
    }

    // A held reply waits in the server until server.release(), which lets a test choose the order
    // in which replies arrive.
    void queue(std::string body, int status = 200, bool hold = false)
    {
        Reply reply = Reply::with(status, std::move(body));
        reply.hold = hold;
        std::lock_guard lock(mutex);
        replies.push_back(std::move(reply));
    }

    // Started as the bindings start it: the first fetch (today, all brands) has come back empty.
    void ready()
    {
        controller->start();
        ASSERT_TRUE(waitSettled(1));
        ASSERT_TRUE(idle());
    }

    // Waits for both tabs' loading flags to drop, then processes events so anything queued by the
    // last reply has run.
    bool idle()
    {
        const bool ok =
            waitFor([this] { return !controller->isLoadingTab1.value() && !controller->isLoadingTab2.value(); });
        QCoreApplication::processEvents();
        return ok;
    }

    json requestBody(std::size_t index) const { return json::parse(server.requests().at(index).body); }

    static QStringList ids(const toolkit::RxList<SaleInvoice> &list)
    {
        QStringList out;
        for (const SaleInvoice &invoice : list.items())
            out << invoice.id;
        return out;
    }
};

// Every list body up to its useWhere. The bodies are compared as dumped ordered_json, so the key
// order is part of what is checked.
const std::string kBodyStart =
    R"({"useModel":"SaleInvoice","useSort":{"createdAt":1,"invNumber":1},"useMessage":"Sale Info","useWhere":)";
// A one-day range for the fixed shop day.
const std::string kToday = R"({"$and":[{"invDate":{"$gte":"2024-03-05"}},{"invDate":{"$lte":"2024-03-05"}}]})";

TEST_F(SaleListTest, TheListRequestCarriesOnlyTheFiltersThatAreSet)
{
    struct Case {
        const char *name;
        QString from, to, search1, search2;
        int selectedTab;
        int page;
        std::string where;
        int usePage;
    };
    // A date range goes into the body only when both dates are set; with either one empty it is
    // dropped whole, and {"status":1} always comes last.
    const std::string range = R"({"$and":[{"invDate":{"$gte":"2024-03-01"}},{"invDate":{"$lte":"2024-03-05"}}]})";
    // The search text is regex-escaped and matched case-insensitively. For example, "VR/(42" is
    // sent as the pattern VR\/\(42 with the "i" option, which shows up doubled in the JSON text.
    const Case cases[] = {
        {"both dates",
         u"2024-03-01"_s,
         u"2024-03-05"_s,
         {},
         {},
         0,
         1,
         R"({"$and":[)" + range + R"(,{"status":1}]})",
         1},
        {"no from date", {}, u"2024-03-05"_s, {}, {}, 0, 1, R"({"$and":[{"status":1}]})", 1},
        {"no to date", u"2024-03-01"_s, {}, {}, {}, 0, 1, R"({"$and":[{"status":1}]})", 1},
        {"search text, escaped and as typed",
         u"2024-03-01"_s,
         u"2024-03-05"_s,
         u"VR/(42"_s,
         {},
         0,
         1,
         R"({"$and":[)" + range + R"(,{"invNumberDisplay":{"$regex":"VR\\/\\(42","$options":"i"}},{"status":1}]})",
         1},
        {"search only",
         {},
         {},
         u"0042.*"_s,
         {},
         0,
         1,
         R"({"$and":[{"invNumberDisplay":{"$regex":"0042\\.\\*","$options":"i"}},{"status":1}]})",
         1},
        {"Sale Details in front searches with its own box",
         {},
         {},
         u"0042"_s,
         u"0043"_s,
         1,
         1,
         R"({"$and":[{"invNumberDisplay":{"$regex":"0043","$options":"i"}},{"status":1}]})",
         1},
        {"Sale Records in front ignores the other box", {}, {}, {}, u"0043"_s, 0, 1, R"({"$and":[{"status":1}]})", 1},
        {"a later page",
         u"2024-03-01"_s,
         u"2024-03-05"_s,
         {},
         {},
         0,
         3,
         R"({"$and":[)" + range + R"(,{"status":1}]})",
         3},
    };
    // This only builds bodies: the loop calls listRequestBody, which needs the stored base body
    // that start() sets up.
    controller->start(); // onInit: the stored body the request is built from
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller->fromDate.set(c.from);
        controller->toDate.set(c.to);
        controller->tab1SearchText = c.search1;
        controller->tab2SearchText = c.search2;
        // The selected tab decides whose search box is used: tab 1 uses tab2SearchText and tab 0
        // uses tab1SearchText.
        controller->selectedTab.set(c.selectedTab);
        // usePage in the body follows tab1UsePage.
        controller->tab1UsePage.set(c.page);
        EXPECT_EQ(controller->listRequestBody().dump(),
                  kBodyStart + c.where + R"(,"useLimit":1500,"usePage":)" + std::to_string(c.usePage) + "}");
    }
}

TEST_F(SaleListTest, FirstFetchAsksForTodaysInvoicesOfAllBrands)
{
    ready();
    // The first fetch is today's range plus the status filter, on page 1.
    EXPECT_EQ(requestLines(), std::vector<std::string>{"common/getAll " + kBodyStart + R"({"$and":[)" + kToday +
                                                       R"(,{"status":1}]},"useLimit":1500,"usePage":1})"});
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer tok");
    EXPECT_EQ(controller->tab1Title.value(), u"Sale Records @ All"_s);
    EXPECT_EQ(controller->tab2Title.value(), u"Sale Details @ All"_s);
    // The stored body stays the base one: the invoice edit copies it.
    EXPECT_EQ(controller->fetchTab1.dump(),
              R"({"useModel":"SaleInvoice","useWhere":{},"useSort":{"createdAt":1,"invNumber":1},"useLimit":1500,)"
              R"("useMessage":"Sale Info"})");
}

TEST_F(SaleListTest, OnANewDayTheFirstFetchAsksForThatDay)
{
    ready();
    // A range set by hand on the same shop day is kept by the next filter.
    controller->fromDate.set(u"2024-02-01"_s);
    controller->toDate.set(u"2024-02-10"_s);
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestBody(1)["useWhere"]["$and"][0].dump(),
              R"({"$and":[{"invDate":{"$gte":"2024-02-01"}},{"invDate":{"$lte":"2024-02-10"}}]})")
        << "the same day keeps the chosen range";

    // 20:00 UTC is already 6 March in the shop.
    fakes.clock.setNow(utc(2024, 3, 5, 20));
    // Once the shop day has moved on, filterHelper replaces both dates with the new day and
    // records it in fetchDay.
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(3));
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestBody(2)["useWhere"]["$and"][0].dump(),
              R"({"$and":[{"invDate":{"$gte":"2024-03-06"}},{"invDate":{"$lte":"2024-03-06"}}]})");
    EXPECT_EQ(controller->fromDate.value(), u"2024-03-06"_s);
    EXPECT_EQ(controller->toDate.value(), u"2024-03-06"_s);
    EXPECT_EQ(controller->fetchDay.value(), u"2024-03-06"_s);

    // A list part loaded yesterday is not continued with today's pages: it starts over on page 1.
    queue(pageReply({invoiceOf("a", {"brand-x"}, false)}, true, 2));
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(4));
    ASSERT_TRUE(idle());
    ASSERT_EQ(ids(controller->tab1Data), QStringList{u"a"_s});
    // 20:00 UTC on 6 March is 7 March in the shop, a day after the list was loaded.
    fakes.clock.setNow(utc(2024, 3, 6, 20));
    controller->fetchDataTab1(u"scroll"_s);
    // Both lists are cleared at the time of the scroll, before any reply.
    EXPECT_TRUE(controller->tab1Data.isEmpty());
    EXPECT_TRUE(controller->tab2Data.isEmpty());
    ASSERT_TRUE(waitSettled(5));
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestBody(4)["usePage"], 1);
    EXPECT_EQ(requestBody(4)["useWhere"]["$and"][0].dump(),
              R"({"$and":[{"invDate":{"$gte":"2024-03-07"}},{"invDate":{"$lte":"2024-03-07"}}]})");
}

TEST_F(SaleListTest, BrandAndFinanceFiltersKeepTheMatchingInvoicesInBothTabs)
{
    struct Case {
        const char *name;
        QString brand;
        QString finance;
        QStringList kept;
        QString shownBrand;
        QString brandFilter;
    };
    // Invoice "e" has units of both brands, so it passes the brand-x filter. An unlisted brand id
    // empties brandFilter and shows "All".
    const Case cases[] = {
        {"none", {}, {}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, u"All"_s, {}},
        {"brand", u"brand-x"_s, {}, {u"a"_s, u"b"_s, u"e"_s}, u"Orvane"_s, u"brand-x"_s},
        {"finance", {}, u"Finance"_s, {u"a"_s, u"c"_s}, u"All"_s, {}},
        {"brand and finance", u"brand-x"_s, u"Finance"_s, {u"a"_s}, u"Orvane"_s, u"brand-x"_s},
        {"other brand and finance", u"brand-y"_s, u"Finance"_s, {u"c"_s}, u"Tellmo"_s, u"brand-y"_s},
        {"a brand no longer listed counts as all",
         u"brand-gone"_s,
         {},
         {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s},
         u"All"_s,
         {}},
    };
    // a is brand-x and financed, b is brand-x, c is brand-y and financed, d is brand-y, and e is
    // brand-y plus brand-x.
    const std::vector<json> page{invoiceOf("a", {"brand-x"}, true), invoiceOf("b", {"brand-x"}, false),
                                 invoiceOf("c", {"brand-y"}, true), invoiceOf("d", {"brand-y"}, false),
                                 invoiceOf("e", {"brand-y", "brand-x"}, false)};
    ready();
    // Counts the request made by ready().
    int calls = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        queue(pageReply(page, false, nullptr));
        controller->financeFilter.set(c.finance);
        // The brand is filtered on the client, so each case gets the same full page from the
        // server.
        controller->filterHelper(c.brand);
        ASSERT_TRUE(waitSettled(++calls));
        ASSERT_TRUE(idle());
        EXPECT_EQ(ids(controller->tab1Data), c.kept);
        EXPECT_EQ(ids(controller->tab2Data), c.kept);
        EXPECT_EQ(controller->brandFilter.value(), c.brandFilter);
        EXPECT_EQ(controller->tab1Title.value(), u"Sale Records @ "_s + c.shownBrand);
        EXPECT_EQ(controller->tab2Title.value(), u"Sale Details @ "_s + c.shownBrand);
        // Four frame rows plus one per kept invoice; for example, three kept give seven rows.
        EXPECT_EQ(controller->excelRows.size(), c.kept.size() + 4) << "the export follows the kept invoices";
    }
}

TEST_F(SaleListTest, APageFilteredToNothingIsFollowedByTheNextOne)
{
    ready();
    // Pages 1 and 2 hold only the other brand; page 3 brings one invoice of the chosen brand.
    queue(pageReply({invoiceOf("y1", {"brand-y"}, false)}, true, 2));
    queue(pageReply({invoiceOf("y2", {"brand-y"}, false)}, true, 3));
    queue(pageReply({invoiceOf("x3", {"brand-x"}, false), invoiceOf("y3", {"brand-y"}, false)}, true, 4));
    controller->filterHelper(u"brand-x"_s);
    ASSERT_TRUE(waitSettled(4));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ids(controller->tab1Data), QStringList{u"x3"_s});
    EXPECT_EQ(ids(controller->tab2Data), QStringList{u"x3"_s});
    EXPECT_EQ(requestBody(1)["usePage"], 1);
    EXPECT_EQ(requestBody(2)["usePage"], 2);
    EXPECT_EQ(requestBody(3)["usePage"], 3);
    // The next page to ask for is the one the last reply named.
    EXPECT_EQ(controller->tab1UsePage.value(), 4);
    EXPECT_EQ(controller->tab2UsePage.value(), 4);
    EXPECT_TRUE(controller->tab1MoreData.value());
    EXPECT_TRUE(controller->tab2MoreData.value());
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 4u) << "a page that kept something waits for the list to scroll";

    // The last page kept nothing either: the list ends empty, nothing more is asked.
    queue(pageReply({invoiceOf("y4", {"brand-y"}, false)}, true, 2));
    queue(pageReply({invoiceOf("y5", {"brand-y"}, false)}, false, nullptr));
    controller->filterHelper(u"brand-x"_s);
    ASSERT_TRUE(waitSettled(6));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(controller->tab1Data.isEmpty());
    EXPECT_TRUE(controller->tab2Data.isEmpty());
    EXPECT_FALSE(controller->tab1MoreData.value());
    EXPECT_FALSE(controller->tab2MoreData.value());
    EXPECT_EQ(server.requestCount(), 6u);
}

TEST_F(SaleListTest, AReplyToAnEarlierFilterIsDropped)
{
    ready();
    // The first filter's reply is held so that the second one can overtake it.
    queue(pageReply({invoiceOf("old", {"brand-x"}, false)}, true, 2), 200, /*hold=*/true);
    controller->filterHelper(QString());
    ASSERT_TRUE(waitFor([this] { return server.heldCount() == 1; }));

    queue(pageReply({invoiceOf("new", {"brand-x"}, false)}, false, nullptr));
    // A second filter supersedes the first while the first reply is still held.
    controller->filterHelper(u"brand-x"_s);
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ids(controller->tab1Data), QStringList{u"new"_s});

    // The first reply arrives last.
    server.release();
    // The stale reply is the third settled request. It must change neither the lists, nor the
    // paging, nor the loading flags.
    ASSERT_TRUE(waitSettled(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(controller->tab1Data), QStringList{u"new"_s});
    EXPECT_EQ(ids(controller->tab2Data), QStringList{u"new"_s});
    EXPECT_FALSE(controller->tab1MoreData.value()) << "the paging is the later reply's";
    EXPECT_EQ(controller->tab1UsePage.value(), 1);
    EXPECT_FALSE(controller->isLoadingTab1.value());
    EXPECT_FALSE(controller->isLoadingTab2.value());
    EXPECT_EQ(server.requestCount(), 3u);
}

// The tab bar (or a refresh) resetting "Sale Records" (0) or "Sale Details" (1).
class SaleListResetTest : public SaleListTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaleListResetTest, AResetOfEitherTabStartsBothListsOver)
{
    // 0 is Sale Records and 1 is Sale Details; either one fills both lists.
    const int tab = GetParam();
    ready();
    controller->selectedTab.set(tab);

    queue(pageReply({invoiceOf("a", {"brand-x"}, false), invoiceOf("b", {"brand-x"}, false)}, true, 2));
    // The reset empties tab1Data at once, before its reply arrives.
    common_utils::resetThenFetchNewData(controller.get(), tab, u"topTabBar"_s);
    EXPECT_TRUE(controller->tab1Data.isEmpty());
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());
    ASSERT_EQ(ids(controller->tab2Data), (QStringList{u"a"_s, u"b"_s}));

    // The tab chosen again with both lists full: both start over, on page 1.
    queue(pageReply({invoiceOf("a", {"brand-x"}, false)}, false, nullptr));
    common_utils::resetThenFetchNewData(controller.get(), tab, u"topTabBar"_s);
    EXPECT_TRUE(controller->tab1Data.isEmpty());
    EXPECT_TRUE(controller->tab2Data.isEmpty());
    ASSERT_TRUE(waitSettled(3));
    ASSERT_TRUE(idle());
    // Request 2 is this second reset, and it asks for page 1 again.
    EXPECT_EQ(requestBody(2)["usePage"], 1);
    EXPECT_EQ(ids(controller->tab1Data), QStringList{u"a"_s});
    EXPECT_EQ(ids(controller->tab2Data), QStringList{u"a"_s}) << "no invoice shows twice";

    // Page 2 is under way when the tab is chosen again: the reset waits for it, then empties both lists.
    queue(pageReply({invoiceOf("a", {"brand-x"}, false), invoiceOf("b", {"brand-x"}, false)}, true, 2));
    common_utils::resetThenFetchNewData(controller.get(), tab, u"topTabBar"_s);
    ASSERT_TRUE(waitSettled(4));
    ASSERT_TRUE(idle());
    // The held reply answers the scroll's page 2; the one after it answers the reset's page 1.
    queue(pageReply({invoiceOf("c", {"brand-x"}, false)}, true, 3), 200, /*hold=*/true);
    queue(pageReply({invoiceOf("d", {"brand-x"}, false)}, false, nullptr));
    controller->fetchDataTab(tab, u"scroll"_s);
    ASSERT_TRUE(waitFor([this] { return server.heldCount() == 1; }));
    // The scroll's request is still held at this point, so the reset must wait for it.
    common_utils::resetThenFetchNewData(controller.get(), tab, u"topTabBar"_s);
    EXPECT_EQ(ids(controller->tab1Data), (QStringList{u"a"_s, u"b"_s})) << "a running load is not interrupted";
    // When released, page 2's "c" arrives first. The reset then empties both lists and asks for
    // page 1, which brings "d" alone.
    server.release();
    ASSERT_TRUE(waitSettled(6));
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestBody(4)["usePage"], 2);
    EXPECT_EQ(requestBody(5)["usePage"], 1);
    EXPECT_EQ(ids(controller->tab1Data), QStringList{u"d"_s});
    EXPECT_EQ(ids(controller->tab2Data), QStringList{u"d"_s});
}

INSTANTIATE_TEST_SUITE_P(Tabs, SaleListResetTest, ::testing::Values(0, 1));

TEST_F(SaleListTest, AFailedPageKeepsBothListsAndClearsBothLoadingFlags)
{
    struct Case {
        const char *name;
        std::string body;
        int status;
    };
    // Four ways a page can fail: an error status, an empty body, a document that does not read,
    // and a hasNextPage that is not a flag.
    const Case cases[] = {
        {"server error", R"({"message":"Query failed"})", 500},
        {"no reply body", "", 502},
        {"a document that does not read", R"({"message":"OK","data":{"docs":[{"_id":1}],"hasNextPage":false}})", 200},
        {"hasNextPage not a flag",
         [] {
             json reply = json::parse(pageReply({invoiceOf("x", {"brand-x"}, false)}, true, 3));
             reply["data"]["hasNextPage"] = "yes";
             return reply.dump();
         }(),
         200},
    };
    ready();
    // Two invoices with a page 2 to come: the state every failing case must leave unchanged.
    queue(pageReply({invoiceOf("a", {"brand-x"}, false), invoiceOf("b", {"brand-x"}, false)}, true, 2));
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());
    int calls = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        queue(c.body, c.status);
        controller->fetchDataTab1(u"scroll"_s);
        // A scroll on tab 0 sets both tabs' loading flags at once.
        EXPECT_TRUE(controller->isLoadingTab1.value());
        EXPECT_TRUE(controller->isLoadingTab2.value());
        ASSERT_TRUE(waitSettled(++calls));
        ASSERT_TRUE(idle());
        EXPECT_EQ(ids(controller->tab1Data), (QStringList{u"a"_s, u"b"_s}));
        EXPECT_EQ(ids(controller->tab2Data), (QStringList{u"a"_s, u"b"_s}));
        EXPECT_EQ(controller->tab1UsePage.value(), 2) << "scrolling again asks for the same page";
        EXPECT_EQ(controller->tab2UsePage.value(), 2);
        // A failed page leaves the list still marked as having more.
        EXPECT_TRUE(controller->tab1MoreData.value());
    }
    // Scrolling again does ask for it.
    queue(pageReply({invoiceOf("c", {"brand-x"}, false)}, false, nullptr));
    controller->fetchDataTab1(u"scroll"_s);
    ASSERT_TRUE(waitSettled(++calls));
    ASSERT_TRUE(idle());
    // Index calls - 1 is the request just made, and it asks for page 2 again.
    EXPECT_EQ(requestBody(std::size_t(calls - 1))["usePage"], 2);
    EXPECT_EQ(ids(controller->tab2Data), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

// Given the invoices of one day on show, when the list is reloaded for another day and that load fails, then both
// lists are empty and say the load failed, and the export is the new day's empty frame: no invoice of the day
// before is exported under the new dates.
TEST_F(SaleListTest, AFailedReloadShowsAndExportsNothingOfTheDayBefore)
{
    ready();
    queue(pageReply({invoiceOf("a", {"brand-x"}, false)}, false, nullptr));
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());
    // One invoice plus the four frame rows.
    ASSERT_EQ(controller->excelRows.size(), 5) << "the day's invoice is in the export";

    controller->fromDate.set(u"2024-03-01"_s);
    controller->toDate.set(u"2024-03-02"_s);
    queue(R"({"message":"Query failed"})", 500);
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(3));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(ids(controller->tab1Data).isEmpty());
    EXPECT_TRUE(ids(controller->tab2Data).isEmpty());
    // Both tabs report that their first page failed.
    EXPECT_EQ(controller->tabLoadFailure(0).value(), ModuleController::LoadFailure::FirstPage);
    EXPECT_EQ(controller->tabLoadFailure(1).value(), ModuleController::LoadFailure::FirstPage);
    ASSERT_EQ(controller->excelRows.size(), 4) << "the empty frame alone";
    // The title row already shows the new dates, as dd-MMM-yyyy.
    EXPECT_EQ(describe(controller->excelRows[0]),
              (std::vector<std::string>{"t:All Sale", "t:01-Mar-2024 to 02-Mar-2024"}));
}

TEST_F(SaleListTest, SaleDetailsScrollsOnAndSearchesByInvoiceNumber)
{
    ready();
    controller->selectedTab.set(1);
    queue(pageReply({invoiceOf("a", {"brand-x"}, false)}, true, 2));
    // A reset of tab 1 with Sale Details in front.
    common_utils::resetThenFetchNewData(controller.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());

    // The list area of "Sale Details" reaching its end.
    queue(pageReply({invoiceOf("b", {"brand-x"}, false)}, false, nullptr));
    // The scroll asks for the page that comes after the first reply and adds its invoice to both
    // lists.
    controller->fetchDataTab(1, u"scroll"_s);
    ASSERT_TRUE(waitSettled(3));
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestBody(2)["usePage"], 2) << "the next page, not page 1 again";
    EXPECT_EQ(ids(controller->tab2Data), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(ids(controller->tab1Data), (QStringList{u"a"_s, u"b"_s}));

    // Its search box, then Enter.
    controller->tab2SearchText = u"VR/A"_s;
    queue(pageReply({invoiceOf("a", {"brand-x"}, false)}, false, nullptr));
    // A "search" reset goes back to page 1 and takes the Sale Details box.
    common_utils::resetThenFetchNewData(controller.get(), 1, u"search"_s);
    ASSERT_TRUE(waitSettled(4));
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestBody(3)["usePage"], 1);
    // Element 0 of the $and is today's range, so the search is element 1.
    EXPECT_EQ(requestBody(3)["useWhere"]["$and"][1].dump(),
              R"({"invNumberDisplay":{"$regex":"VR\\/A","$options":"i"}})")
        << "the text as typed: the server matches it whatever its case";
    EXPECT_EQ(ids(controller->tab2Data), QStringList{u"a"_s});
}

TEST_F(SaleListTest, TheExportFollowsTheSelectedTabAndIsSavedAsSaleBills)
{
    ready();
    ASSERT_EQ(controller->excelRows.size(), 4) << "even an empty list exports its frame";
    queue(pageReply({invoiceOf("a", {"brand-x", "brand-y"}, true)}, false, nullptr));
    controller->filterHelper(QString());
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(idle());
    // The invoice adds one row to the four frame rows.
    ASSERT_EQ(controller->excelRows.size(), 5);
    EXPECT_EQ(describe(controller->excelRows[0]),
              (std::vector<std::string>{"t:All Sale", "t:05-Mar-2024 to 05-Mar-2024"}));
    // Row 1 is the column header, and column 15 holds the first payment method's name.
    EXPECT_EQ(describe(controller->excelRows[1])[15], "t:Cash") << "the global payment methods head their columns";

    controller->selectedTab.set(1);
    queue(pageReply({invoiceOf("a", {"brand-x", "brand-y"}, true)}, false, nullptr));
    common_utils::resetThenFetchNewData(controller.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitSettled(3));
    ASSERT_TRUE(idle());
    // The same invoice of two units gives seven rows in Sale Details against five in Sale Records.
    ASSERT_EQ(controller->excelRows.size(), 7);
    EXPECT_EQ(describe(controller->excelRows[0])[0], "t:All Sale Details");

    bool saved = false;
    // isProcessing is already false here, so saved turns true only when a later change leaves the
    // flag false.
    global->isProcessing.subscribe(global.get(), [&] { saved = saved || !global->isProcessing.value(); });
    controller->downloadExcel();
    ASSERT_TRUE(waitFor([&] { return saved && !fakes.downloads.saved().isEmpty(); }));
    const toolkit::FakeDownloadSaver::Saved file = fakes.downloads.saved().at(0);
    // The date in the file name is the shop day of the fake clock.
    EXPECT_TRUE(QRegularExpression(u"^saleBills_\\d+_2024-03-05\\.xlsx$"_s).match(file.fileName).hasMatch())
        << file.fileName.toStdString();
    // The saved bytes are written to a temporary file so that readCells can open the workbook.
    QTemporaryDir dir;
    QFile out(dir.filePath(u"export.xlsx"_s));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
    out.close();
    const auto cells = testlib::readCells(out.fileName());
    // A type of "s" marks a shared-string text cell; an empty type, as in G3, is a number.
    EXPECT_EQ(cells.value(u"A1"_s), (testlib::Cell{u"s"_s, u"All Sale Details"_s}));
    EXPECT_EQ(cells.value(u"G3"_s), (testlib::Cell{QString(), u"2"_s})) << "the quantity is a number";
    EXPECT_EQ(cells.value(u"J4"_s), (testlib::Cell{u"s"_s, u"350000000000001"_s})) << "a SKU stays a text";
}

} // namespace

/*
 * Tests how a tabbed module controller pages through a list served by a loopback server. The test
 * controller builds a request body for the current page, and the fixture's responder picks a
 * canned reply by "usePage" and tags every document id with the running request count. The tests
 * check which ids end up in the tab and how the page number and more-data flag move. They also
 * cover resets that arrive during a load, replies to outdated requests and replies that reach a
 * disposed controller. A second controller, which loads by itself, checks that a reset remembered
 * during its load runs once it clears its loading flag.
 */
#include "testlib/frame_support.h"

#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"

#include "dataModels/single_type.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

using namespace Qt::StringLiterals;
using Reply = LoopbackServer::Reply;

namespace {

// A module with one paged tab of value entries, following the usual pattern of a module's fetch.
class ValueListController : public TabbedModuleController<SingleValue> {
public:
    // Each call to fetchDataTab1 records its reason, including calls that send nothing because no
    // pages remain.
    QStringList reasons;
    // Path given to fetchBodyData; one test switches it to show that another list path is paged
    // the same way.
    QString useApi = u"common/getAll"_s;
    // Sent as "useLimit"; the canned first page holds exactly this many documents.
    int pageSize = 2;

    ValueListController()
    {
        fetchTab1 = {{"useModel", "SingleValue"}, {"useSort", "valueName"}, {"useMessage", "Values"}};
    }

    void fetchDataTab1(const QString &reason) override
    {
        reasons << reason;
        // Returns before any request once the last page is in, though the reason is already
        // recorded; this keeps the request count at 2 after the third scroll in the first test.
        if (!tab1MoreData.value())
            return;
        nlohmann::ordered_json body;
        body["useModel"] = fetchTab1["useModel"];
        // Read with value() so that a tab without a sort sends null instead of failing.
        body["useSort"] = fetchTab1.value("useSort", nlohmann::ordered_json());
        body["useMessage"] = fetchTab1["useMessage"];
        body["useWhere"] = {{"$and", nlohmann::ordered_json::array({{{"status", 1}}})}};
        body["useLimit"] = pageSize;
        // The page comes from the tab's state: 1 after a reset, then whatever the previous reply's
        // nextPage set.
        body["usePage"] = tab1UsePage.value();
        // The tests below show what a reply does: docs are appended to tab1Data, nextPage goes to
        // tab1UsePage and hasNextPage to tab1MoreData.
        api_utils::fetchBodyData(this, 0, body, useApi);
    }

    // Ids in tab order, each carrying the responder's tag, such as "a#1".
    QStringList ids() const
    {
        QStringList out;
        for (const SingleValue &value : tab1Data.items())
            out << value.id;
        return out;
    }
};

// The first fixture document with only its "_id" replaced.
nlohmann::ordered_json valueDoc(const std::string &id)
{
    nlohmann::ordered_json doc = fixtureJson("dataModels/single_value.json")[0];
    doc["_id"] = id;
    return doc;
}

// hasNextPage and nextPage are plain json so that tests can pass the wrong types (text, null) and
// check that such a page is rejected.
std::string pageReply(const std::vector<std::string> &ids, const nlohmann::ordered_json &hasNextPage,
                      const nlohmann::ordered_json &nextPage)
{
    nlohmann::ordered_json docs = nlohmann::ordered_json::array();
    for (const std::string &id : ids)
        docs.push_back(valueDoc(id));
    return nlohmann::ordered_json{{"message", "OK"},
                                  {"data", {{"docs", docs}, {"hasNextPage", hasNextPage}, {"nextPage", nextPage}}}}
        .dump();
}

// Serves pages by "usePage"; each reply's documents carry the number of the request that asked for them, so a
// reply can be told from another one for the same page.
class PagingTest : public FrameTest {
protected:
    // Guards pages and served, which both the responder and setPage touch.
    std::mutex mutex;
    std::map<int, Reply> pages;
    // A one-shot flag: the responder clears it with exchange, so only the next reply is held.
    std::atomic<bool> holdNext{false};
    // Counts replies built; the count is appended to each id, so the third request turns "a" into
    // "a#3".
    int served = 0;
    // Held in a unique_ptr so that the disposal test can release ownership.
    std::unique_ptr<ValueListController> controller = std::make_unique<ValueListController>();

    void SetUp() override
    {
        FrameTest::SetUp();
        controller->setApiEnvironment(env.get());
        // Sent as "Bearer tok" in the authorization header.
        token = u"tok"_s;
        // Default pages: page 1 holds a and b and points to page 2, and page 2 holds c and is the
        // last.
        setPage(1, pageReply({"a", "b"}, true, 2));
        setPage(2, pageReply({"c"}, false, nullptr));
        auto respond = [this](const LoopbackServer::Request &request) {
            // A body without "usePage" reads as page 0, which has no canned reply and gets a 404.
            const int page = nlohmann::ordered_json::parse(request.body).value("usePage", 0);
            std::lock_guard lock(mutex);
            Reply reply = pages.count(page) ? pages[page] : Reply::with(404, R"({"message":"no page"})");
            ++served;
            const std::string tag = "#" + std::to_string(served);
            // For each "_id":" the closing quote is searched after the 7-character prefix and the
            // tag is inserted before it. Searching again from at + 1 finds the next id, because
            // the tag lands after at. A numeric id such as {"_id":1} does not match the pattern
            // and stays as it is.
            for (std::size_t at = reply.body.find("\"_id\":\""); at != std::string::npos;
                 at = reply.body.find("\"_id\":\"", at + 1)) {
                const std::size_t end = reply.body.find('"', at + 7);
                reply.body.insert(end, tag);
            }
            // A held reply stays at the server until server.release() is called.
            if (holdNext.exchange(false))
                reply.hold = true;
            return reply;
        };
        server.respond("common/getAll", respond);
        server.respond("custom/getProfitLoss", respond);
    }

    void setPage(int page, std::string body, int status = 200)
    {
        std::lock_guard lock(mutex);
        pages[page] = Reply::with(status, std::move(body));
    }

    // Returns what waitFor returns, so the callers assert that loading ended in time.
    bool waitIdle()
    {
        return waitFor([&] { return !controller->isLoadingTab1.value(); });
    }
};

TEST_F(PagingTest, PagesAreAppendedUntilTheServerHasNoMore)
{
    common_utils::resetThenFetchNewData(controller.get(), 0, u"init"_s);
    // The loading flag is set at once, before any reply arrives.
    EXPECT_TRUE(controller->isLoadingTab1.value()) << "the skeleton shows at once";
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(controller->ids(), (QStringList{u"a#1"_s, u"b#1"_s}));
    EXPECT_EQ(controller->tab1UsePage.value(), 2);
    EXPECT_TRUE(controller->tab1MoreData.value());

    controller->fetchDataTab1(u"scroll"_s);
    // waitSettled counts replies over the whole test, so 2 means the scroll's reply has come back.
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(controller->ids(), (QStringList{u"a#1"_s, u"b#1"_s, u"c#2"_s}));
    EXPECT_FALSE(controller->tab1MoreData.value());
    EXPECT_EQ(controller->tab1UsePage.value(), 2) << "nextPage null keeps the page number";

    controller->fetchDataTab1(u"scroll"_s);
    QCoreApplication::processEvents();
    // processEvents lets any request queued by the scroll go out before the count is checked.
    EXPECT_EQ(server.requestCount(), 2u) << "nothing is asked once every page is in";

    const std::vector<std::string> expected{
        R"(common/getAll {"useModel":"SingleValue","useSort":"valueName","useMessage":"Values",)"
        R"("useWhere":{"$and":[{"status":1}]},"useLimit":2,"usePage":1})",
        R"(common/getAll {"useModel":"SingleValue","useSort":"valueName","useMessage":"Values",)"
        R"("useWhere":{"$and":[{"status":1}]},"useLimit":2,"usePage":2})",
    };
    EXPECT_EQ(requestLines(), expected);
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer tok");
    EXPECT_EQ(controller->fetchTab1["usePage"], 2) << "the tab keeps the last body sent";

    // A reset starts over from page 1.
    common_utils::resetThenFetchNewData(controller.get(), 0, u"topTabBar"_s);
    // The reset empties the tab at once, before the new page 1 arrives.
    EXPECT_TRUE(controller->tab1Data.isEmpty());
    ASSERT_TRUE(waitSettled(3));
    ASSERT_TRUE(waitIdle());
    // The #3 tags show that the list comes from the third request, not from earlier data.
    EXPECT_EQ(controller->ids(), (QStringList{u"a#3"_s, u"b#3"_s}));
    EXPECT_EQ(controller->reasons, (QStringList{u"init"_s, u"scroll"_s, u"scroll"_s, u"topTabBar"_s}));
}

TEST_F(PagingTest, AnotherListPathIsPagedTheSameWay)
{
    controller->useApi = u"custom/getProfitLoss"_s;
    common_utils::resetThenFetchNewData(controller.get(), 0, u"init"_s);
    ASSERT_TRUE(waitSettled(1));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(server.requests()[0].path, "/varnell/_api/custom/getProfitLoss");
    EXPECT_EQ(controller->ids(), (QStringList{u"a#1"_s, u"b#1"_s}));
}

TEST_F(PagingTest, APageThatCannotBeTakenChangesNothingButTheLoadingFlag)
{
    struct Case {
        const char *name;
        std::string reply;
        int status;
    };
    const Case cases[] = {
        {"hasNextPage a text", pageReply({"x"}, "true", 3), 200},
        {"hasNextPage null", pageReply({"x"}, nullptr, 3), 200},
        {"more pages without a next page", pageReply({"x"}, true, nullptr), 200},
        {"next page a text", pageReply({"x"}, true, "3"), 200},
        {"a document that does not read", R"({"message":"OK","data":{"docs":[{"_id":1}],"hasNextPage":false}})", 200},
        {"no docs", R"({"message":"OK","data":{"hasNextPage":false,"nextPage":null}})", 200},
        {"server error", R"({"message":"Query failed"})", 500},
    };
    common_utils::resetThenFetchNewData(controller.get(), 0, u"init"_s);
    ASSERT_TRUE(waitSettled(1));
    ASSERT_TRUE(waitIdle());
    // Starts at 1 for the page-1 reply; each case adds one settled reply.
    int settledSoFar = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Page 2 is replaced for each case; because every case is rejected, the next scroll asks
        // for page 2 again.
        setPage(2, c.reply, c.status);
        controller->fetchDataTab1(u"scroll"_s);
        ASSERT_TRUE(waitSettled(++settledSoFar));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(controller->ids(), (QStringList{u"a#1"_s, u"b#1"_s}));
        EXPECT_EQ(controller->tab1UsePage.value(), 2) << "scrolling again retries the same page";
        EXPECT_TRUE(controller->tab1MoreData.value());
    }

    // The empty last page is taken: no records, no more pages.
    setPage(2, pageReply({}, false, nullptr));
    controller->fetchDataTab1(u"scroll"_s);
    ASSERT_TRUE(waitSettled(++settledSoFar));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(controller->tab1Data.size(), 2);
    EXPECT_FALSE(controller->tab1MoreData.value());
}

TEST_F(PagingTest, AResetAskedForDuringALoadRunsWhenItEnds)
{
    // Holds the reply to "init" so that the later resets arrive while it is loading.
    holdNext = true;
    common_utils::resetThenFetchNewData(controller.get(), 0, u"init"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    // The user searches, then filters, while page 1 is on its way: the last one is remembered.
    common_utils::resetThenFetchNewData(controller.get(), 0, u"search"_s);
    common_utils::resetThenFetchNewData(controller.get(), 0, u"filter"_s);
    // Neither reset sent a request; only the last one, "filter", is kept and run after the load
    // ends.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(controller->reasons, QStringList{u"init"_s});

    server.release();
    ASSERT_TRUE(waitSettled(2));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(controller->reasons, (QStringList{u"init"_s, u"filter"_s}));
    // No #1 ids remain, so the held reply to "init" does not end up in the list.
    EXPECT_EQ(controller->ids(), (QStringList{u"a#2"_s, u"b#2"_s})) << "the list is the one of the later reset";
    EXPECT_EQ(server.requestCount(), 2u);
    // The remembered reset is cleared once it has run.
    EXPECT_FALSE(controller->pendingReset(0));
}

TEST_F(PagingTest, AReplyToARequestSentBeforeAResetIsDropped)
{
    holdNext = true;
    common_utils::resetThenFetchNewData(controller.get(), 0, u"init"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    // A module that starts its list over by itself while page 1 is still on its way.
    common_utils::preparePageVariables(controller.get(), 0);
    controller->fetchDataTab1(u"init"_s);
    // Only the second request has settled, since the first is still held.
    ASSERT_TRUE(waitSettled(1));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(controller->ids(), (QStringList{u"a#2"_s, u"b#2"_s}));

    server.release();
    ASSERT_TRUE(waitSettled(2));
    // The late reply to the first request leaves the ids, page and loading flag as they were.
    EXPECT_EQ(controller->ids(), (QStringList{u"a#2"_s, u"b#2"_s}));
    EXPECT_EQ(controller->tab1UsePage.value(), 2);
    EXPECT_FALSE(controller->isLoadingTab1.value());
}

TEST_F(PagingTest, AReplyForAClosedControllerIsDroppedSafely)
{
    holdNext = true;
    common_utils::resetThenFetchNewData(controller.get(), 0, u"init"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // release() gives up ownership, so the unique_ptr does not delete the controller. The posted
    // deferred deletions are then run before the held reply is let go.
    controller.release()->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.release();
    EXPECT_TRUE(waitSettled(1));
}

} // namespace

namespace {

// A module that fills its tab by its own requests: it only keeps the loading flag the way the list areas expect.
class SelfLoadingController : public TabbedModuleController<SingleValue> {
public:
    QStringList reasons;
    void fetchDataTab1(const QString &reason) override
    {
        reasons << reason;
        // Sends nothing; the test clears the flag by hand to stand for the end of the module's own
        // request.
        isLoadingTab1.set(true);
    }
};

TEST(SelfLoadingModule, AResetRememberedDuringItsOwnLoadRunsWhenItClearsTheFlag)
{
    SelfLoadingController controller;
    common_utils::resetThenFetchNewData(&controller, 0, u"init"_s);
    // Arrives while "init" is still loading, so it is only remembered.
    common_utils::resetThenFetchNewData(&controller, 0, u"Server"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.reasons, QStringList{u"init"_s});

    // Clearing the flag lets the remembered reset run once events are processed, which sets the
    // flag again.
    controller.isLoadingTab1.set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.reasons, (QStringList{u"init"_s, u"Server"_s}));
    EXPECT_TRUE(controller.isLoadingTab1.value());

    // Other tabs are not affected, and an index outside the tabs is ignored.
    common_utils::resetThenFetchNewData(&controller, 1, u"topTabBar"_s);
    common_utils::resetThenFetchNewData(&controller, 3, u"topTabBar"_s);
    EXPECT_TRUE(controller.isLoadingTab2.value());
    EXPECT_EQ(controller.reasons.size(), 2);
}

} // namespace

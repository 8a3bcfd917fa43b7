#include "home_support.h"

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/homePage/views/home_page_view.h"
#include "modules/homePage/widgets/home_widgets.h"
#include "toolkit/widgets/icon_font.h"

#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Reply = LoopbackServer::Reply;
using Screen = HomePageView::Screen;
using State = HomePageController::FiguresState;

namespace {

nlohmann::ordered_json figures(const std::vector<qint64> &counts)
{
    nlohmann::ordered_json graph = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        graph.push_back({{"date", QStringLiteral("2024-03-%1").arg(i + 1, 2, 10, QChar(u'0')).toStdString()},
                         {"count", counts[i]}});
    }
    return {{"allPatients", 0}, {"allPayments", 125000.5}, {"allWaiting", 2}, {"visitGraph", graph}};
}

class HomePageTest : public HomeTest {
protected:
    std::unique_ptr<HomePageController> controller;
    std::unique_ptr<HomePageView> view;

    void open()
    {
        controller = std::make_unique<HomePageController>(AppDeps{nullptr, env.get(), global.get()});
        view = std::make_unique<HomePageView>(controller.get(), global.get(), &fakes.urlLauncher);
        view->resize(1200, 800);
        controller->start();
    }

    bool loaded()
    {
        return waitFor([&] { return !controller->isLoading.value(); });
    }

    QStringList cardTexts() const
    {
        QStringList texts;
        for (const AnalyticInfoCard *card : view->findChildren<AnalyticInfoCard *>())
            texts << card->titleText() + u": "_s + card->valueText();
        return texts;
    }
};

// Given the icon fonts the system has, every figure card's symbol draws something: a symbol the installed font lacks
// would leave an empty circle on the card. "Temp Purchase" and "Half Saved" carry the symbols of the "Purchase" and
// "Sale" tabs.
TEST(HomePageCards, EveryFigureCardsSymbolDraws)
{
    DashboardData data;
    const QList<AnalyticInfo> infos = home_page::analyticInfos(data, 0);
    ASSERT_EQ(infos.size(), 4);
    EXPECT_EQ((MenuIcon{infos.at(1).iconFamily, infos.at(1).iconCode}), menu_icons::purchase());
    EXPECT_EQ((MenuIcon{infos.at(2).iconFamily, infos.at(2).iconCode}), menu_icons::sale());
    for (const AnalyticInfo &info : infos) {
        const QImage image = toolkit::IconFont::icon(info.iconFamily, info.iconCode).pixmap(QSize(32, 32)).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(inked, 10) << info.title.toStdString();
    }
}

// Given figures with 0, 3 or 8 dated counts, the cards show the figures and the chart draws only the entries at
// positions 1 to 7 that exist, and nothing when they add up to 0.
TEST_F(HomePageTest, CardsAndChartFollowTheFiguresReceived)
{
    struct Case {
        const char *name;
        std::vector<qint64> counts;
        QList<CollectionBar> bars;
    };
    const Case cases[] = {
        {"no entries", {}, {}},
        {"three entries", {3, 0, 12}, {{1, 0, u"02-Mar"_s}, {2, 12, u"03-Mar"_s}}},
        {"eight entries",
         {9, 1, 2, 3, 4, 5, 6, 7},
         {{1, 1, u"02-Mar"_s},
          {2, 2, u"03-Mar"_s},
          {3, 3, u"04-Mar"_s},
          {4, 4, u"05-Mar"_s},
          {5, 5, u"06-Mar"_s},
          {6, 6, u"07-Mar"_s},
          {7, 7, u"08-Mar"_s}}},
        {"only the first entry counts", {9, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"more than eight", {0, 0, 0, 0, 0, 0, 0, 0, 40}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.script("custom/dashboardData", Reply::with(200, envelope(figures(c.counts))));
        open();
        ASSERT_TRUE(loaded());
        ASSERT_EQ(view->screen(), Screen::Figures);
        EXPECT_EQ(cardTexts(), QStringList({u"Today's Collection: "_s + common_utils::indianPriceFormat(125000.5),
                                            u"Temp Purchase: 0"_s, u"Half Saved: 2"_s, u"Whatsapp Balance: 0"_s}));
        auto *chart = view->findChild<BarChartUsers *>();
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->bars(), c.bars);
        EXPECT_EQ(chart->chartView() != nullptr, !c.bars.isEmpty());
    }
    const auto sent = requestsTo("custom/dashboardData");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().method, "POST");
    EXPECT_EQ(sent.front().body, "{}");
}

// Given figures on screen, when a reload fails or answers with something unreadable, then the earlier figures stay
// (the skeleton only while it runs). Given no figures yet, the same failure shows the placeholder, whose "Retry" loads
// again.
TEST_F(HomePageTest, AFailedLoadKeepsTheEarlierFiguresOrShowsThePlaceholder)
{
    struct Case {
        const char *name;
        Reply reply;
    };
    const Case cases[] = {
        {"server error", Reply::with(500, R"({"message":"Database busy"})")},
        {"unreadable data", Reply::with(200, R"({"message":"OK","data":{"allPatients":"many"}})")},
        {"no data", Reply::with(200, R"({"message":"OK","data":null})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))));
        open();
        ASSERT_TRUE(loaded());
        ASSERT_EQ(view->screen(), Screen::Figures);

        server.script("custom/dashboardData", c.reply);
        controller->fetchDataTab1();
        EXPECT_EQ(view->screen(), Screen::Skeleton);
        ASSERT_TRUE(loaded());
        EXPECT_EQ(view->screen(), Screen::Figures);
        EXPECT_EQ(controller->figuresState.value(), State::Loaded);
        ASSERT_TRUE(controller->dashboardData);
        EXPECT_EQ(controller->dashboardData->allWaiting, 2);
        EXPECT_TRUE(cardTexts().contains(u"Half Saved: 2"_s));

        // A page whose first load fails has nothing to keep.
        view.reset();
        controller.reset();
        open();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(view->screen(), Screen::Failed);
        auto *heading = view->currentPage()->findChild<QLabel *>(u"emptyTitle"_s);
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), u"Loading failed"_s);
        EXPECT_EQ(controller->figuresState.value(), State::Failed);
        EXPECT_FALSE(controller->dashboardData);
        EXPECT_TRUE(view->findChildren<AnalyticInfoCard *>().isEmpty());

        server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))));
        auto *retry = view->currentPage()->findChild<QPushButton *>(u"retryButton"_s);
        ASSERT_NE(retry, nullptr);
        retry->click();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(view->screen(), Screen::Figures);
    }
}

// Given a staff member whose page controls refuse "home", the page shows the neutral screen and asks for nothing;
// page controls without "home" or with true show the figures.
TEST_F(HomePageTest, HomePageControlDecidesWhetherFiguresAreShown)
{
    struct Case {
        const char *pageControls;
        Screen screen;
        std::size_t requests;
    };
    const Case cases[] = {
        {R"({"home":false})", Screen::Refused, 0},
        {R"({"home":"yes"})", Screen::Refused, 0},
        {R"({"sale":true})", Screen::Figures, 1},
        {R"({"home":true})", Screen::Figures, 1},
    };
    server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageControls);
        const std::size_t before = requestsTo("custom/dashboardData").size();
        signIn(c.pageControls, "{}");
        open();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(view->screen(), c.screen);
        EXPECT_EQ(requestsTo("custom/dashboardData").size() - before, c.requests);
        if (c.screen == Screen::Refused) {
            EXPECT_TRUE(view->findChildren<AnalyticInfoCard *>().isEmpty());
        }
    }
}

// While the master lists load the page shows the skeleton even with its figures in hand; the balance card follows
// the global balance; the WhatsApp button opens the support chat.
TEST_F(HomePageTest, SkeletonBalanceAndSupportChat)
{
    server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))));
    global->isRecordsLoading.set(true);
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(view->screen(), Screen::Skeleton);
    global->isRecordsLoading.set(false);
    EXPECT_EQ(view->screen(), Screen::Figures);

    global->whatsAppBalance.set(250);
    EXPECT_TRUE(cardTexts().contains(u"Whatsapp Balance: 250"_s));

    view->whatsAppButton()->click();
    ASSERT_EQ(fakes.urlLauncher.opened().size(), 1);
    EXPECT_EQ(fakes.urlLauncher.opened().front(), QUrl(project_constants::supportWhatsAppLink()));
    EXPECT_EQ(view->whatsAppButton()->toolTip(), u"Connect with us on WhatsApp"_s);
}

// Given figures on screen, when a reload of the shop's records fails only at its version check, then the figures
// stay (the records are there); when the profile itself fails, the page leaves its skeleton for the failure view,
// and "Retry" loads the records again and the figures come back.
TEST_F(HomePageTest, AFailedRecordsLoadEndsTheSkeletonWithARetry)
{
    server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))));
    server.script("common/getOne", Reply::with(200, envelope(fixtureJson("dataModels/business_info.json"))));
    server.script("common/getSoftwareVersion", Reply::with(500, R"({"message":"Down for maintenance"})"));
    open();
    ASSERT_TRUE(loaded());
    ASSERT_EQ(view->screen(), Screen::Figures);

    bool done = false;
    global->fetchBackgroundRecords([&done] { done = true; });
    EXPECT_EQ(view->screen(), Screen::Skeleton);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(global->isRecordsLoading.value());
    EXPECT_EQ(view->screen(), Screen::Figures) << "only the version check failed";

    server.script("common/getOne", Reply::with(500, R"({"message":"Database busy"})"));
    done = false;
    global->fetchBackgroundRecords([&done] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(view->screen(), Screen::Failed);

    server.script("common/getOne", Reply::with(200, envelope(fixtureJson("dataModels/business_info.json"))));
    server.script("common/getSoftwareVersion",
                  Reply::with(200, envelope({{"softVersion", "1.0.0"}, {"forceUpdate", false}})));
    auto emptyList = [] { return nlohmann::ordered_json{{"data", {{"docs", nlohmann::ordered_json::array()}}}}; };
    server.script("common/getMultipleAll",
                  Reply::with(200, envelope(nlohmann::ordered_json::array(
                                       {emptyList(), emptyList(), emptyList(), emptyList(), emptyList()}))));
    auto *retry = view->currentPage()->findChild<QPushButton *>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(waitFor([&] { return !requestsTo("common/getMultipleAll").empty() && !global->isRecordsLoading(); }));
    EXPECT_EQ(global->recordsLoadState.value(), GlobalController::LoadState::Loaded);
    EXPECT_EQ(view->screen(), Screen::Figures);
    EXPECT_EQ(requestsTo("custom/dashboardData").size(), 1u) << "the figures had loaded: only the records again";
}

// A page closed while its figures load is gone when the reply arrives; a load overtaken by a newer one is dropped.
TEST_F(HomePageTest, LateRepliesAreDropped)
{
    server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))).heldBack());
    open();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    view.reset();
    controller.reset();
    server.release();
    ASSERT_TRUE(waitSettled(1));

    server.script("custom/dashboardData", Reply::with(200, envelope(figures({1, 2}))));
    open();
    int ended = 0;
    controller->fetchDataTab1([&] { ++ended; });
    ASSERT_TRUE(waitSettled(3));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view->screen(), Screen::Figures);
}

} // namespace

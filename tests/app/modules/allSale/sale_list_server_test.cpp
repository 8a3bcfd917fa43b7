/*
 * Tests the Sale screen controller end to end against a local server that is started once per
 * suite in demo mode. SetUp signs in as the demo user and points an ApiEnvironment at the server's
 * port. It then loads the master lists through a GlobalController and only after that builds the
 * AllSaleController. The single test runs the list through today, a ten-day range, an
 * invoice-number search and a brand plus finance filter. At the end it checks that no request
 * failure reached the sink. The static server is shared by all tests and outlives each test's
 * controllers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/demo_seed.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"
#include "testlib/test_server.h"

using namespace Qt::StringLiterals;

namespace {

// The Sale screen's list against the local server's demo tenant (ten days of sales up to today), signed in as the
// demo login, with the master lists loaded by the global controller.
class SaleListServerTest : public ::testing::Test {
protected:
    // Built before any test's SetUp and shared by all of them, so the sign-in and demo data come
    // from one server process.
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }

    std::shared_ptr<SilentSink> sink = std::make_shared<SilentSink>();
    std::unique_ptr<ApiEnvironment> env;
    toolkit::FakeServices fakes;
    std::unique_ptr<GlobalController> global;
    std::unique_ptr<AllSaleController> controller;
    QString token;

    void SetUp() override
    {
        token = QString::fromStdString(server->signIn(localserver::demo::countryCode, localserver::demo::masterContact,
                                                      localserver::demo::demoUser, localserver::demo::demoPassword));
        // An empty token means the sign-in failed; the ASSERT stops SetUp before any request is
        // built with it.
        ASSERT_FALSE(token.isEmpty());
        ApiSettings settings = ApiSettings::builtIn();
        // The base URL is built from the port the server reports, which is only known once it
        // runs.
        settings.apiBase = QUrl(u"http://127.0.0.1:%1/varnell/_api/"_s.arg(server->port()));
        env = std::make_unique<ApiEnvironment>(settings);
        // The lambda reads the member at each request, so every request carries the token of this
        // test's sign-in.
        env->setTokenSource([this] { return token; });
        env->setFailureSink(sink);
        // A no-op sign-out keeps an authorization failure from tearing down the environment in the
        // middle of the test.
        env->setSignOutAction([](const QString &) {});
        // The fake clock is set to the real time so the controller's "today" is the same day as
        // the demo sales, which run up to today.
        fakes.clock.setNow(QDateTime::currentDateTimeUtc());

        GlobalControllerSeams seams;
        seams.services = fakes.services();
        seams.api = env.get();
        seams.storedToken = [this] { return token; };
        global = std::make_unique<GlobalController>(std::move(seams));
        bool loaded = false;
        // fetchRecords answers through its callback; the wait below gives it up to 10 s.
        global->fetchRecords([&loaded] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded; }, 10000));
        // The filter step needs a brand, so an empty brand list fails here rather than later.
        ASSERT_FALSE(global->brandValues.isEmpty());

        controller = std::make_unique<AllSaleController>(AppDeps{nullptr, env.get(), global.get()});
        controller->setApiEnvironment(env.get());
    }

    void TearDown() override
    {
        // The controller goes first because it was given a raw pointer to the global controller.
        controller.reset();
        global.reset();
    }

    // Runs a fetch and waits for it to end.
    bool load(const std::function<void()> &start)
    {
        // The flag is false before the fetch starts, so without this record of it turning true the
        // wait could pass at once.
        bool began = false;
        QObject probe;
        controller->isLoadingTab1.subscribe(&probe, [&] { began = began || controller->isLoadingTab1.value(); });
        start();
        return QTest::qWaitFor([&] { return began && !controller->isLoadingTab1.value(); }, 10000);
    }

    // Formatted in local time, the same way the test formats each invoice's invDate before
    // comparing.
    QString today() const { return fakes.clock.now().toLocalTime().date().toString(u"yyyy-MM-dd"_s); }

    static std::unique_ptr<localserver::testing::TestServer> server;
};

std::unique_ptr<localserver::testing::TestServer> SaleListServerTest::server;

TEST_F(SaleListServerTest, TodayThenARangeThenTheSearchAndTheFilters)
{
    // Ready: today's sales of all brands.
    ASSERT_TRUE(load([this] { controller->start(); }));
    const qsizetype todays = controller->tab1Data.size();
    EXPECT_GE(todays, 3);
    for (const SaleInvoice &invoice : controller->tab1Data.items())
        EXPECT_EQ(invoice.invDate.toLocalTime().date().toString(u"yyyy-MM-dd"_s), today());
    EXPECT_EQ(controller->tab2Data.size(), todays);
    // Today's demo sales fit on one page.
    EXPECT_FALSE(controller->tab1MoreData.value());

    // The ten days of the demo.
    controller->fromDate.set(fakes.clock.now().toLocalTime().date().addDays(-9).toString(u"yyyy-MM-dd"_s));
    // An empty brand id means all brands; the new fromDate makes this a ten-day query.
    ASSERT_TRUE(load([this] { controller->filterHelper(QString()); }));
    const QList<SaleInvoice> all = controller->tab1Data.items();
    EXPECT_GT(all.size(), todays);
    // Each createdAt must be no earlier than the one before, which matches the request's ascending
    // sort.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].createdAt.toUtc(), all[i].createdAt.toUtc()) << "oldest first";

    // Part of an invoice number, in any case.
    controller->tab1SearchText = u"m/100"_s;
    // The lower-case "m" still finds the "M/100" numbers, so the match ignores case.
    ASSERT_TRUE(load([this] { controller->filterHelper(QString()); }));
    EXPECT_FALSE(controller->tab1Data.isEmpty());
    for (const SaleInvoice &invoice : controller->tab1Data.items())
        EXPECT_TRUE(invoice.invNumberDisplay.contains(u"M/100"_s)) << invoice.invNumberDisplay.toStdString();
    // Typed characters match themselves only: "." is no wildcard.
    controller->tab1SearchText = u"DM.1"_s;
    ASSERT_TRUE(load([this] { controller->filterHelper(QString()); }));
    // If "." were a wildcard, "DM.1" could match numbers like "DM/1…"; an empty result shows it is
    // escaped.
    EXPECT_TRUE(controller->tab1Data.isEmpty());
    controller->tab1SearchText.clear();

    // A brand with the "Finance" type: financed invoices with a unit of that brand.
    const SaleInvoice *financed = nullptr;
    // The ten-day list is searched because tab1Data now holds the search results.
    for (const SaleInvoice &invoice : all) {
        if (invoice.financeCompany && !invoice.stock.isEmpty()) {
            financed = &invoice;
            break;
        }
    }
    ASSERT_NE(financed, nullptr);
    // The brand of the invoice's first unit is the one filtered on.
    const QString brandId = financed->stock.first().product.brand.id;
    controller->financeFilter.set(u"Finance"_s);
    ASSERT_TRUE(load([this, &brandId] { controller->filterHelper(brandId); }));
    EXPECT_EQ(controller->tab1Title.value(), u"Sale Records @ "_s + financed->stock.first().product.brand.valueName);
    ASSERT_FALSE(controller->tab1Data.isEmpty());
    for (const SaleInvoice &invoice : controller->tab1Data.items())
        EXPECT_TRUE(AllSaleController::passesClientFilters(invoice, brandId, u"Finance"_s)) << invoice.id.toStdString();
    EXPECT_EQ(sink->shown, QStringList()) << "the server took every request";
}

} // namespace

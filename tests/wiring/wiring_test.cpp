/*
 * Drives the whole application against a local test server. The suite starts one demo server that
 * every test shares. Each test's SetUp signs in through the demo button and waits until the
 * dashboard shows its frame. The tests then check that the home page reloads its figures, that
 * routes open the real home and print pages, and that the support button dials out.
 */
#include <memory>

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "../entry/entry_fixture.h"
#include "dynamicFiles/print/print_view.h"
#include "dynamicFiles/project_constants.h"
#include "localserver/test_server.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/homePage/views/home_page_view.h"
#include "modules/login/views/login_view.h"
#include "routes/placeholder_page.h"

using namespace Qt::StringLiterals;

namespace {

// The application signed in to the demo tenant of the local server, showing the dashboard.
class WiredApp : public entry_test::EntryApp {
protected:
    // A single server serves every test in the suite and is released only after the last one.
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        start(server->port());
        LoginView *login = openLogin();
        ASSERT_NE(login, nullptr);
        QTest::mouseClick(login->findChild<QPushButton *>(u"tryDemo"_s), Qt::LeftButton);
        // The wait passes only when the route stack holds the dashboard and nothing else, so a
        // login page left underneath would fail it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000));
        // Reaching the route is not enough: the dashboard view must also have left its other
        // states for Frame before a test may use its body.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                auto *view = dashboard();
                return view && view->shown() == DashboardView::Shown::Frame;
            },
            10000));
    }

    // Null when the current page is not a DashboardView.
    DashboardView *dashboard() const { return qobject_cast<DashboardView *>(root->navigator()->currentPage()); }
    DashboardController *dashboardController() const { return root->registry()->existing<DashboardController>(); }

    static std::unique_ptr<localserver::testing::TestServer> server;
};

std::unique_ptr<localserver::testing::TestServer> WiredApp::server;

TEST_F(WiredApp, HomeShowsTheHomePageAndChoosingItAgainReloadsTheFigures)
{
    DashboardController *controller = dashboardController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->bodyPage(), u"home"_s);
    auto *home = qobject_cast<HomePageView *>(dashboard()->bodyWidget());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [home] { return home->controller()->figuresState() == HomePageController::FiguresState::Loaded; }, 10000));

    // Home chosen again: the same page asks for its figures anew.
    int loads = 0;
    // The probe is the subscription's context and lives only as long as this test body.
    QObject probe;
    // Counts only the switches into loading, not the ones back out, so loads counts the reloads
    // that started.
    home->controller()->isLoading.subscribe(&probe, [&loads, home] {
        if (home->controller()->isLoading())
            ++loads;
    });
    // Choosing index 0 again must reuse the same HomePageView rather than build another one; the
    // next line checks the pointer.
    controller->topBottomSelected(0);
    EXPECT_EQ(qobject_cast<HomePageView *>(dashboard()->bodyWidget()), home);
    EXPECT_TRUE(QTest::qWaitFor([&loads] { return loads > 0; }, 5000));
    // A reload has to both start and finish before the figures are checked again.
    EXPECT_TRUE(QTest::qWaitFor([home] { return !home->controller()->isLoading(); }, 10000));
    EXPECT_EQ(home->controller()->figuresState(), HomePageController::FiguresState::Loaded);
}

TEST_F(WiredApp, RoutesOpenTheRealHomeAndPrintPages)
{
    // processEvents lets the navigator finish the push before the current page is inspected.
    root->navigator()->push(u"/home-page"_s, AppPages::factory(u"/home-page"_s));
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<HomePageView *>(root->navigator()->currentPage()), nullptr);
    // Going back returns to the dashboard, so the print route below is pushed from the same
    // starting point.
    root->navigator()->back();
    QCoreApplication::processEvents();

    const QVariantMap arguments{{u"selectedType"_s, u"sale_invoice"_s}, {u"selectedId"_s, u"0"_s}};
    root->navigator()->push(print_page::routeName, AppPages::factory(print_page::routeName), arguments);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<PrintView *>(root->navigator()->currentPage()), nullptr);
    auto *print = root->registry()->existing<PrintController>();
    ASSERT_NE(print, nullptr);
    // The controller must receive the route arguments unchanged.
    EXPECT_EQ(print->args(), arguments);
    EXPECT_TRUE(print->canPrint());
    EXPECT_TRUE(print->canShare());
    // The demo tenant's profile chooses the header the page starts with.
    ASSERT_TRUE(global()->businessInfo.has_value());
    EXPECT_EQ(print->showPrintHeader(), global()->businessInfo->showPrintHeader);
}

TEST_F(WiredApp, SupportCallDialsTheBuiltInContactOfTheWhatsAppChat)
{
    auto *call = dashboard()->findChild<QToolButton *>(u"callSupportButton"_s);
    ASSERT_NE(call, nullptr);
    call->click();
    // The fake launcher records each URL it was asked to open; the click must have added at least
    // one, and the last is the one checked.
    ASSERT_FALSE(fakes.urlLauncher.opened().empty());
    EXPECT_EQ(fakes.urlLauncher.opened().back(), QUrl(u"tel:+919000000000"_s));
    // The chat link and the dialled number must name the same contact.
    EXPECT_EQ(project_constants::supportWhatsAppLink(), u"https://wa.me/919000000000"_s);
}

} // namespace

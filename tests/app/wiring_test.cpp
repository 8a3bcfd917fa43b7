#include <memory>

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "dynamicFiles/dynamic_utils.h"
#include "dynamicFiles/print/print_view.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/businessProfile/business_profile_forms.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/dashboard/widgets/right_side_bar_main.h"
#include "modules/dashboard/widgets/side_bar_options_list.h"
#include "modules/homePage/views/home_page_view.h"
#include "modules/login/views/login_view.h"
#include "testlib/entry_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/confirmation.h"
#include "toolkit/navigation/route_stack.h"

using namespace Qt::StringLiterals;

namespace {

// The application signed in to the demo tenant of the local server, showing the dashboard.
class WiredApp : public entry_test::EntryApp {
protected:
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        start(server->port());
        LoginView *login = openLogin();
        ASSERT_NE(login, nullptr);
        QTest::mouseClick(login->findChild<QPushButton *>(u"tryDemo"_s), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                auto *view = dashboard();
                return view && view->shown() == DashboardView::Shown::Frame;
            },
            10000));
    }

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
    QObject probe;
    home->controller()->isLoading.subscribe(&probe, [&loads, home] {
        if (home->controller()->isLoading())
            ++loads;
    });
    controller->topBottomSelected(0);
    EXPECT_EQ(qobject_cast<HomePageView *>(dashboard()->bodyWidget()), home);
    EXPECT_TRUE(QTest::qWaitFor([&loads] { return loads > 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([home] { return !home->controller()->isLoading(); }, 10000));
    EXPECT_EQ(home->controller()->figuresState(), HomePageController::FiguresState::Loaded);
}

TEST_F(WiredApp, RoutesOpenTheRealHomeAndPrintPages)
{
    root->navigator()->push(u"/home-page"_s, AppPages::factory(u"/home-page"_s));
    QCoreApplication::processEvents();
    // The route's page is the one the dashboard shows under Home, built the same way: it loads its figures too.
    auto *home = qobject_cast<HomePageView *>(root->navigator()->currentPage());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [home] { return home->controller()->figuresState() == HomePageController::FiguresState::Loaded; }, 10000));
    root->navigator()->back();
    QCoreApplication::processEvents();

    const QVariantMap arguments{{u"selectedType"_s, u"sale_invoice"_s}, {u"selectedId"_s, u"0"_s}};
    root->navigator()->push(print_page::routeName, AppPages::factory(print_page::routeName), arguments);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<PrintView *>(root->navigator()->currentPage()), nullptr);
    auto *print = root->registry()->existing<PrintController>();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->args(), arguments);
    EXPECT_TRUE(print->canPrint());
    EXPECT_TRUE(print->canShare());
    // The demo tenant's profile chooses the header the page starts with.
    ASSERT_TRUE(global()->businessInfo.has_value());
    EXPECT_EQ(print->showPrintHeader(), global()->businessInfo->showPrintHeader);
}

// Given the dashboard, when a menu screen's route is opened by its name, then the dashboard opens over it with that
// screen chosen (a main tab, an entry of the side menu, an entry inside a group); and when that page goes, the
// dashboard below shows the same screen over a controller that still stands, and holds the frame again.
TEST_F(WiredApp, AMenuScreensRouteOpensTheDashboardShowingThatScreen)
{
    const struct {
        const char16_t *route;
        const char16_t *key;
        const char *view;
    } opened[] = {
        {u"/all-sale", u"saleStock", "AllSaleView"},
        {u"/search-sku", u"searchSku", "SearchSkuView"},
        {u"/hold-purchase", u"holdPurchase", "HoldPurchaseView"},
    };
    for (const auto &c : opened) {
        const QString route = QString::fromUtf16(c.route);
        SCOPED_TRACE(route.toStdString());
        root->navigator()->routeStack()->push(route);
        QCoreApplication::processEvents();
        ASSERT_EQ(routes(), (QStringList{u"/dashboard"_s, route}));
        DashboardView *front = dashboard();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(dashboardController()->bodyPage(), QString::fromUtf16(c.key));
        EXPECT_EQ(dashboardController()->scaffoldKey, front);
        auto *shown = qobject_cast<ModuleScreen *>(front->bodyWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->inherits(c.view)) << shown->metaObject()->className();
        EXPECT_NE(shown->controller(), nullptr);

        root->navigator()->back();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(routes(), QStringList{u"/dashboard"_s});
        DashboardView *below = dashboard();
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(dashboardController()->scaffoldKey, below);
        auto *kept = qobject_cast<ModuleScreen *>(below->bodyWidget());
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->inherits(c.view)) << kept->metaObject()->className();
        EXPECT_NE(kept->controller(), nullptr) << "the screen below is not left over a controller that went";
    }
}

// Given the dashboard, when the Sale screen is chosen, left and chosen again, then it is the same controller each time
// (the screen keeps its state while the dashboard stands); when the user is signed out, the controller goes with the
// dashboard, and after signing in again the Sale screen is built over a new one.
TEST_F(WiredApp, AMenuScreensControllerLivesAsLongAsTheDashboard)
{
    constexpr int homeTab = 0;
    constexpr int saleTab = 4;
    DashboardController *dashboardNow = dashboardController();
    ASSERT_NE(dashboardNow, nullptr);
    dashboardNow->topBottomSelected(saleTab);
    QCoreApplication::processEvents();
    QPointer<AllSaleController> first = root->registry()->existing<AllSaleController>();
    ASSERT_NE(first, nullptr);
    dashboardNow->topBottomSelected(homeTab);
    dashboardNow->topBottomSelected(saleTab);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->registry()->existing<AllSaleController>(), first.data());

    dynamic_utils::localLogoutAction(u"Login Session Expired"_s);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr) << "the Sale screen's controller outlived the dashboard";
    EXPECT_EQ(root->registry()->existing<AllSaleController>(), nullptr);

    LoginView *login = openLogin();
    ASSERT_NE(login, nullptr);
    QTest::mouseClick(login->findChild<QPushButton *>(u"tryDemo"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000));
    dashboardController()->topBottomSelected(saleTab);
    QCoreApplication::processEvents();
    EXPECT_NE(root->registry()->existing<AllSaleController>(), nullptr);
}

// The settings drawer's profile forms open on the shared form page, as edits, with the edit right only.
TEST_F(WiredApp, ProfileFormsFromTheDrawerOpenTheFormPageOnlyWithTheEditRight)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return global()->businessInfo.has_value(); }, 10000));
    const struct {
        const char16_t *option;
        const char16_t *title;
        bool editAllowed;
    } cases[] = {
        {u"businessInfoOption", u"Edit Business Info", true},
        {u"softwarePresetOption", u"Edit Presets Info", true},
        {u"businessInfoOption", nullptr, false},
        {u"softwarePresetOption", nullptr, false},
    };
    for (const auto &c : cases) {
        const QString option = QString::fromUtf16(c.option);
        global()->staffInfo->accessLevel.activityControls["edit_data"] = c.editAllowed;
        DashboardController *controller = dashboardController();
        controller->endDrawerMode.set(u"setting"_s);
        dashboard()->openEndDrawer();
        QCoreApplication::processEvents();
        DashboardView *frame = dashboard();
        auto *row = frame->endDrawer()->findChild<QPushButton *>(option);
        ASSERT_NE(row, nullptr) << option.toStdString();
        row->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->isEndDrawerOpen()) << "the drawer stays open beneath the form page";
        if (!c.editAllowed) {
            EXPECT_EQ(routes(), QStringList{u"/dashboard"_s}) << option.toStdString();
            EXPECT_TRUE(toastTexts().contains(u"Limited Access!"_s)) << option.toStdString();
            continue;
        }
        ASSERT_EQ(routes(), (QStringList{u"/dashboard"_s, u"/common-area"_s})) << option.toStdString();
        auto *page = qobject_cast<CommonAreaView *>(root->navigator()->currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->controller()->pageTitle(), QString::fromUtf16(c.title));
        EXPECT_EQ(page->deleteButton(), nullptr);
        EXPECT_NE(page->form()->findChild<BusinessProfileForm *>(), nullptr);
        // A save closes the form page only: back on the dashboard, never past it.
        page->controller()->commonButtonClick();
        EXPECT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000))
            << option.toStdString();
        // The save reloads the global state; the next case starts once it has settled.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                GlobalController *g = global();
                return !g->isProcessing() && !g->isFetchingUser() && !g->isUserLoading() && g->staffInfo &&
                       g->businessInfo;
            },
            10000));
    }
}

// Given a screen shown before "Reload Application", the new dashboard keeps its menu and visited marks: choosing the
// screen again makes its controller anew, which asks for its first page once (no refresh on top of it), and choosing
// it once more refreshes it; the four-hourly check goes on.
TEST_F(WiredApp, ReloadApplicationKeepsTheVisitsAndAScreenShownBeforeLoadsItsFirstPageOnce)
{
    // How many loads of its first tab a screen's controller starts from now on, while `probe` lives.
    const auto countLoads = [](ModuleController *module, QObject *probe, int *loads) {
        module->tab(0).isLoading->subscribe(probe, [module, loads] {
            if (module->tab(0).isLoading->value())
                ++*loads;
        });
    };
    const auto shownModule = [this]() -> ModuleController * {
        auto *screen = qobject_cast<ModuleScreen *>(dashboard()->bodyWidget());
        return screen ? screen->controller() : nullptr;
    };
    DashboardController *controller = dashboardController();
    controller->topBottomSelected(1);
    ModuleController *before = shownModule();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([before] { return before->isReady() && !before->tab(0).isLoading->value(); }, 10000));

    toolkit::confirmation::setNextAnswers({true});
    QTest::mouseClick(dashboard()->desktopSideBar()->findChild<QToolButton *>(u"reloadButton"_s), Qt::LeftButton);
    toolkit::confirmation::clearScript();
    ASSERT_EQ(routes(), QStringList{AppPages::splash()});
    // The splash screen waits its 3 s from when it is ready.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            fakes.clock.advance(3000);
            return routes() == QStringList{u"/dashboard"_s};
        },
        10000));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return dashboard() && dashboard()->shown() == DashboardView::Shown::Frame; }, 10000));
    ASSERT_EQ(controller, dashboardController());
    EXPECT_TRUE(controller->mainTabs.at(1).visited);
    EXPECT_TRUE(controller->isSyncRunning());

    controller->topBottomSelected(1);
    ModuleController *after = shownModule();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->tab(0).isLoading->value()) << "no refresh before its own first load";
    QObject probe;
    int loads = 0;
    countLoads(after, &probe, &loads);
    ASSERT_TRUE(QTest::qWaitFor([after] { return after->isReady() && !after->tab(0).isLoading->value(); }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(loads, 1);

    controller->topBottomSelected(1);
    EXPECT_TRUE(QTest::qWaitFor([after, &loads] { return loads == 2 && !after->tab(0).isLoading->value(); }, 10000))
        << "chosen again, it is refreshed (" << loads << " loads)";
}

TEST_F(WiredApp, SupportCallDialsTheBuiltInContactOfTheWhatsAppChat)
{
    auto *call = dashboard()->findChild<QToolButton *>(u"callSupportButton"_s);
    ASSERT_NE(call, nullptr);
    call->click();
    ASSERT_FALSE(fakes.urlLauncher.opened().empty());
    EXPECT_EQ(fakes.urlLauncher.opened().back(), QUrl(u"tel:+919000000000"_s));
    EXPECT_EQ(project_constants::supportWhatsAppLink(), u"https://wa.me/919000000000"_s);
}

} // namespace

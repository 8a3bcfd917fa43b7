#include <algorithm>
#include <string>

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "dynamicFiles/main_binding.h"
#include "dynamicFiles/placeholder_controllers.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/api_settings.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/login/controllers/login_controller.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"
#include "routes/app_pages.h"
#include "routes/screen_table.h"
#include "testlib/qt_printers.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace {

QStringList fromList(std::initializer_list<const char16_t *> names)
{
    QStringList list;
    for (const char16_t *name : names)
        list << QString::fromUtf16(name);
    return list;
}

// The named pages the design lists, as the pages are named. A screen added since has a route of its own besides
// them: the table below is checked to be contained, not to be everything.
const QStringList pageNames = fromList({
    u"/app-update",         u"/splash",
    u"/walkthrough",        u"/login",
    u"/sign-up-init",       u"/sign-up-otp",
    u"/sign-up-form",       u"/forget-init",
    u"/forget-otp",         u"/forget-form",
    u"/common-area",        u"/print",
    u"/dashboard",          u"/login-controls",
    u"/home-page",          u"/register-enquiry",
    u"/member-profile",     u"/member-accounts",
    u"/product-type-color", u"/model-brand",
    u"/all-purchase",       u"/finance-payment",
    u"/all-sale",           u"/current-stock",
    u"/all-sale-value",     u"/all-sale-uploaded",
    u"/hold-purchase",      u"/purchase-second",
    u"/sale-second",        u"/all-exchange",
    u"/shopping",           u"/search-sku",
    u"/stock-audit",        u"/stock-audit-details",
    u"/search-pre-owned",   u"/second-profit-loss",
    u"/member-media",       u"/other-all-sale",
    u"/other-search",
});

const char *const screenTableFile = "app/routes/screen_table.cpp";

// Checks that every item of `design` is in `built`, in the same relative order (`ordered`), and says of each one that
// is not what it is and where it belongs. Items of `built` that the design does not list (a screen added since) pass.
void expectDesignIn(const QStringList &built, const QStringList &design, const std::string &what,
                    const std::string &where, bool ordered)
{
    qsizetype previous = -1;
    QString previousName;
    for (const QString &name : design) {
        const qsizetype at = built.indexOf(name);
        if (at < 0) {
            ADD_FAILURE() << what << " '" << name.toStdString() << "' is missing from " << where
                          << "; put it back or change the design's list in tests/app/binding_test.cpp on purpose";
            continue;
        }
        if (ordered && at < previous) {
            ADD_FAILURE() << what << " '" << name.toStdString() << "' comes before '" << previousName.toStdString()
                          << "' in " << where << "; the design has it after";
        }
        previous = std::max(previous, at);
        previousName = name;
    }
}

// The items of `names` that occur more than once.
QStringList repeated(const QStringList &names)
{
    QStringList twice;
    for (const QString &name : names) {
        if (names.count(name) > 1 && !twice.contains(name))
            twice << name;
    }
    return twice;
}

TEST(AppPages, HoldEveryNamedPageOnceWithItsFactory)
{
    const QStringList names = AppPages::names();
    EXPECT_EQ(repeated(names), QStringList())
        << "a route is named by two entries of " << screenTableFile << " screens(); give each screen its own route";
    expectDesignIn(names, pageNames, "route", std::string(screenTableFile) + " screens()", false);
    for (const toolkit::Route &route : AppPages::routes()) {
        EXPECT_TRUE(route.factory) << "route '" << route.name.toStdString()
                                   << "' has no page factory: give its entry in " << screenTableFile
                                   << " a page (menuScreen, routedScreen or withRoute)";
    }
    EXPECT_FALSE(AppPages::factory(u"/nowhere"_s));
}

// The routes keep the order in which the screens' controllers are registered.
TEST(AppPages, ListTheRoutesInTheScreenTablesOrder)
{
    QStringList tableOrder;
    for (const ScreenEntry &screen : screen_table::screens()) {
        if (!screen.route.isEmpty())
            tableOrder << screen.route;
    }
    EXPECT_EQ(AppPages::names(), tableOrder);
}

// Given a menu screen's route, when the application is started on it, then that route opens (never the splash in its
// place), with the dashboard showing the screen; outside a running application the dashboard is an empty page.
TEST(AppPages, AMenuScreensRouteIsOpenedByItsName)
{
    for (const ScreenEntry &screen : screen_table::screens()) {
        if (!screen.menuBody)
            continue;
        SCOPED_TRACE(screen.menu.key.toStdString());
        ASSERT_FALSE(screen.route.isEmpty());
        toolkit::Navigator navigator;
        navigator.setRoutes(AppPages::routes(), AppPages::splash());
        navigator.start(screen.route);
        EXPECT_EQ(navigator.routeNames(), QStringList{screen.route});
        ASSERT_NE(navigator.currentPage(), nullptr);
        EXPECT_EQ(navigator.currentPage()->objectName(), u"emptyPage"_s);
    }
}

// The screen table is the one place a screen is registered, its menu entry included: the menu built from it must
// hold the dashboard's menu as the design lists it, entry for entry (key, title, icon, place, group and order), though
// the table lists the screens in the controllers' registration order. An entry added since sits among them wherever
// its order puts it.
TEST(ScreenTable, BuildsTheDashboardMenuInMenuOrder)
{
    using namespace menu_icons;
    const struct {
        const char *group; // "" for an entry of the top bar or of the side menu itself
        const char *position;
        const char *key;
        const char *title;
        MenuIcon icon;
        bool isGroup;
    } expected[] = {
        {"", "Top", "home", "Home", home(), false},
        {"", "Top", "registerEnquiry", "Accounts", accounts(), false},
        {"", "Top", "purchaseStock", "Purchase", purchase(), false},
        {"", "Top", "currentStock", "Current Stock", currentStock(), false},
        {"", "Top", "saleStock", "Sale", sale(), false},
        {"", "Side", "searchSku", "Search", search(), false},
        {"", "Side", "searchPreOwned", "Search Pre-Owned", searchPreOwned(), false},
        {"", "Side", "basicReports", "Reports", reports(), true},
        {"basicReports", "Sub", "holdPurchase", "Hold & Pending", holdPending(), false},
        {"basicReports", "Sub", "allSaleValue", "Sale Value", saleValue(), false},
        {"basicReports", "Sub", "allSaleUploaded", "Sale Report", saleReport(), false},
        {"basicReports", "Sub", "allExchange", "All Exchange", allExchange(), false},
        {"", "Side", "secondHand", "Pre-Owned", preOwned(), true},
        {"secondHand", "Sub", "purchaseSecond", "Purchase Used", purchaseUsed(), false},
        {"secondHand", "Sub", "saleSecond", "Sale/Hold", holdPending(), false},
        {"secondHand", "Sub", "secondProfitLoss", "Profit/Loss", profitLoss(), false},
        {"", "Side", "otherSale", "Other Sale", otherSale(), true},
        {"otherSale", "Sub", "otherSearch", "Other Search", otherSearch(), false},
        {"otherSale", "Sub", "otherAllSale", "All Other Sale", profitLoss(), false},
        {"", "Side", "master", "Master", settings(), true},
        {"master", "Sub", "modelBrand", "Model & Brand", modelBrand(), false},
        {"master", "Sub", "productTypeColor", "Type & Color", typeColor(), false},
        {"master", "Sub", "financePayment", "Finance & Methods", financeMethods(), false},
        {"master", "Sub", "loginControls", "Login Controls", lockOutlined(), false},
    };

    // The menu read from top to bottom, each entry with the group it sits in.
    QList<std::pair<QString, ConnectedScreen>> built;
    QStringList builtKeys;
    for (const ConnectedScreen &entry : screen_table::menuTemplate()) {
        built.append({QString(), entry});
        for (const ConnectedScreen &child : entry.children) {
            built.append({entry.accessKey, child});
            EXPECT_TRUE(child.children.isEmpty()) << child.accessKey.toStdString();
        }
    }
    for (const auto &[group, entry] : std::as_const(built)) {
        builtKeys << entry.accessKey;
        // The owner of the menu binds what choosing a visited entry again does.
        EXPECT_FALSE(entry.refresh) << entry.accessKey.toStdString();
    }
    QStringList designKeys;
    for (const auto &want : expected)
        designKeys << QString::fromUtf8(want.key);
    expectDesignIn(builtKeys, designKeys, "menu entry",
                   "the menu built from " + std::string(screenTableFile) + " (screens() and menuGroups())", true);

    for (const auto &want : expected) {
        const qsizetype at = builtKeys.indexOf(QString::fromUtf8(want.key));
        if (at < 0)
            continue; // said above
        SCOPED_TRACE(want.key);
        const auto &[group, entry] = built.at(at);
        EXPECT_EQ(group, QString::fromUtf8(want.group));
        EXPECT_EQ(entry.position, QString::fromUtf8(want.position));
        EXPECT_EQ(entry.title, QString::fromUtf8(want.title));
        EXPECT_EQ(entry.icon, want.icon);
        EXPECT_EQ(entry.isGroup, want.isGroup);
    }
}

// Every entry of the menu must show a screen of the table, or it would open an empty body; every group none; and no
// screen's entry may be lost on the way into the menu, or the screen would be unreachable.
TEST(ScreenTable, EveryMenuEntryHasItsScreenAndEveryMenuScreenItsEntry)
{
    QStringList pageKeys;
    QStringList groupKeys;
    for (const ConnectedScreen &entry : screen_table::menuTemplate()) {
        (entry.hasPage() ? pageKeys : groupKeys) << entry.accessKey;
        for (const ConnectedScreen &child : entry.children)
            (child.hasPage() ? pageKeys : groupKeys) << child.accessKey;
    }
    const QStringList routes = AppPages::names();
    for (const QString &key : std::as_const(pageKeys)) {
        const std::string named = "menu entry '" + key.toStdString() + "'";
        const ScreenEntry *screen = screen_table::forMenuKey(key);
        ASSERT_NE(screen, nullptr) << named << " shows no screen of " << screenTableFile;
        EXPECT_TRUE(screen->findController) << named << " has no controller: make its entry in " << screenTableFile
                                            << " a menuScreen<Controller, View>";
        // Home is drawn by the dashboard's binding: its page owns its controller.
        if (key == u"home"_s)
            continue;
        EXPECT_TRUE(screen->menuBody) << named << " has no view for the dashboard's body: make its entry in "
                                      << screenTableFile << " a menuScreen<Controller, View>";
        EXPECT_TRUE(routes.contains(screen->route)) << named << " has no route of its own";
    }
    for (const QString &key : std::as_const(groupKeys)) {
        EXPECT_EQ(screen_table::forMenuKey(key), nullptr)
            << "menu group '" << key.toStdString() << "' of " << screenTableFile
            << " menuGroups() has a screen's key too; give the screen a key of its own";
    }
    QStringList tableKeys;
    QStringList listedGroups;
    for (const MenuEntry &group : screen_table::menuGroups())
        listedGroups << group.key;
    for (const ScreenEntry &screen : screen_table::screens()) {
        if (screen.menu.isSet())
            tableKeys << screen.menu.key;
        else
            EXPECT_FALSE(screen.menuBody) << screen.controllerName.toStdString()
                                          << " has a body for the dashboard but no menu entry to show it by";
        if (!screen.menu.isSet() || pageKeys.contains(screen.menu.key))
            continue;
        if (screen.menu.place == MenuPlace::SubMenu && !listedGroups.contains(screen.menu.parent)) {
            ADD_FAILURE() << "menu entry '" << screen.menu.key.toStdString() << "' of " << screenTableFile
                          << " screens() names the group '" << screen.menu.parent.toStdString()
                          << "', which menuGroups() does not list; add group(order, \""
                          << screen.menu.parent.toStdString() << "\", \"<Group Title>\", <icon>()) to menuGroups()";
        } else {
            ADD_FAILURE() << "menu entry '" << screen.menu.key.toStdString() << "' of " << screenTableFile
                          << " screens() is not in the menu; give it a place (topBar, sideBar, or subMenu of a group "
                             "of menuGroups())";
        }
    }
    EXPECT_EQ(repeated(pageKeys), QStringList()) << "menu entries shown twice";
    EXPECT_EQ(repeated(tableKeys), QStringList())
        << "menu keys used by two screens of " << screenTableFile << "; give each screen a key of its own";
    EXPECT_EQ(screen_table::forMenuKey(u"nowhere"_s), nullptr);
    EXPECT_EQ(screen_table::forMenuKey(QString()), nullptr);
}

// The screens' controllers the design lists, in registration order; a controller added since sits among them at its
// screen's place in the table.
const QStringList expectedLazyControllers = fromList({
    u"NotFoundController",
    u"AppUpdateController",
    u"SplashController",
    u"WalkthroughController",
    u"LoginController",
    u"SignUpInitController",
    u"SignUpOtpController",
    u"SignUpFormController",
    u"ForgetInitController",
    u"ForgetOtpController",
    u"ForgetFormController",
    u"CommonAreaController",
    u"PrintController",
    u"LoginControlsController",
    u"HomePageController",
    u"RegisterEnquiryController",
    u"MemberProfileController",
    u"MemberAccountsController",
    u"ProductTypeColorController",
    u"ModelBrandController",
    u"AllPurchaseController",
    u"FinancePaymentController",
    u"AllSaleController",
    u"CurrentStockController",
    u"AllSaleValueController",
    u"AllSaleUploadedController",
    u"HoldPurchaseController",
    u"PurchaseSecondController",
    u"SaleSecondController",
    u"AllExchangeController",
    u"ShoppingController",
    u"SearchSkuController",
    u"StockAuditController",
    u"StockAuditDetailsController",
    u"SearchPreOwnedController",
    u"SecondProfitLossController",
    u"MemberMediaController",
    u"OtherSearchController",
    u"OtherAllSaleController",
});

class Binding : public ::testing::Test {
protected:
    ~Binding() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    toolkit::Navigator navigator;
    toolkit::ControllerRegistry registry{navigator.routeStack()};
};

TEST_F(Binding, StartsTheTwoPermanentControllersInOrderAndNothingElse)
{
    QStringList order;
    MainBindingHooks hooks;
    hooks.registerGlobalController = [&order](toolkit::ControllerRegistry &r, const AppDeps &) {
        order << u"global"_s;
        r.put(new placeholder::GlobalController);
    };
    hooks.registerDashboardController = [&order](toolkit::ControllerRegistry &r, const AppDeps &) {
        // The dashboard's controller looks the global one up when it is created.
        order << (r.existing<placeholder::GlobalController>() ? u"dashboard after global"_s : u"dashboard alone"_s);
        r.put(new placeholder::DashboardController);
    };
    MainBinding(hooks).dependencies(registry, AppDeps{});

    EXPECT_EQ(order, (QStringList{u"global"_s, u"dashboard after global"_s}));
    EXPECT_EQ(registry.livingCount(), 2);
    const QStringList lazy = MainBinding::lazyControllerNames();
    EXPECT_EQ(repeated(lazy), QStringList()) << "a controller is registered by two entries of " << screenTableFile;
    expectDesignIn(lazy, expectedLazyControllers, "controller",
                   "the registration order of " + std::string(screenTableFile) + " screens()", true);
}

TEST_F(Binding, EveryLazyControllerIsFoundByItsName)
{
    // The print page's controller is registered by the composition root, before the binding runs.
    print_page::registerController(registry, navigator, PrintDependencies{});
    MainBinding().dependencies(registry, AppDeps{});
    EXPECT_NE(registry.existing<placeholder::GlobalController>(), nullptr);
    EXPECT_NE(registry.existing<placeholder::DashboardController>(), nullptr);
    const int permanent = registry.livingCount();

    const QStringList names = MainBinding::lazyControllerNames();
    for (const QString &name : names) {
        const std::string named = name.toStdString();
        toolkit::Controller *controller = MainBinding::find(registry, name);
        ASSERT_NE(controller, nullptr) << "controller " << named << " is not built by its entry in " << screenTableFile
                                       << ": give it a lazyScreen, routedScreen or menuScreen";
        EXPECT_EQ(controller->objectName(), name)
            << "controller " << named << " is not named by its class (objectName '"
            << controller->objectName().toStdString() << "'): call setObjectName(QStringLiteral(\"" << named
            << "\")) in its constructor";
        EXPECT_EQ(MainBinding::find(registry, name), controller) << named << " found again, not rebuilt";
    }
    EXPECT_EQ(registry.livingCount(), permanent + names.size())
        << "each controller of " << screenTableFile << " is built once, and builds no other";
    EXPECT_EQ(MainBinding::find(registry, u"NoSuchController"_s), nullptr);
}

TEST_F(Binding, EveryScreenControllerIsHandedTheRootsContextAndEnvironmentNotTheInstalledOnes)
{
    // Given the root's context and REST environment, while others are installed as the current ones (nothing
    // listens on the loopback port: a request sent reaches no server)
    const ApiSettings nowhere =
        ApiSettings::fromValues(u"http://127.0.0.1:9/api/"_s, u"http://127.0.0.1:9/media/"_s, {});
    AppContext rootContext;
    ApiEnvironment rootApi(nowhere);
    AppContext installedContext;
    ApiEnvironment installedApi(nowhere);
    AppContext::setCurrent(&installedContext);
    ApiEnvironment::setCurrent(&installedApi);
    print_page::registerController(registry, navigator, PrintDependencies{});
    MainBinding().dependencies(registry, AppDeps{&rootContext, &rootApi, nullptr});

    // When every screen controller is built, each that keeps them holds the root's
    int modules = 0;
    for (const QString &name : MainBinding::lazyControllerNames()) {
        toolkit::Controller *controller = MainBinding::find(registry, name);
        ASSERT_NE(controller, nullptr) << name.toStdString();
        if (auto *module = qobject_cast<ModuleController *>(controller)) {
            ++modules;
            EXPECT_EQ(module->apiEnvironment(), &rootApi) << name.toStdString();
            EXPECT_EQ(module->appContext(), &rootContext) << name.toStdString();
        }
    }
    EXPECT_GE(modules, 20) << "the list screens are module controllers";
    auto *login = registry.find<LoginController>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->context(), &rootContext);
    auto *profile = registry.find<MemberProfileController>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->context(), &rootContext);
    EXPECT_EQ(profile->apiEnvironment(), &rootApi);

    AppContext::setCurrent(nullptr);
    ApiEnvironment::setCurrent(nullptr);
}

TEST_F(Binding, WithoutTheCompositionRootThePrintControllerIsNotThere)
{
    MainBinding().dependencies(registry, AppDeps{});
    EXPECT_EQ(MainBinding::find(registry, u"PrintController"_s), nullptr);
    EXPECT_EQ(registry.livingCount(), 2);
}

TEST_F(Binding, ALazyControllerGoesWithItsRouteAndIsBuiltAfreshNextTime)
{
    MainBinding().dependencies(registry, AppDeps{});
    navigator.push(u"/dashboard"_s, [] { return new QWidget; });

    QPointer<toolkit::Controller> first;
    navigator.push(u"/common-area"_s, [this, &first] {
        first = MainBinding::find(registry, u"CommonAreaController"_s);
        return new QWidget;
    });
    ASSERT_NE(first, nullptr);

    navigator.back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(registry.livingCount(), 2);

    toolkit::Controller *second = MainBinding::find(registry, u"CommonAreaController"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), u"CommonAreaController"_s);
}

} // namespace

#include "modules/dashboard/controllers/dashboard_controller.h"

#include <algorithm>

#include "dashboard_support.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/dashboard/controllers/menu_template.h"
#include "modules/dashboard/dashboard_binding.h"
#include "routes/screen_table.h"
#include "testlib/qt_printers.h"
#include "toolkit/navigation/controller_registry.h"

using namespace Qt::StringLiterals;

namespace {

using json = nlohmann::ordered_json;

// The built menu in one line: main tabs ("-" after a refused one), then the side entries with their children.
QString describeMenu(const DashboardController &dashboard)
{
    QStringList tabs;
    for (const ConnectedScreen &tab : dashboard.mainTabs)
        tabs << tab.accessKey + (tab.enabled ? QString() : QStringLiteral("-"));
    QStringList side;
    for (const ConnectedScreen &entry : dashboard.sideMenu) {
        QStringList children;
        for (const ConnectedScreen &child : entry.children)
            children << child.accessKey;
        side << entry.accessKey + (children.isEmpty() ? QString() : QLatin1Char('[') + children.join(u',') + u']');
    }
    return tabs.join(u',') + QStringLiteral(" | ") + side.join(u',');
}

// The menu the screen table's template gives, described as describeMenu() does, with the keys `hidden` left out of the
// side menu (a group with its entries) and the tabs `refusedTabs` marked refused. The cases below say what the page
// controls take away; the rest of the menu is whatever the table holds.
QString templateMenu(const QStringList &hidden, const QStringList &refusedTabs = {})
{
    QStringList tabs;
    QStringList side;
    for (const ConnectedScreen &entry : screen_table::menuTemplate()) {
        if (entry.position == u"Top") {
            tabs << entry.accessKey + (refusedTabs.contains(entry.accessKey) ? QStringLiteral("-") : QString());
            continue;
        }
        if (hidden.contains(entry.accessKey))
            continue;
        QStringList children;
        for (const ConnectedScreen &child : entry.children) {
            if (!hidden.contains(child.accessKey))
                children << child.accessKey;
        }
        side << entry.accessKey + (children.isEmpty() ? QString() : u'[' + children.join(u',') + u']');
    }
    return tabs.join(u',') + QStringLiteral(" | ") + side.join(u',');
}

// The keys of the entries in the template's group `group`.
QStringList templateGroup(const QString &group)
{
    QStringList keys;
    for (const ConnectedScreen &entry : screen_table::menuTemplate()) {
        if (entry.accessKey == group) {
            for (const ConnectedScreen &child : entry.children)
                keys << child.accessKey;
        }
    }
    return keys;
}

// Page controls giving `flag` to each key of `keys`, over `controls`.
json withFlags(json controls, const QStringList &keys, bool flag)
{
    for (const QString &key : keys)
        controls[key.toStdString()] = flag;
    return controls;
}

qsizetype templateTabCount()
{
    const QList<ConnectedScreen> &menu = screen_table::menuTemplate();
    return std::count_if(menu.begin(), menu.end(),
                         [](const ConnectedScreen &entry) { return entry.position == u"Top"; });
}

const ConnectedScreen *sideEntry(const DashboardController &dashboard, const QString &key, QString *group)
{
    for (const ConnectedScreen &entry : dashboard.sideMenu) {
        if (entry.accessKey == key) {
            *group = QString();
            return &entry;
        }
        for (const ConnectedScreen &child : entry.children) {
            if (child.accessKey == key) {
                *group = entry.accessKey;
                return &child;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST(MenuTemplate, HoldsEveryGroupAndScreenEntryOfTheTableOnceWithHomeFirst)
{
    const QList<ConnectedScreen> menu = screen_table::menuTemplate();
    QStringList keys;
    for (const ConnectedScreen &entry : menu) {
        keys << entry.accessKey;
        for (const ConnectedScreen &child : entry.children)
            keys << child.accessKey;
    }
    QStringList tableKeys;
    for (const MenuEntry &group : screen_table::menuGroups())
        tableKeys << group.key;
    for (const ScreenEntry &screen : screen_table::screens()) {
        if (screen.menu.isSet())
            tableKeys << screen.menu.key;
    }
    QStringList sortedKeys = keys;
    sortedKeys.sort();
    tableKeys.sort();
    EXPECT_EQ(sortedKeys, tableKeys) << "the menu holds each group of screen_table::menuGroups() and each menu entry "
                                        "of screen_table::screens() (app/routes/screen_table.cpp) once";
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_EQ(menu.at(0).title, QStringLiteral("Home"));
    const auto master = std::find_if(menu.begin(), menu.end(),
                                     [](const ConnectedScreen &entry) { return entry.accessKey == u"master"; });
    ASSERT_NE(master, menu.end());
    EXPECT_TRUE(std::any_of(master->children.begin(), master->children.end(), [](const ConnectedScreen &child) {
        return child.accessKey == u"loginControls" && child.title == u"Login Controls";
    }));
}

TEST(MenuTemplate, OrdersTheEntriesAndPutsEachSubEntryIntoItsGroup)
{
    const auto entry = [](MenuPlace place, int order, const char *key, const char *parent = "") {
        MenuEntry made;
        made.key = QString::fromLatin1(key);
        made.title = made.key.toUpper();
        made.place = place;
        made.order = order;
        made.parent = QString::fromLatin1(parent);
        return made;
    };
    const auto group = [&entry](int order, const char *key) {
        MenuEntry made = entry(MenuPlace::SideBar, order, key);
        made.isGroup = true;
        return made;
    };
    // Given entries in another order than the menu's (as the screen table lists them, by registration), sub-entries
    // before their groups, one whose group is missing, one under an entry that is no group, and a group left empty
    const QList<MenuEntry> entries = {
        entry(MenuPlace::SubMenu, 60, "late", "tools"),
        entry(MenuPlace::SideBar, 30, "search"),
        entry(MenuPlace::SubMenu, 50, "early", "tools"),
        entry(MenuPlace::TopBar, 20, "sale"),
        entry(MenuPlace::SubMenu, 70, "orphan", "gone"),
        group(40, "tools"),
        entry(MenuPlace::SubMenu, 80, "underSearch", "search"),
        entry(MenuPlace::TopBar, 10, "home"),
        group(90, "empty"),
        MenuEntry{},
    };

    // When the template is built
    const QList<ConnectedScreen> menu = menu_template::build(entries);
    QStringList described; // each entry as "key:position", a group with its entries in brackets
    for (const ConnectedScreen &top : menu) {
        QStringList children;
        for (const ConnectedScreen &child : top.children)
            children << child.accessKey + u':' + child.position;
        described << top.accessKey + u':' + top.position +
                         (top.isGroup ? u'[' + children.join(u',') + u']' : QString());
    }

    // Then the entries follow their order, the groups hold theirs in order, and what has no group to go into is left
    // out rather than shown somewhere it does not belong
    EXPECT_EQ(described.join(u' '), u"home:Top sale:Top search:Side tools:Side[early:Sub,late:Sub] empty:Side[]"_s);
    EXPECT_EQ(menu_template::accessKeys(menu),
              (QStringList{u"home"_s, u"sale"_s, u"search"_s, u"tools"_s, u"early"_s, u"late"_s, u"empty"_s}));
    EXPECT_EQ(menu.at(3).children.at(0).title, u"EARLY"_s);
}

TEST_F(DashboardFixture, MenuFollowsThePageControls)
{
    const struct {
        const char *name;
        json pageControls;
        QString menu;
    } cases[] = {
        {"no menu key: everything", json::object(), templateMenu({})},
        {"refused tab keeps its place", {{"purchaseStock", false}}, templateMenu({}, {u"purchaseStock"_s})},
        {"refused group hides its allowed entries",
         withFlags({{"basicReports", false}}, templateGroup(u"basicReports"_s), true),
         templateMenu({u"basicReports"_s})},
        {"allowed group without allowed entries is left out",
         withFlags({{"secondHand", true}}, templateGroup(u"secondHand"_s), false),
         templateMenu(templateGroup(u"secondHand"_s) << u"secondHand"_s)},
        {"refused side entry and child",
         {{"searchSku", false}, {"loginControls", false}, {"home", true}},
         templateMenu({u"searchSku"_s, u"loginControls"_s})},
        {"a value that is not a flag refuses",
         {{"searchPreOwned", 1}, {"saleStock", "yes"}, {"otherSale", nullptr}},
         templateMenu({u"searchPreOwned"_s, u"otherSale"_s}, {u"saleStock"_s})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPageControls(c.pageControls);
        dashboard->prepareMenu();
        EXPECT_EQ(describeMenu(*dashboard), c.menu);
        EXPECT_FALSE(dashboard->isMenuLoading());
        ASSERT_EQ(dashboard->mainTabIcons.size(), templateTabCount());
        for (qsizetype i = 0; i < templateTabCount(); ++i) {
            const ConnectedScreen &tab = dashboard->mainTabs.at(i);
            EXPECT_EQ(dashboard->mainTabIcons.at(i), tab.enabled ? tab.icon : menu_icons::refused());
        }
    }
}

TEST_F(DashboardFixture, ChoosingEntriesShowsAndRefreshesOnlyVisitedScreens)
{
    const struct {
        const char *name;
        json pageControls;
        std::vector<const char *> steps; // "tab:<i>", "side:<key>", "reload", "menu"
        std::vector<const char *> refreshed;
        const char *body;
        const char *selectedKey;
    } cases[] = {
        {"home starts visited", json::object(), {"tab:0"}, {"home"}, "home", ""},
        {"a tab twice", json::object(), {"tab:1", "tab:1"}, {"registerEnquiry"}, "registerEnquiry", ""},
        {"a side entry twice",
         json::object(),
         {"side:searchSku", "side:searchSku"},
         {"searchSku"},
         "searchSku",
         "searchSku"},
        {"a group's entry twice",
         json::object(),
         {"side:holdPurchase", "tab:2", "side:holdPurchase"},
         {"holdPurchase"},
         "holdPurchase",
         "holdPurchase"},
        {"refused tab leaves the body", {{"purchaseStock", false}}, {"side:searchSku", "tab:2"}, {}, "searchSku", ""},
        {"reload keeps the visits",
         json::object(),
         {"side:searchSku", "tab:3", "reload", "side:searchSku", "tab:3"},
         {"searchSku", "currentStock"},
         "currentStock",
         ""},
        {"reload keeps home visited", json::object(), {"reload", "tab:0"}, {"home"}, "home", ""},
        {"a new menu forgets the visits",
         json::object(),
         {"side:searchSku", "menu", "side:searchSku"},
         {},
         "searchSku",
         "searchSku"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPageControls(c.pageControls);
        dashboard->prepareMenu();
        dashboard->logOutHelper();
        dashboard->prepareMenu();
        refreshed.clear();
        for (const char *stepText : c.steps) {
            const QString step = QString::fromLatin1(stepText);
            if (step.startsWith(u"tab:")) {
                dashboard->topBottomSelected(step.mid(4).toInt());
            } else if (step.startsWith(u"side:")) {
                QString group;
                const ConnectedScreen *entry = sideEntry(*dashboard, step.mid(5), &group);
                ASSERT_NE(entry, nullptr) << step.toStdString();
                dashboard->sideEntrySelected(*entry, group);
            } else if (step == u"reload") {
                dashboard->logOutHelper();
            } else {
                dashboard->prepareMenu();
            }
        }
        QStringList expected;
        for (const char *name : c.refreshed)
            expected << QString::fromLatin1(name);
        EXPECT_EQ(refreshed, expected);
        EXPECT_EQ(dashboard->bodyPage(), QString::fromLatin1(c.body));
        EXPECT_EQ(dashboard->selectedMenuKey(), QString::fromLatin1(c.selectedKey));
    }
}

TEST_F(DashboardFixture, NoticesShowOneDialogAtATimeSixSecondsApart)
{
    queueNotices({QStringLiteral("Renew the plan"), QStringLiteral("Update the app")});
    // Given two notice timers pending (the menu built twice)
    dashboard->prepareMenu();
    dashboard->prepareMenu();
    fakes.clock.advance(5999);
    EXPECT_TRUE(events.isEmpty());
    // When they fire, only one dialog opens
    fakes.clock.advance(1);
    EXPECT_EQ(events, QStringList{QStringLiteral("dialog Renew the plan")});
    fakes.clock.advance(60'000);
    EXPECT_EQ(events.size(), 1);

    // "Okay" removes the first notice; the next comes 6 s later
    okays.at(0)();
    EXPECT_EQ(global->notices.size(), 1);
    fakes.clock.advance(5999);
    EXPECT_EQ(events.size(), 1);
    fakes.clock.advance(1);
    EXPECT_EQ(events.last(), QStringLiteral("dialog Update the app"));

    // "Okay" on a queue emptied meanwhile removes nothing and does not fail; a stale "Okay" does nothing
    global->notices.clear();
    okays.at(1)();
    okays.at(0)();
    EXPECT_TRUE(global->notices.isEmpty());
    global->notices.append(GlobalController::Notice{QStringLiteral("Later")});
    okays.at(1)();
    EXPECT_EQ(global->notices.size(), 1);
    fakes.clock.advance(60'000);
    EXPECT_EQ(events.size(), 2);
}

TEST_F(DashboardFixture, FourHourlyCheckReloadsOnANewDayAndStopsOnSignOut)
{
    dashboard->prepareMenu();
    dashboard->prepareMenu(); // one periodic check, not two
    queueNotices({QStringLiteral("Pay the bill")});

    // 12:00, 16:00, 20:00: same day, only the notices are looked at
    fakes.clock.advance(3LL * DashboardController::syncIntervalMs);
    EXPECT_EQ(backgroundReloads, 0);
    fakes.clock.advance(6000);
    EXPECT_EQ(events, QStringList{QStringLiteral("dialog Pay the bill")});
    okays.at(0)();

    // 00:00 next day: the business profile first
    fakes.clock.advance(DashboardController::syncIntervalMs - 6000);
    EXPECT_EQ(backgroundReloads, 1);
    EXPECT_EQ(dashboard->menuDate(), QStringLiteral("2026-12-15"));

    // "Reload Application" (logOutHelper) keeps the check and the notice on its way
    queueNotices({QStringLiteral("After reload")});
    dashboard->showWarningPop();
    dashboard->logOutHelper();
    EXPECT_TRUE(dashboard->isSyncRunning());
    fakes.clock.advance(6000);
    EXPECT_EQ(events.last(), QStringLiteral("dialog After reload"));
    okays.last()();

    // Sign-out stops the check and the pending notices
    queueNotices({QStringLiteral("After sign-out")});
    dashboard->showWarningPop();
    dashboard->endSession();
    EXPECT_FALSE(dashboard->isSyncRunning());
    fakes.clock.advance(10LL * DashboardController::syncIntervalMs);
    EXPECT_EQ(backgroundReloads, 1);
    EXPECT_EQ(events.size(), 2);
}

TEST_F(DashboardFixture, CheckWithoutATokenDoesNothing)
{
    dashboard->prepareMenu();
    queueNotices({QStringLiteral("Nobody reads this")});
    fakes.clock.advance(6000);
    okays.clear();
    events.clear();
    token.clear(); // signed out elsewhere, the dashboard not told
    fakes.clock.advance(5LL * DashboardController::syncIntervalMs);
    EXPECT_EQ(backgroundReloads, 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(dashboard->isSyncRunning());
}

TEST_F(DashboardFixture, NotificationTabsCountEveryValueButTheNumberZeroAndSendNoEmptyRequest)
{
    const struct {
        const char *name;
        json activity;
        int tabs;
    } cases[] = {
        {"neither", json::object(), 1},
        {"zeros", {{"notify1", 0}, {"notify2", 0.0}}, 1},
        {"zero and text", {{"notify1", 0}, {"notify2", "0"}}, 2},
        {"flag and null", {{"notify1", true}, {"notify2", nullptr}}, 3},
        {"false alone", {{"notify1", false}}, 2},
        {"notify1", {{"notify1", 1}}, 2},
        {"notify2 alone", {{"notify2", 2.5}}, 2},
        {"both", {{"notify1", 1}, {"notify2", 1}}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPageControls(json::object(), c.activity);
        dashboard->endDrawerMode.set(QStringLiteral("setting"));
        dashboard->openMainEndDrawer(QStringLiteral("notify"));
        EXPECT_EQ(dashboard->sideBarTabCount(), c.tabs);
        EXPECT_EQ(dashboard->endDrawerMode(), QStringLiteral("notify"));
        EXPECT_FALSE(dashboard->isLoadingSideBarTab1());
    }
    dashboard->fetchDataSideBarTab2();
    EXPECT_FALSE(dashboard->isLoadingSideBarTab2());
    QTest::qWait(50);
    EXPECT_TRUE(server->requests().empty());
}

// Given the confirmed "Logout", the staff member is signed out here only once the server has signed him out, with
// "Logout Successfully" 1.5 s later; a refusal, no answer or a rejected token (which the REST client has handled)
// leaves the session as it was. A second tap while the request runs sends nothing more.
TEST_F(DashboardFixture, SignOutIsLocalOnlyOnceTheServerHasSignedOut)
{
    // An address where nothing listens any more.
    const QString deadBase = [] {
        LoopbackServer gone;
        return gone.apiBase();
    }();
    const struct {
        const char *name;
        int status; // 0: no server answers
        const char *reply;
        bool signedOut;
        const char *shown; // what the REST client says when the server did not sign out
    } cases[] = {
        {"server signs out", 200, R"({"message":"Logged out"})", true, ""},
        {"server refuses", 500, R"({"message":"Database busy"})", false, "Database busy"},
        {"token rejected", 401, R"({"message":"Invalid Token"})", false, "signed out: Login Session Expired"},
        {"no server", 0, "", false, "Server Not Available!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        sink->shown.clear();
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(c.status == 0 ? deadBase : server->apiBase());
        ApiEnvironment caseEnv(settings);
        caseEnv.setTokenSource([this] { return token; });
        caseEnv.setFailureSink(sink);
        // The REST client's own sign-out on a rejected token, which shows its own message.
        caseEnv.setSignOutAction([this](const QString &message) { sink->shown << u"signed out: "_s + message; });
        DashboardSeams seams = dashboard->seams();
        seams.api = &caseEnv;
        DashboardController caseDashboard(global.get(), seams);
        caseDashboard.start();
        const size_t requestsBefore = server->requests().size();
        if (c.status != 0)
            server->script("entry/logOut", LoopbackServer::Reply::with(c.status, c.reply));

        caseDashboard.serverLogoutAction();
        caseDashboard.serverLogoutAction();
        if (c.signedOut) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 10000));
            EXPECT_EQ(events, (QStringList{QStringLiteral("confirm Logout !"), QStringLiteral("confirm Logout !"),
                                           QStringLiteral("local logout ")}));
            fakes.clock.advance(DashboardController::logoutToastDelayMs - 1);
            EXPECT_EQ(events.size(), 3);
            fakes.clock.advance(1);
            EXPECT_EQ(events.last(), QStringLiteral("toast success: Logout Successfully"));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !sink->shown.isEmpty(); }, 10000))
                << "the REST client says why the server did not sign out, or signs out itself on a rejected token";
            EXPECT_EQ(sink->shown, QStringList{QString::fromUtf8(c.shown)});
            QTest::qWait(20);
            fakes.clock.advance(5000);
            EXPECT_EQ(events, (QStringList{QStringLiteral("confirm Logout !"), QStringLiteral("confirm Logout !")}));
        }
        if (c.status != 0) {
            ASSERT_EQ(server->requests().size(), requestsBefore + 1);
            EXPECT_EQ(server->requests().back().body, R"({"skipMiddleWare":true})");
        }
    }
}

TEST_F(DashboardFixture, CancelledSignOutChangesNothing)
{
    confirmAccepts = false;
    dashboard->serverLogoutAction();
    QTest::qWait(50);
    fakes.clock.advance(5000);
    EXPECT_EQ(events, QStringList{QStringLiteral("confirm Logout !")});
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(DashboardFixture, SideMenuChoiceIsStoredAndDrawerSkipsWithoutAFrame)
{
    storedSideBar = false;
    dashboard->prepareMenu();
    EXPECT_FALSE(dashboard->showDesktopSideBar());
    dashboard->changeValue();
    EXPECT_TRUE(storedSideBar);
    EXPECT_TRUE(dashboard->showDesktopSideBar());
    dashboard->openMainLeftDrawer(); // no frame shown: nothing to open, nothing fails
    dashboard->openMainEndDrawer(QStringLiteral("setting"));
    EXPECT_EQ(dashboard->endDrawerMode(), QStringLiteral("setting"));
}

TEST_F(DashboardFixture, BindingRegistersTheDashboardOverTheGlobalController)
{
    AppContext context;
    context.services = fakes.services();
    AppContext::setCurrent(&context);
    toolkit::ControllerRegistry registry;
    GlobalControllerSeams globalSeams;
    globalSeams.services = fakes.services();
    globalSeams.api = env.get();
    globalSeams.storedToken = [this] { return token; };
    globalSeams.ui = &ui;
    auto *registeredGlobal = registry.put(new GlobalController(globalSeams));
    SingleStaffInfo staff;
    staff.accessLevel.pageControls = {{"master", false}};
    registeredGlobal->staffInfo = staff;

    dashboard_binding::registerDashboardController(
        registry, AppDeps{&context, env.get(), nullptr, &screen_table::menuTemplate()});
    auto *registered = registry.existing<DashboardController>();
    ASSERT_NE(registered, nullptr);
    dashboard_binding::prepareMenuHook(registry)();
    // Every entry of the side menu but the hidden Master group.
    qsizetype sideEntries = 0;
    for (const ConnectedScreen &entry : screen_table::menuTemplate())
        sideEntries += entry.position == u"Side" && entry.accessKey != u"master" ? 1 : 0;
    EXPECT_EQ(registered->sideMenu.size(), sideEntries);
    EXPECT_TRUE(registered->isSyncRunning());
    // A visited placeholder screen has nothing to refresh; choosing it again must simply do nothing
    registered->topBottomSelected(0);
    dashboard_binding::logOutHelper(registry);
    EXPECT_FALSE(registered->isSyncRunning());
    AppContext::setCurrent(nullptr);
}

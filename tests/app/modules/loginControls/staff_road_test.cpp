// Staff access on the wired application against the local server's demo shop: the administrator makes a level
// without "Sale" and without delete and a member on it through the Login Controls screen; that member signs in and
// finds the Sale tab disabled and every delete refused, by the screens and by the server, and its token reaches
// neither what the Sale page sends nor a level that shows more; "Remove All Logins" then signs the member out. The
// server's own checks of passwords, codes and administrator records come first.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/auth.h"
#include "core/demo_seed.h"
#include "core/page_access.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/master_forms.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/dashboard/widgets/dashboard_bars.h"
#include "modules/loginControls/views/login_controls_rows.h"
#include "modules/loginControls/views/login_controls_view.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/productTypeColor/views/product_type_color_view.h"
#include "routes/screen_table.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/progress_button.h"

using namespace Qt::StringLiterals;
using localserver::Json;
using localserver::testing::HttpResult;
namespace demo = localserver::demo;
namespace page_access = localserver::page_access;

namespace {

// ---- the app's menu and the server's pages

const char *const serverPagesFile = "localserver/core/page_access.cpp";

// A page of the app's menu as the server's table writes one.
struct AppMenuPage {
    std::string key;
    std::string group; // "" for an entry of its own
    bool isGroup = false;
};

std::vector<AppMenuPage> appMenuPages()
{
    std::vector<AppMenuPage> pages;
    for (const ConnectedScreen &entry : screen_table::menuTemplate()) {
        pages.push_back({entry.accessKey.toStdString(), std::string(), entry.isGroup});
        for (const ConnectedScreen &child : entry.children)
            pages.push_back({child.accessKey.toStdString(), entry.accessKey.toStdString(), child.isGroup});
    }
    return pages;
}

// Why the server's menu page `key` is no key of the app's menu, and what to change: a group the app's entries name
// but menuGroups() lacks, an entry sitting in such a group, or a page the app no longer has.
std::string missingFromTheAppsMenu(const std::string &key)
{
    const QString appKey = QString::fromStdString(key);
    const auto groupListed = [](const QString &group) {
        const QList<MenuEntry> &groups = screen_table::menuGroups();
        return std::any_of(groups.begin(), groups.end(),
                           [&group](const MenuEntry &entry) { return entry.key == group; });
    };
    for (const ScreenEntry &entry : screen_table::screens()) {
        if (entry.menu.parent == appKey && !groupListed(appKey)) {
            return "menu group '" + key + "' of " + serverPagesFile + " menuPages() holds the app's entry '" +
                   entry.menu.key.toStdString() +
                   "', but app/routes/screen_table.cpp menuGroups() does not list the group; add group(order, \"" +
                   key + "\", \"<Group Title>\", <icon>()) there";
        }
        if (entry.menu.key == appKey && !entry.menu.parent.isEmpty() && !groupListed(entry.menu.parent)) {
            return "menu page '" + key + "' of " + serverPagesFile + " menuPages() sits in the app's group '" +
                   entry.menu.parent.toStdString() +
                   "', which app/routes/screen_table.cpp menuGroups() does not list; add group(order, \"" +
                   entry.menu.parent.toStdString() + "\", \"<Group Title>\", <icon>()) there";
        }
    }
    return "page '" + key + "' of " + serverPagesFile +
           " menuPages() is no menu key of the app: remove it there (with its rows of screens()), or give the app "
           "its entry in app/routes/screen_table.cpp";
}

// The server decides what a member may send by the pages of the level, from a table of its own: a menu entry the app
// shows that the table does not know is refused all its requests, and a page the table keeps that the app no longer
// shows can be neither ticked nor unticked.
TEST(AppMenuAndServerPages, NameTheSamePagesInTheSameGroupsAndOrder)
{
    const std::vector<AppMenuPage> app = appMenuPages();
    const std::vector<page_access::MenuPage> &server = page_access::menuPages();
    const auto onServer = [&server](const std::string &key) {
        return std::find_if(server.begin(), server.end(),
                            [&key](const page_access::MenuPage &page) { return page.key == key; });
    };
    bool sameKeys = app.size() == server.size();
    for (const AppMenuPage &page : app) {
        const auto found = onServer(page.key);
        if (found == server.end()) {
            sameKeys = false;
            ADD_FAILURE() << "menu key '" << page.key << "' has no page in " << serverPagesFile
                          << " menuPages(); add {\"" << page.key << "\", \"" << page.group
                          << "\"} there at its place in menu order";
            continue;
        }
        EXPECT_EQ(found->group, page.group) << "page '" << page.key << "' sits in group '" << found->group << "' in "
                                            << serverPagesFile << " menuPages() but in '" << page.group
                                            << "' in the app's menu (app/routes/screen_table.cpp); make them agree";
        // The pages a level hides are decided by the screens that show them: a page no screen row names hides nothing
        // on the server.
        if (page.isGroup)
            continue;
        const bool onAScreen = std::any_of(
            page_access::screens().begin(), page_access::screens().end(), [&page](const page_access::Screen &screen) {
                return std::find(screen.pages.begin(), screen.pages.end(), page.key) != screen.pages.end();
            });
        EXPECT_TRUE(onAScreen) << "menu page '" << page.key << "' is on no screen of " << serverPagesFile
                               << " screens(); add a row for the screen's folder under app/modules with \"" << page.key
                               << "\" in its pages and the requests the screen sends";
    }
    std::vector<std::string> appOrder;
    for (const AppMenuPage &page : app)
        appOrder.push_back(page.key);
    std::vector<std::string> serverOrder;
    for (const page_access::MenuPage &page : server) {
        serverOrder.emplace_back(page.key);
        const std::string key(page.key);
        if (std::find(appOrder.begin(), appOrder.end(), key) == appOrder.end())
            ADD_FAILURE() << missingFromTheAppsMenu(key);
    }
    // The order matters once both name the same pages: the server lists a level's pages in it.
    if (sameKeys) {
        EXPECT_EQ(serverOrder, appOrder) << serverPagesFile
                                         << " menuPages() lists the pages in another order than the app's menu; list "
                                            "them in menu order";
    }
}

// ---- the server alone

class StaffServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        admin = server->signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    }

    std::string levelId(int status)
    {
        return server
            ->post("common/getOne", Json{{"useModel", "AccessLevel"}, {"useWhere", {{"status", status}}}}, admin)
            .json["data"]["_id"];
    }

    HttpResult addStaff(const std::string &name, const std::string &contact, const std::string &level,
                        const std::string &token)
    {
        return server->post("common/insertOne",
                            Json{{"useModel", "AdminStaff"},
                                 {"useMessage", "Staff Info"},
                                 {"useForPassword", "staffPassword"},
                                 {"useData",
                                  {{"profileImage", ""},
                                   {"accessLevel", level},
                                   {"staffName", name},
                                   {"staffContact", contact},
                                   {"staffPassword", "secret-" + contact},
                                   {"otp", "482913"}}}},
                            token);
    }

    Json stored(const std::string &id)
    {
        Json doc;
        server->withRepo(demo::tenantName, [&](localserver::Repository &repo) {
            if (const Json *found = repo.storedById("AdminStaff", id))
                doc = *found;
        });
        return doc;
    }

    static inline std::unique_ptr<localserver::testing::TestServer> server;
    std::string admin;
};

TEST_F(StaffServer, PasswordsAreKeptHashedAndNeitherThemNorCodesLeaveTheServer)
{
    const HttpResult added = addStaff("Hash Check", "9000000301", levelId(1), admin);
    ASSERT_EQ(added.status, 200) << added.body;
    const std::string id = added.json["data"]["_id"];
    EXPECT_EQ(added.json["data"]["staffPassword"], "");
    EXPECT_EQ(added.json["data"]["otp"], "");
    const std::string hash = stored(id)["staffPassword"];
    EXPECT_NE(hash, "secret-9000000301");
    EXPECT_TRUE(localserver::auth::verifyPassword("secret-9000000301", hash));

    // A new password set by an administrator is hashed too, and only the new one signs in.
    ASSERT_EQ(server
                  ->put("common/updateOne",
                        Json{{"useModel", "AdminStaff"},
                             {"useForPassword", "staffPassword"},
                             {"useUpdateWhere", id},
                             {"useData", {{"enablePassword", true}, {"staffPassword", "changed-301"}}}},
                        admin)
                  .status,
              200);
    EXPECT_TRUE(localserver::auth::verifyPassword("changed-301", stored(id)["staffPassword"]));
    EXPECT_FALSE(server->signIn(demo::countryCode, demo::masterContact, "9000000301", "changed-301").empty());

    const HttpResult listed = server->post(
        "common/getAll", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"staffContact", "9000000301"}}}}, admin);
    ASSERT_EQ(listed.json["data"]["docs"].size(), 1u);
    EXPECT_EQ(listed.json["data"]["docs"][0]["staffPassword"], "");
    EXPECT_EQ(listed.json["data"]["docs"][0]["otp"], "");
    // Nor can a filter find the code out.
    const HttpResult probe =
        server->post("common/getAll", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"otp", "482913"}}}}, admin);
    EXPECT_TRUE(probe.json["data"]["docs"].empty());
}

TEST_F(StaffServer, OnlyAdministratorsChangeLevelsAndAdministratorsRecords)
{
    // A manager with every add, edit and delete right, on a custom level.
    std::string managerLevel;
    server->withRepo(demo::tenantName, [&](localserver::Repository &repo) {
        managerLevel =
            repo.insert("AccessLevel",
                        Json{{"accessName", "Manager"},
                             {"activityControls", {{"add_data", true}, {"edit_data", true}, {"delete_data", true}}}})
                .at("_id");
    });
    ASSERT_EQ(addStaff("Manager", "9000000302", managerLevel, admin).status, 200);
    const std::string manager =
        server->signIn(demo::countryCode, demo::masterContact, "9000000302", "secret-9000000302");
    const std::string clerkId = addStaff("Clerk", "9000000303", managerLevel, admin).json["data"]["_id"];
    const std::string ownerId = addStaff("Co Owner", "9000000304", levelId(2), admin).json["data"]["_id"];

    const auto update = [&](const std::string &model, const std::string &id, const Json &data) {
        return server->put("common/updateOne", Json{{"useModel", model}, {"useUpdateWhere", id}, {"useData", data}},
                           manager);
    };
    struct Case {
        const char *name;
        std::function<HttpResult()> send;
        int status;
    };
    const std::vector<Case> cases = {
        {"a member on a custom level", [&] { return addStaff("Helper", "9000000305", managerLevel, manager); }, 200},
        {"a member on an administrator level", [&] { return addStaff("Boss", "9000000306", levelId(2), manager); },
         403},
        {"an administrator's name",
         [&] {
             return update("AdminStaff", ownerId, {{"staffName", "Renamed"}});
         },
         403},
        {"an administrator deleted",
         [&] {
             return update("AdminStaff", ownerId, {{"status", 0}});
         },
         403},
        {"another member's password",
         [&] {
             return update("AdminStaff", clerkId, {{"enablePassword", true}, {"staffPassword", "taken-1"}});
         },
         403},
        {"another member's logins removed",
         [&] {
             return update("AdminStaff", clerkId, {{"removeLogin", true}, {"loginToken", Json::array()}});
         },
         403},
        // A level within the manager's own (who sees every page with every right) is theirs to make; a stronger one
        // is not (the server's rights tests hold that case).
        {"a new level within their own",
         [&] {
             return server->post("common/insertOne",
                                 Json{{"useModel", "AccessLevel"}, {"useData", {{"accessName", "Mine"}}}}, manager);
         },
         200},
        {"a level's activity controls",
         [&] {
             return update("AccessLevel", managerLevel, {{"activityControls", {{"delete_data", true}}}});
         },
         403},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = c.send();
        EXPECT_EQ(result.status, c.status) << result.body.substr(0, 300);
        if (c.status == 403) {
            EXPECT_NE(result.message().find("Limited Access!"), std::string::npos) << result.message();
        }
    }
    EXPECT_EQ(stored(ownerId)["staffName"], "Co Owner");
    EXPECT_EQ(stored(ownerId)["status"], 1);
}

// ---- the wired application

class StaffRoad : public entry_test::DemoShopApp {
protected:
    // The app again, signed in with `signedIn`, on its dashboard once the splash has passed.
    void restartAs(const std::string &signedIn)
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seedToken(QString::fromStdString(signedIn));
        start(server->port());
        fakes.clock.advance(3000);
        QCoreApplication::processEvents();
    }

    bool onDashboardWithMenu()
    {
        return QTest::qWaitFor(
            [this] {
                auto *dashboard = root->registry()->existing<DashboardController>();
                auto *view = dashboardView();
                return view && view->shown() == DashboardView::Shown::Frame && dashboard &&
                       !dashboard->isMenuLoading() && dashboard->mainTabs.size() == 5;
            },
            waitMs);
    }

    Json storedDoc(const std::string &model, const std::string &id)
    {
        return server->post("common/getOne", Json{{"useModel", model}, {"useWhere", {{"_id", id}}}}, token)
            .json["data"];
    }

    // The row of the level `id` in the levels list, once it is drawn.
    LevelRow *levelRow(LoginControlsView *view, const QString &id)
    {
        LevelRow *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (LevelRow *row : view->findChildren<LevelRow *>()) {
                    if (row->values().id == id && row->isVisibleTo(view))
                        found = row;
                }
                return found != nullptr;
            },
            waitMs);
        return found;
    }
};

TEST_F(StaffRoad, ALevelWithoutSaleAndDeleteLimitsItsMemberUntilTheLoginsAreRemoved)
{
    // The administrator: a level "Counter Only" through Login Controls → "Access Levels" → "Add New".
    auto *screen = openSideEntry<LoginControlsView>(u"loginControls"_s);
    ASSERT_NE(screen, nullptr);
    auto *controls = qobject_cast<LoginControlsController *>(screen->controller());
    ASSERT_TRUE(settled(controls));
    // The staff list's filter button opens the level filter at the start side.
    screen->area(0)->filterButton()->click();
    QWidget *drawer = screen->drawer(ModuleScreen::DrawerSide::Start);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(screen->drawer(ModuleScreen::DrawerSide::End), nullptr);
    EXPECT_TRUE(screen->isDrawerOpen());
    EXPECT_TRUE(drawer->isAncestorOf(screen->levelFilter()));
    screen->closeDrawer();
    QTest::mouseClick(screen->tabBar()->caption(1), Qt::LeftButton);
    ASSERT_TRUE(settled(controls));
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    auto *name = openedForm<AccessNameForm>();
    ASSERT_NE(name, nullptr);
    name->setText(u"accessName"_s, u"Counter Only"_s);
    pressSave();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(settled(controls));
    QString levelId;
    for (const AccessControls &level : controls->tab2Data.items()) {
        if (level.accessName == u"Counter Only")
            levelId = level.id;
    }
    ASSERT_FALSE(levelId.isEmpty());

    // Its card's "Page Access": "Sale" unticked.
    LevelRow *row = levelRow(screen, levelId);
    ASSERT_NE(row, nullptr);
    row->optionsMenu()->findChild<QAction *>(u"PAGE_EDIT_CONTROLS"_s)->trigger();
    auto *pages = openedForm<PageAccessForm>();
    ASSERT_NE(pages, nullptr);
    pages->setChecked(u"saleStock"_s, false);
    pressSave();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(settled(controls));

    // Its "Activity Access": adding and editing kept, deleting taken away.
    row = levelRow(screen, levelId);
    ASSERT_NE(row, nullptr);
    row->optionsMenu()->findChild<QAction *>(u"EDIT_CONTROLS"_s)->trigger();
    auto *activities = openedForm<ActivityAccessForm>();
    ASSERT_NE(activities, nullptr);
    EXPECT_EQ(activities->values(), (ActivityControlValues{true, true, true}));
    activities->setChecked(u"delete_data"_s, false);
    pressSave();
    ASSERT_TRUE(formClosed());
    const Json level = storedDoc("AccessLevel", levelId.toStdString());
    EXPECT_EQ(level["pageControls"].size(),
              static_cast<std::size_t>(menu_template::accessKeys(screen_table::menuTemplate()).size()))
        << "the page form writes every key of the menu";
    EXPECT_EQ(level["pageControls"]["saleStock"], false);
    EXPECT_EQ(level["activityControls"], (Json{{"add_data", true}, {"edit_data", true}, {"delete_data", false}}));

    // A member on it, through "Staff Info" → "Add New".
    ASSERT_TRUE(settled(controls));
    QTest::mouseClick(screen->tabBar()->caption(0), Qt::LeftButton);
    ASSERT_TRUE(settled(controls));
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    auto *staff = openedForm<StaffForm>();
    ASSERT_NE(staff, nullptr);
    staff->load({levelId, u"Counter Clerk"_s, u"9000000077"_s, false, {}, false});
    staff->passwordField()->setText(u"counter77"_s);
    pressSave();
    ASSERT_TRUE(formClosed());
    const std::string member = server->signIn(demo::countryCode, demo::masterContact, "9000000077", "counter77");
    ASSERT_FALSE(member.empty());

    // The member signs in: the Sale tab is there but disabled.
    restartAs(member);
    ASSERT_TRUE(onDashboardWithMenu());
    auto *dashboard = root->registry()->existing<DashboardController>();
    EXPECT_FALSE(dashboard->mainTabs.at(4).enabled);
    EXPECT_TRUE(dashboard->mainTabs.at(0).enabled);
    const QString before = dashboard->bodyPage();
    CustomTabBar *tabs = dashboardView()->appBar()->tabBar();
    ASSERT_NE(tabs->tabButton(4), nullptr);
    QTest::mouseClick(tabs->tabButton(4), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard->bodyPage(), before) << "the Sale page does not open";

    // A delete asks, then says "Limited Access!" and leaves the record.
    auto *types = openSideEntry<ProductTypeColorView>(u"productTypeColor"_s);
    ASSERT_NE(types, nullptr);
    ASSERT_TRUE(settled(types->controller()));
    QTest::mouseClick(types->tabBar()->caption(1), Qt::LeftButton);
    ASSERT_TRUE(settled(types->controller()));
    auto *colors = qobject_cast<ProductTypeColorController *>(types->controller());
    ASSERT_FALSE(colors->tab2Data.isEmpty());
    const SingleValue colour = colors->tab2Data.at(0);
    common_utils::prepareInputForm(colors, FormMode::Edit, colour.id);
    ASSERT_NE(openedForm<NameRemarksForm>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(deleteAndConfirm());
    ASSERT_TRUE(QTest::qWaitFor([this] { return toastTexts().contains(u"Limited Access!"_s); }, waitMs));
    EXPECT_EQ(storedDoc("SingleValue", colour.id.toStdString())["status"], 1);

    // The same delete sent straight to the server with the member's token is refused.
    const HttpResult direct = server->put("common/updateOne",
                                          Json{{"useModel", "SingleValue"},
                                               {"useUpdateWhere", colour.id.toStdString()},
                                               {"useData", {{"status", 0}}},
                                               {"skipMiddleWare", true},
                                               {"isDelete", true}},
                                          member);
    EXPECT_EQ(direct.status, 403);
    EXPECT_NE(direct.message().find("Limited Access!"), std::string::npos);

    // Nor does the token reach what the hidden page sends, or a level that shows more than its own.
    const std::vector<Json> inStock = [&] {
        std::vector<Json> units;
        // The reply is kept: a loop over a part of the temporary would read it after it is gone.
        const Json reply = server
                               ->post("common/getAll",
                                      Json{{"useModel", "PurchaseStock"},
                                           {"useWhere", {{"currentStatus", "inStock"}, {"status", 1}}},
                                           {"useLimit", 1}},
                                      token)
                               .json;
        for (const Json &unit : reply["data"]["docs"])
            units.push_back(unit);
        return units;
    }();
    ASSERT_FALSE(inStock.empty());
    const HttpResult sale = server->post(
        "custom/saveSale", Json{{"billType", "soldOut"}, {"finalCart", {{{"productId", inStock[0]["_id"]}}}}}, member);
    EXPECT_EQ(sale.status, 403);
    EXPECT_EQ(server
                  ->post("common/getAll",
                         Json{{"useModel", "PurchaseStock"}, {"useWhere", {{"_id", inStock[0]["_id"]}}}}, token)
                  .json["data"]["docs"][0]["currentStatus"],
              "inStock");
    std::string deskLevel;
    const Json levels = server->post("common/getAll", Json{{"useModel", "AccessLevel"}}, token).json;
    for (const Json &level : levels["data"]["docs"]) {
        if (level["accessName"] == "Sales Desk")
            deskLevel = level["_id"];
    }
    const HttpResult stronger = server->post("common/insertOne",
                                             Json{{"useModel", "AdminStaff"},
                                                  {"useData",
                                                   {{"staffName", "Second Me"},
                                                    {"staffContact", "9000000078"},
                                                    {"staffPassword", "chosen-78"},
                                                    {"accessLevel", deskLevel}}}},
                                             member);
    EXPECT_EQ(stronger.status, 403);
    EXPECT_TRUE(server
                    ->post("common/getAll",
                           Json{{"useModel", "AdminStaff"}, {"useWhere", {{"staffContact", "9000000078"}}}}, token)
                    .json["data"]["docs"]
                    .empty());

    // The administrator ticks "Remove All Logins" on the member's record.
    restartAs(token);
    ASSERT_TRUE(onDashboardWithMenu());
    screen = openSideEntry<LoginControlsView>(u"loginControls"_s);
    ASSERT_NE(screen, nullptr);
    controls = qobject_cast<LoginControlsController *>(screen->controller());
    ASSERT_TRUE(settled(controls));
    QString memberId;
    for (const StaffInfo &listed : controls->tab1Data.items()) {
        if (listed.staffContact == u"9000000077")
            memberId = listed.id;
    }
    ASSERT_FALSE(memberId.isEmpty());
    common_utils::prepareInputForm(controls, FormMode::Edit, memberId);
    staff = openedForm<StaffForm>();
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->values().accessLevel, levelId);
    EXPECT_TRUE(staff->passwordField()->text().isEmpty());
    staff->setChecked(u"removeLogin"_s, true);
    pressSave();
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(server->post("common/getAll", Json{{"useModel", "SingleValue"}, {"useLimit", 1}}, member).status, 401);

    // The member's app, started again, is signed out at once.
    restartAs(member);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !storedToken().has_value() || storedToken()->isEmpty(); }, waitMs));
    // The sign-out tells why a moment later.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            fakes.clock.advance(100);
            return toastTexts().contains(u"Login Session Expired"_s);
        },
        waitMs));
    EXPECT_FALSE(routes().contains(u"/dashboard"_s));
}

} // namespace

namespace {

class SalesDeskRoad : public entry_test::SalesDeskApp {};

// Given the demo's Sales Desk signed in, then its menu leaves out every page its level hides and keeps the rest, a
// hidden page's route shows none of its screen, and it may add but neither edit nor delete ("Limited Access!").
TEST_F(SalesDeskRoad, TheMenuHidesTheLevelsPagesAndOnlyAddingIsAllowed)
{
    // The main tabs stay, disabled when refused; the side menu leaves out what the level hides.
    const QStringList keys = shownMenuKeys();
    for (const char *hidden : {"registerEnquiry", "purchaseStock", "allSaleValue", "allSaleUploaded", "secondHand",
                               "purchaseSecond", "searchPreOwned", "master", "modelBrand", "loginControls"}) {
        EXPECT_FALSE(dashboard()->mayShowPage(QString::fromLatin1(hidden))) << hidden;
        if (keys.contains(QString::fromLatin1(hidden))) {
            for (const ConnectedScreen &tab : dashboard()->mainTabs)
                EXPECT_TRUE(tab.accessKey != QString::fromLatin1(hidden) || !tab.enabled) << hidden;
        }
    }
    for (const char *shown : {"home", "saleStock", "currentStock", "searchSku", "holdPurchase", "otherAllSale"}) {
        EXPECT_TRUE(keys.contains(QString::fromLatin1(shown))) << shown;
        EXPECT_TRUE(dashboard()->mayShowPage(QString::fromLatin1(shown))) << shown;
    }

    // The Model & Brand screen's route, its key ticked but its group hidden: the body does not show it.
    dashboard()->showMenuScreen(QStringLiteral("modelBrand"));
    QCoreApplication::processEvents();
    EXPECT_EQ(qobject_cast<ModelBrandView *>(dashboardView()->bodyWidget()), nullptr);

    EXPECT_TRUE(global()->isAddAllowed());
    EXPECT_FALSE(global()->isEditAllowed());
    EXPECT_FALSE(global()->isDeleteAllowed());
    EXPECT_TRUE(QTest::qWaitFor([this] { return toastTexts().contains(u"Limited Access!"_s); }, waitMs));
}

} // namespace

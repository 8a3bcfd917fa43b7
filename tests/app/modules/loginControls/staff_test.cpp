// The staff logins and access levels screen against a scripted loopback server: what it asks for and in which
// order, what its staff, name, page and activity saves send, the rights it checks before a form opens, the rows it
// draws and the forms' rules.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "lockedFiles/common_utils_paging.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/loginControls/views/login_controls_rows.h"
#include "modules/loginControls/views/login_controls_view.h"
#include "routes/screen_table.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"
#include "theme/material_theme.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Shared createdAt/updatedAt fragment spliced into every level and staff record, so each fixture
// looks like a stored document without repeating the pair.
constexpr const char *stamp = R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z")";

// Builds an AccessLevel record by plain string joining: id and name go in as they stand, so they
// must hold nothing that needs JSON escaping, while pages and activities are pasted raw and must
// already be JSON objects; e.g. level("a", "B", "{}", "{}", 1) gives
// {"_id":"a","accessName":"B","pageControls":{},"activityControls":{},"status":1,...}.
std::string level(const std::string &id, const std::string &name, const std::string &pages,
                  const std::string &activities, int status)
{
    return R"({"_id":")" + id + R"(","accessName":")" + name + R"(","pageControls":)" + pages +
           R"(,"activityControls":)" + activities + R"(,"status":)" + std::to_string(status) + "," + stamp + "}";
}

// Statuses 2 and 3 are the levels a signed-in status-1 member is never offered, 1 marks the custom
// levels, and 0 is the one the levels query filters out.
const std::string ownerLevel = level("lvl-owner", "Owner", "{}", "{}", 2);
// The only level with content: "saleStock" is denied in its pages, and besides "add_data" its
// activities carry "notify1" and "notify2", keys the activity form does not show but must keep on
// a save.
const std::string deskLevel = level("lvl-desk", "Sales Desk", R"({"saleStock":false,"master":true})",
                                    R"({"add_data":true,"notify1":3,"notify2":0})", 1);
const std::string freshLevel = level("lvl-fresh", "Fresh", "{}", "{}", 1);
const std::string partnerLevel = level("lvl-partner", "Partner", "{}", "{}", 3);
// Never in the levels reply; it reaches the screen only embedded in "staff-old", for the test that
// a member keeps a level no longer listed.
const std::string goneLevel = level("lvl-gone", "Retired", "{}", "{}", 0);

// Builds an AdminStaff record with the level object embedded whole; otp defaults to the JSON
// literal null, and "4711" for one member sends a number, which together with the stored password
// string lets a test check both are cleared once loaded.
std::string staff(const std::string &id, const std::string &name, const std::string &contact,
                  const std::string &levelJson, const std::string &otp = "null")
{
    return R"({"_id":")" + id + R"(","staffName":")" + name + R"(","staffContact":")" + contact +
           R"(","staffPassword":"pbkdf2$stored","profileImage":"","accessLevel":)" + levelJson + R"(,"otp":)" + otp +
           R"(,"status":1,)" + stamp + "}";
}

// Joins the documents with commas, adding none before the first; an empty vector gives "docs":[].
// hasNextPage is false, so one reply is the whole list.
std::string page(const std::vector<std::string> &docs)
{
    std::string list;
    for (const std::string &doc : docs)
        list += (list.empty() ? "" : ",") + doc;
    return R"({"message":"OK","data":{"docs":[)" + list + R"(],"hasNextPage":false,"nextPage":null}})";
}

class StaffTest : public ScreenTest {
protected:
    // Runs before each test: the base fixture first, then the menu, the business's country code of
    // 91 (which the contact check reads), an administrator sign-in and the server's replies, all
    // in place before any test starts the screen.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The page access form lists the application's menu.
        depsMenu = &screen_table::menuTemplate();
        BusinessInfo business;
        business.countryCode = u"91"_s;
        global->businessInfo = business;
        // Status 2 with no activity keys: the signed-in member is an administrator whom no right
        // is denied, unless a test signs in again.
        signInAs(2, json::object());
        // One handler answers both list loads and tells them apart by useModel: the levels query
        // gets four levels (never the retired one), any other model the four staff members.
        server.respond("common/getAll", [](const LoopbackServer::Request &request) {
            const json body = json::parse(request.body);
            if (body["useModel"] == "AccessLevel")
                return LoopbackServer::Reply::with(200, page({ownerLevel, deskLevel, freshLevel, partnerLevel}));
            return LoopbackServer::Reply::with(200,
                                               page({staff("staff1", "Asha", "9000000001", ownerLevel),
                                                     staff("staff-owner", "Ravi", "9000000002", ownerLevel),
                                                     staff("staff-clerk", "Meena", "9000000003", deskLevel, "4711"),
                                                     staff("staff-old", "Old Timer", "9000000004", goneLevel)}));
        });
        // Every insert and update succeeds with a fixed message; tests that need a failure or a
        // delayed answer script these routes again before acting.
        server.script("common/insertOne", LoopbackServer::Reply::with(200, R"({"message":"Saved","data":{}})"));
        server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Updated","data":{}})"));
    }

    // The signed-in member "staff1" on a level of that status and activity controls.
    void signInAs(qint64 levelStatus, const json &activityControls)
    {
        // Only the id, level status and activity controls are set; a test may call this mid-run to
        // change the member's rights on an already started screen.
        SingleStaffInfo member;
        member.id = u"staff1"_s;
        member.accessLevel.status = levelStatus;
        member.accessLevel.activityControls = activityControls;
        global->staffInfo = member;
    }

    // The screen started, once both lists are drawn.
    std::unique_ptr<LoginControlsController> started()
    {
        auto controller = ScreenTest::started<LoginControlsController>();
        // Each list counts as drawn once its data holds a row, so started() returns only after
        // both first replies are loaded.
        EXPECT_TRUE(waitFor([&] { return !controller->tab1Data.isEmpty() && !controller->tab2Data.isEmpty(); }));
        // The number of requests seen so far is handed over, so the wait is measured against the
        // loads already made.
        EXPECT_TRUE(waitSettled(int(server.requests().size())));
        return controller;
    }

    // Both lists loaded again after a save.
    bool settledLists(LoginControlsController *controller)
    {
        // Each save makes both lists load again; waiting for both loading flags to clear and both
        // lists to hold rows keeps the next case from opening a form on a list that is still
        // reloading.
        return waitFor([&] {
            return !controller->isLoadingTab1() && !controller->isLoadingTab2() && !controller->tab1Data.isEmpty() &&
                   !controller->tab2Data.isEmpty();
        });
    }

    // Shown messages are recorded as "toast <kind>: <text>", so callers pass the whole string,
    // e.g. "toast warning: Limited Access!".
    bool toasted(const QString &text) const { return ui.shown.contains(text); }
};

// ---- what the screen asks for

TEST_F(StaffTest, ReadyAsksForTheLevelsFirstThenEveryLiveMember)
{
    // Which list starts loading first (the two requests may reach the server in either order).
    LoginControlsController controller(deps());
    controller.setApiEnvironment(env.get());
    QStringList starts;
    // Only the change to loading is recorded, not the change back, so each list adds one entry
    // when its load begins.
    controller.isLoadingTab1.subscribe(&controller, [&] {
        if (controller.isLoadingTab1())
            starts << u"staff"_s;
    });
    controller.isLoadingTab2.subscribe(&controller, [&] {
        if (controller.isLoadingTab2())
            starts << u"levels"_s;
    });
    controller.start();
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    EXPECT_EQ(starts, (QStringList{u"levels"_s, u"staff"_s}));
    std::vector<std::string> lists;
    for (const json &body : bodies("common/getAll"))
        lists.push_back(body.dump());
    // Sorting fixes the order whatever order the requests arrived in: "AccessLevel" sorts before
    // "AdminStaff" because 'c' comes before 'd', so the levels body is always first.
    std::sort(lists.begin(), lists.end());
    // The levels list hides only status 0, whereas the staff list below keeps status 1 alone; both
    // ask for up to 1000 rows on page 1.
    EXPECT_EQ(lists[0], R"({"useModel":"AccessLevel","useSort":"accessName","useMessage":"Access Level",)"
                        R"("useWhere":{"$and":[{"status":{"$ne":0}}]},"useLimit":1000,"usePage":1})");
    EXPECT_EQ(lists[1], R"({"useModel":"AdminStaff","useSort":"staffName","useMessage":"Staff Info",)"
                        R"("useWhere":{"$and":[{"status":1}]},"useLimit":1000,"usePage":1})");
    EXPECT_EQ(controller.tab1Title(), u"Staff Info @ All");
    EXPECT_EQ(controller.tab2Title(), u"Access Levels");
}

TEST_F(StaffTest, TheStaffFilterComesBeforeTheSearchAndTheStatus)
{
    auto controller = started();
    struct Case {
        QString filter;
        QString search;
        QString title;
        std::string where;
    };
    // The level filter clause comes first, any search second and the status last; "+91" arrives
    // escaped as \+91 so the plus is matched literally, and an unknown level id falls back to
    // "All" with no level clause.
    const std::vector<Case> cases = {
        {u"lvl-desk"_s, {}, u"Staff Info @ Sales Desk"_s, R"({"$and":[{"accessLevel":"lvl-desk"},{"status":1}]})"},
        {u"lvl-desk"_s, u"+91"_s, u"Staff Info @ Sales Desk"_s,
         R"({"$and":[{"accessLevel":"lvl-desk"},{"$or":[{"staffName":{"$regex":"\\+91","$options":"i"}},)"
         R"({"staffContact":{"$regex":"\\+91","$options":"i"}}]},{"status":1}]})"},
        {QString(), u"Meena K"_s, u"Staff Info @ All"_s,
         R"({"$and":[{"$or":[{"staffName":{"$regex":"Meena K","$options":"i"}},)"
         R"({"staffContact":{"$regex":"Meena K","$options":"i"}}]},{"status":1}]})"},
        {u"lvl-unknown"_s, {}, u"Staff Info @ All"_s, R"({"$and":[{"status":1}]})"},
        {QString(), {}, u"Staff Info @ All"_s, R"({"$and":[{"status":1}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString() + " / " + c.search.toStdString());
        // The count before each case lets the wait demand exactly one new load for that case.
        const std::size_t before = bodies("common/getAll").size();
        // The search text is set before filterHelper runs, because filterHelper is the call that
        // starts the load, and the body must carry both.
        controller->tab1SearchText = c.search;
        controller->filterHelper(c.filter);
        ASSERT_TRUE(waitForRequests("common/getAll", before + 1));
        EXPECT_EQ(controller->tab1Title(), c.title);
        EXPECT_EQ(bodies("common/getAll").back()["useWhere"].dump(), c.where);
    }

    // Searches go as typed; the server matches them without regard to case.
    controller->tab2SearchText = u"Desk"_s;
    const std::size_t before = bodies("common/getAll").size();
    // Tab index 1 is the levels list; its search matches on accessName and keeps the status-0
    // exclusion last.
    common_utils::resetThenFetchNewData(controller.get(), 1, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", before + 1));
    EXPECT_EQ(bodies("common/getAll").back()["useWhere"].dump(),
              R"({"$and":[{"accessName":{"$regex":"Desk","$options":"i"}},{"status":{"$ne":0}}]})");
}

TEST_F(StaffTest, ListedMembersKeepNoPasswordOrCode)
{
    auto controller = started();
    // The reply carried a stored password for every member and an otp of 4711 for "staff-clerk";
    // the loaded items must hold neither.
    for (const StaffInfo &member : controller->tab1Data.items()) {
        EXPECT_TRUE(member.staffPassword.isEmpty());
        EXPECT_TRUE(member.otp.is_null());
    }
}

// ---- staff saves

TEST_F(StaffTest, ANewMemberIsInsertedWithThePasswordKeyNamed)
{
    auto controller = started();
    QSignalSpy opened(controller.get(), &ModuleController::formRequested);
    QSignalSpy finished(controller.get(), &ModuleController::formFinished);
    // A new member's form opens with the password field shown, and with no "remove logins" choice,
    // since there are no sessions to end.
    controller->myFormTab1(FormMode::New);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(controller->showPasswordField());
    const StaffFormSetup setup = controller->staffForm();
    EXPECT_FALSE(setup.isEdit);
    EXPECT_FALSE(setup.offersRemoveLogin);

    // Level, name and contact, then a false flag, the password and another false flag, in the
    // order StaffFormValues takes them.
    controller->saveFormData1({u"lvl-desk"_s, u"Kiran"_s, u"9000000009"_s, false, u"secret9"_s, false});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    // The insert repeats the list query's fields, then useData without either flag, then
    // useForPassword naming the field that holds the password.
    EXPECT_EQ(bodies("common/insertOne").front().dump(),
              R"({"useModel":"AdminStaff","useSort":"staffName","useMessage":"Staff Info",)"
              R"("useWhere":{"$and":[{"status":1}]},"useLimit":1000,"usePage":1,"useData":{"profileImage":"",)"
              R"("accessLevel":"lvl-desk","staffName":"Kiran","staffContact":"9000000009",)"
              R"("staffPassword":"secret9"},"useForPassword":"staffPassword"})");
    EXPECT_TRUE(waitFor([&] { return finished.size() == 1; }));
    // Either success message is accepted, so the test does not depend on which reply text the
    // screen shows.
    EXPECT_TRUE(toasted(u"toast success: Updated"_s) || toasted(u"toast success: Saved"_s));
    // The busy flag must be cleared once the reply is handled, or the next save would find the
    // screen still processing.
    EXPECT_FALSE(global->isProcessing());
}

TEST_F(StaffTest, AnEditSendsThePasswordAndEndsSessionsOnlyWhenAsked)
{
    auto controller = started();
    struct Case {
        const char *name;
        QString member;
        bool changePassword;
        bool removeLogins;
        std::string useData;
    };
    // Unchanged, only the two flags are sent; a new password adds staffPassword after
    // enablePassword; ending sessions adds an empty loginToken list; and on one's own record
    // removeLogin is left out entirely even though it was asked for.
    const std::vector<Case> cases = {
        {"untouched", u"staff-clerk"_s, false, false,
         R"({"profileImage":"","accessLevel":"lvl-desk","staffName":"Meena","staffContact":"9000000003",)"
         R"("enablePassword":false,"removeLogin":false})"},
        {"new password", u"staff-clerk"_s, true, false,
         R"({"profileImage":"","accessLevel":"lvl-desk","staffName":"Meena","staffContact":"9000000003",)"
         R"("enablePassword":true,"staffPassword":"fresh99","removeLogin":false})"},
        {"remove all logins", u"staff-clerk"_s, false, true,
         R"({"profileImage":"","accessLevel":"lvl-desk","staffName":"Meena","staffContact":"9000000003",)"
         R"("enablePassword":false,"removeLogin":true,"loginToken":[]})"},
        {"own record", u"staff1"_s, false, true,
         R"({"profileImage":"","accessLevel":"lvl-owner","staffName":"Asha","staffContact":"9000000001",)"
         R"("enablePassword":false})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's save reloads both lists, and the form must be opened on the reloaded
        // rows.
        ASSERT_TRUE(settledLists(controller.get()));
        const std::size_t before = bodies("common/updateOne").size();
        controller->myFormTab1(FormMode::Edit, c.member);
        // An edit form always opens with the password hidden, even after the previous case toggled
        // it on.
        EXPECT_FALSE(controller->showPasswordField());
        StaffFormSetup setup = controller->staffForm();
        // Only the signed-in member's own record ("staff1") lacks the choice to end its sessions.
        EXPECT_EQ(setup.offersRemoveLogin, c.member != u"staff1");
        if (c.changePassword)
            controller->togglePasswordField();
        StaffFormValues values = setup.values;
        values.enablePassword = c.changePassword;
        values.staffPassword = c.changePassword ? u"fresh99"_s : QString();
        values.removeLogin = c.removeLogins;
        controller->saveFormData1(values);
        ASSERT_TRUE(waitForRequests("common/updateOne", before + 1));
        const json sent = bodies("common/updateOne").back();
        EXPECT_EQ(sent["useData"].dump(), c.useData);
        EXPECT_EQ(sent["useUpdateWhere"], c.member.toStdString());
        EXPECT_EQ(sent["useForPassword"], "staffPassword");
        std::vector<std::string> keys;
        for (const auto &item : sent.items())
            keys.push_back(item.key());
        // Guards the end() - 3 below, which needs at least three keys.
        ASSERT_GE(keys.size(), 3u);
        // ordered_json keeps keys in the order the body was built, so this checks the update ends
        // with the data, the password field's name and the id to update, in that order.
        EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
                  (std::vector<std::string>{"useData", "useForPassword", "useUpdateWhere"}));
    }
}

TEST_F(StaffTest, AFailedSaveKeepsTheFormOpenAndSaveUsable)
{
    // Scripted before start so the first insert of this test is answered with a 400 and the
    // server's message.
    server.script("common/insertOne",
                  LoopbackServer::Reply::with(400, R"({"message":"Staff Contact Already Exists"})"));
    auto controller = started();
    QSignalSpy finished(controller.get(), &ModuleController::formFinished);
    controller->myFormTab1(FormMode::New);
    // The contact repeats Meena's, matching the duplicate-contact error the server returns.
    controller->saveFormData1({u"lvl-desk"_s, u"Kiran"_s, u"9000000003"_s, false, u"secret9"_s, false});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    // No formFinished means the form stays open for a correction, and a cleared busy flag means
    // its save can be pressed again.
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(global->isProcessing());
}

TEST_F(StaffTest, ASaveAnsweredAfterAnotherFormOpenedLeavesThatFormOpen)
{
    // heldBack keeps the reply until release(), so the test can act while the update is still
    // unanswered.
    server.script("common/updateOne",
                  LoopbackServer::Reply::with(200, R"({"message":"Updated","data":{}})").heldBack());
    auto controller = started();
    QSignalSpy finished(controller.get(), &ModuleController::formFinished);
    controller->myFormTab1(FormMode::Edit, u"staff-clerk"_s);
    controller->saveFormData1(controller->staffForm().values);
    // Waits until the update has reached the server, so the new form below is opened strictly
    // after the save was sent.
    ASSERT_TRUE(waitFor([&] { return bodies("common/updateOne").size() == 1; }));
    // The user left that form and opened another one while the save was on its way.
    controller->myFormTab1(FormMode::New);
    server.release();
    ASSERT_TRUE(waitFor([&] { return toasted(u"toast success: Updated"_s); }));
    // The success toast comes first; the short wait gives any formFinished that follows it time to
    // arrive before the spy is checked.
    QTest::qWait(50);
    EXPECT_TRUE(finished.isEmpty());
}

// ---- rights

TEST_F(StaffTest, OnlyAdministratorsAreOfferedAdministratorLevelsAndTheirMembers)
{
    // Status 1 makes the signed-in member one of a custom level.
    signInAs(1, json::object());
    auto controller = started();
    QSignalSpy opened(controller.get(), &ModuleController::formRequested);

    controller->myFormTab1(FormMode::New);
    QStringList offered;
    for (const LevelChoice &choice : controller->staffForm().levels)
        offered << choice.id;
    // Only the status-1 levels are offered; the owner (status 2) and partner (status 3) levels are
    // held back, in list order.
    EXPECT_EQ(offered, (QStringList{u"lvl-desk"_s, u"lvl-fresh"_s}));

    // A member on an administrator level is not opened for a custom level's member.
    opened.clear();
    // "staff-owner" sits on the owner level, so opening it is refused with a warning and no form
    // request.
    controller->myFormTab1(FormMode::Edit, u"staff-owner"_s);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(toasted(u"toast warning: Limited Access!"_s));

    // Nor are the access levels themselves.
    controller->selectedTab.set(1);
    // The new-level form and the activity form of an existing level are refused to this member as
    // well.
    controller->myFormTab2(FormMode::New);
    controller->initControlsForm(u"lvl-desk"_s, u"EDIT_CONTROLS"_s);
    EXPECT_TRUE(opened.isEmpty());

    // An administrator gets every level, and the owner's record without "Delete Data".
    signInAs(2, json::object());
    // Signing in again as an administrator is enough here; the screen is not restarted.
    controller->myFormTab1(FormMode::Edit, u"staff-owner"_s);
    ASSERT_EQ(opened.size(), 1);
    const StaffFormSetup setup = controller->staffForm();
    // All four listed levels; the retired one is not among them, since the levels query never
    // returns it.
    EXPECT_EQ(setup.levels.size(), 4);
    EXPECT_FALSE(setup.offersDelete);
}

TEST_F(StaffTest, NeitherOnesOwnLevelNorTheLastAdministratorsIsOfferedForAChange)
{
    // Replaces the staff list so the signed-in member sits on the desk level and "staff-owner" is
    // the only member on an administrator level.
    server.respond("common/getAll", [](const LoopbackServer::Request &request) {
        const json body = json::parse(request.body);
        if (body["useModel"] == "AccessLevel")
            return LoopbackServer::Reply::with(200, page({ownerLevel, deskLevel, freshLevel, partnerLevel}));
        return LoopbackServer::Reply::with(200, page({staff("staff1", "Asha", "9000000001", deskLevel),
                                                      staff("staff-owner", "Ravi", "9000000002", ownerLevel),
                                                      staff("staff-clerk", "Meena", "9000000003", deskLevel)}));
    });
    auto controller = started();
    const auto offered = [&] {
        QStringList ids;
        for (const LevelChoice &choice : controller->staffForm().levels)
            ids << choice.id;
        return ids;
    };
    // One's own record keeps its level.
    controller->myFormTab1(FormMode::Edit, u"staff1"_s);
    // One's own record is offered nothing but its present level.
    EXPECT_EQ(offered(), QStringList{u"lvl-desk"_s});
    // The one member on an administrator level is offered administrator levels only, and no delete.
    controller->myFormTab1(FormMode::Edit, u"staff-owner"_s);
    // The lone administrator-level member may move only between the status-2 and status-3 levels,
    // and cannot be deleted.
    EXPECT_EQ(offered(), (QStringList{u"lvl-owner"_s, u"lvl-partner"_s}));
    EXPECT_FALSE(controller->staffForm().offersDelete);
    // Anyone else may be given any level.
    controller->myFormTab1(FormMode::Edit, u"staff-clerk"_s);
    // The clerk is offered all four levels and may be deleted.
    EXPECT_EQ(offered().size(), 4);
    EXPECT_TRUE(controller->staffForm().offersDelete);
}

TEST_F(StaffTest, AMemberOnALevelNoLongerListedKeepsIt)
{
    auto controller = started();
    // "staff-old" holds the retired level, which the levels list never contains.
    controller->myFormTab1(FormMode::Edit, u"staff-old"_s);
    const StaffFormSetup setup = controller->staffForm();
    EXPECT_EQ(setup.values.accessLevel, u"lvl-gone");
    // The member's own level, taken from the record, is appended after the listed ones so it can
    // still be shown and selected.
    EXPECT_EQ(setup.levels.last(), (LevelChoice{u"lvl-gone"_s, u"Retired"_s}));

    StaffForm form(controller.get(), setup);
    form.load(setup.values);
    EXPECT_EQ(form.values().accessLevel, u"lvl-gone");
    // A form built from that setup holds the unlisted level and passes validation, so saving an
    // unrelated change is not blocked.
    EXPECT_TRUE(form.validate());
}

TEST_F(StaffTest, WithoutTheEditRightNoAccessFormOpens)
{
    // An administrator's level, but with "edit_data" set to false: the activity right is checked
    // even for administrators.
    signInAs(2, json{{"edit_data", false}});
    auto controller = started();
    QSignalSpy opened(controller.get(), &ModuleController::formRequested);
    // All three edit entry points (page access, activity access and a member's record) must stay
    // closed.
    controller->initControlsForm(u"lvl-desk"_s, u"PAGE_EDIT_CONTROLS"_s);
    controller->initControlsForm(u"lvl-desk"_s, u"EDIT_CONTROLS"_s);
    controller->myFormTab1(FormMode::Edit, u"staff-clerk"_s);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(toasted(u"toast warning: Limited Access!"_s));
}

// ---- page and activity access

TEST_F(StaffTest, TheActivityFormShowsAMissingKeyAsAllowedAndSendsTheWholeMap)
{
    auto controller = started();
    struct Case {
        QString level;
        ActivityControlValues shown;
        ActivityControlValues saved;
        std::string sent;
    };
    // A level with no keys shows all three rights allowed and writes all three out; on the desk
    // level the absent "edit_data" and "delete_data" show as allowed, and the hidden "notify" keys
    // are sent back after the three the form shows.
    const std::vector<Case> cases = {
        // Saved untouched, a level without keys keeps every right its members had.
        {u"lvl-fresh"_s,
         {true, true, true},
         {true, true, true},
         R"({"activityControls":{"add_data":true,"edit_data":true,"delete_data":true}})"},
        // The keys the form does not show stay as they were.
        {u"lvl-desk"_s,
         {true, true, true},
         {true, true, false},
         R"({"activityControls":{"add_data":true,"edit_data":true,"delete_data":false,"notify1":3,"notify2":0}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        ASSERT_TRUE(settledLists(controller.get()));
        // Set again in each case, since the previous case's save reloads the lists.
        controller->selectedTab.set(1);
        controller->initControlsForm(c.level, u"EDIT_CONTROLS"_s);
        ASSERT_EQ(controller->levelForm(), LoginControlsController::LevelForm::ActivityAccess);
        EXPECT_EQ(controller->activityControlsForm(), c.shown);
        ActivityAccessForm form;
        form.load(controller->activityControlsForm());
        EXPECT_EQ(form.values(), c.shown);

        const std::size_t before = bodies("common/updateOne").size();
        controller->saveActivityControls(c.saved);
        ASSERT_TRUE(waitForRequests("common/updateOne", before + 1));
        const json sent = bodies("common/updateOne").back();
        EXPECT_EQ(sent["useData"].dump(), c.sent);
        EXPECT_EQ(sent["useModel"], "AccessLevel");
        EXPECT_EQ(sent["useUpdateWhere"], c.level.toStdString());
        // Every activity save is sent to AccessLevel with skipMiddleWare set and the level id as
        // the record to update.
        EXPECT_EQ(sent["skipMiddleWare"], true);
    }
}

TEST_F(StaffTest, ThePageFormListsTheWholeMenuInOrderAndWritesEveryKey)
{
    auto controller = started();
    controller->selectedTab.set(1);
    controller->initControlsForm(u"lvl-desk"_s, u"PAGE_EDIT_CONTROLS"_s);
    ASSERT_EQ(controller->levelForm(), LoginControlsController::LevelForm::PageAccess);
    // The desk level's page choices, read before any form is shown.
    const QList<PageControlChoice> choices = controller->pageControlsForm();
    // The menu read from top to bottom, each group before its entries, as the screen table builds it.
    QStringList menuKeys;
    QStringList menuPositions;
    // The menu is read two levels deep: each top entry and then its own children.
    for (const ConnectedScreen &entry : screen_table::menuTemplate()) {
        menuKeys << entry.accessKey;
        menuPositions << entry.position;
        for (const ConnectedScreen &child : entry.children) {
            menuKeys << child.accessKey;
            menuPositions << child.position;
        }
    }
    QStringList keys;
    QStringList positions;
    for (const PageControlChoice &choice : choices) {
        keys << choice.key;
        positions << choice.position;
    }
    EXPECT_EQ(keys, menuKeys);
    EXPECT_EQ(positions, menuPositions);
    EXPECT_TRUE(positions.contains(u"Sub"_s)) << "the groups' entries are listed with their groups";
    // Only "saleStock" is saved as false on the desk level; a key the level never stored shows as
    // allowed.
    for (const PageControlChoice &choice : choices)
        EXPECT_EQ(choice.allowed, choice.key != u"saleStock") << choice.key.toStdString();

    PageAccessForm form(choices);
    form.load(choices);
    // One key is changed on the form before saving, so the body is checked both for that change
    // and for the stored denial.
    form.setChecked(u"loginControls"_s, false);
    controller->savePageControls(form.values());
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    const json sent = bodies("common/updateOne").back()["useData"]["pageControls"];
    // The saved map holds every menu key, including those never touched and those the level never
    // stored.
    EXPECT_EQ(sent.size(), static_cast<std::size_t>(menuKeys.size())) << "every key of the menu is written";
    QStringList sentKeys;
    for (const auto &item : sent.items())
        sentKeys << QString::fromStdString(item.key());
    EXPECT_EQ(sentKeys, menuKeys) << "in the form's order";
    EXPECT_EQ(sent["saleStock"], false);
    EXPECT_EQ(sent["loginControls"], false);
    EXPECT_EQ(sent["home"], true);

    // Each title sits on an outlined button: inside its outline the line's own background shows, not a button face.
    PageControlToggle toggle(choices.front());
    QPalette colours = toggle.palette();
    // Window and Button get distinct colours, so the sampled pixel tells which of the two fills
    // was painted.
    colours.setColor(QPalette::Window, QColor(0, 0, 200));
    colours.setColor(QPalette::Button, QColor(0, 200, 0));
    toggle.setPalette(colours);
    // At least 400 pixels wide, so the title button has room to be laid out and sampled.
    toggle.resize(toggle.sizeHint().expandedTo(QSize(400, 0)));
    const QImage drawn = toggle.grab().toImage();
    const auto *title = toggle.findChild<QPushButton *>(u"pageTitle"_s);
    ASSERT_NE(title, nullptr);
    // Sampled at the title's horizontal centre, three pixels below its top edge: inside the
    // outline, away from the text.
    const QPoint face(title->geometry().center().x(), title->geometry().top() + 3);
    EXPECT_EQ(drawn.pixelColor(face), QColor(0, 0, 200)) << "the title's button is filled";
}

TEST_F(StaffTest, TheNameFormSavesTheNameAloneAndClearsTheControlsForms)
{
    auto controller = started();
    controller->selectedTab.set(1);
    // The page form is opened first so the test can check that opening the name form replaces it.
    controller->initControlsForm(u"lvl-desk"_s, u"PAGE_EDIT_CONTROLS"_s);
    controller->myFormTab2(FormMode::New);
    EXPECT_EQ(controller->levelForm(), LoginControlsController::LevelForm::Name);
    controller->saveFormData2(u"Night Shift"_s);
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    // A new level's insert sends only its name, with no page or activity controls.
    EXPECT_EQ(bodies("common/insertOne").back()["useData"].dump(), R"({"accessName":"Night Shift"})");
    EXPECT_EQ(bodies("common/insertOne").back()["useModel"], "AccessLevel");
}

// ---- rows and forms

TEST_F(StaffTest, LevelCardsNameTheKindAndOfferTheMenuOnCustomLevelsOnly)
{
    auto controller = started();
    struct Case {
        QString id;
        QString kind;
        bool menu;
    };
    // The owner level is labelled Administrator and has no menu; the desk level is Custom with a
    // menu; the partner level is labelled Custom yet shows no menu.
    const std::vector<Case> cases = {{u"lvl-owner"_s, u"Administrator"_s, false},
                                     {u"lvl-desk"_s, u"Custom"_s, true},
                                     {u"lvl-partner"_s, u"Custom"_s, false}};
    // One row is reused for every case, so each setValues must redraw the label and the menu
    // button from the new values alone.
    LevelRow row;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        int index = -1;
        // Rows are found by id, since the list's order is the server's sort and not this table's.
        for (int i = 0; i < controller->tab2Data.size(); ++i) {
            if (controller->tab2Data.at(i).id == c.id)
                index = i;
        }
        ASSERT_GE(index, 0);
        row.setValues(controller->levelRow(index));
        EXPECT_EQ(row.kindLabel()->text(), c.kind);
        // isVisibleTo checks visibility relative to the row, which is never shown on screen.
        EXPECT_EQ(row.optionsButton()->isVisibleTo(&row), c.menu);
    }

    // The row still holds the partner level's values from the last case; its menu exists even
    // though the button is hidden.
    QSignalSpy chosen(&row, &LevelRow::optionChosen);
    const QList<QAction *> actions = row.optionsMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    // The third of the three actions reports "EDIT_CONTROLS", the mode that opens the activity
    // form.
    actions.at(2)->trigger();
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), u"EDIT_CONTROLS");

    // A theme switched while the row is shown draws the three dots in the new text colour.
    const QColor newText(0xd0, 0x20, 0x20);
    QPalette switched = row.palette();
    switched.setColor(QPalette::Text, newText);
    row.setPalette(switched);
    // The icon is rendered after the palette change, so it must be produced from the new palette.
    const QImage dots = row.optionsButton()->icon().pixmap(QSize(24, 24)).toImage();
    bool inNewColour = false;
    for (int y = 0; y < dots.height(); ++y) {
        for (int x = 0; x < dots.width(); ++x) {
            const QColor pixel = dots.pixelColor(x, y);
            // Only fully opaque pixels of exactly the new text colour count, which skips the
            // anti-aliased edges.
            inNewColour = inNewColour || (pixel.alpha() == 255 && pixel.rgb() == newText.rgb());
        }
    }
    EXPECT_TRUE(inNewColour);
}

TEST_F(StaffTest, TheStaffFormChecksTheContactAndAPasswordOnlyWhileShown)
{
    auto controller = started();
    struct Case {
        QString countryCode;
        QString contact;
        bool valid;
    };
    // With code 91 a contact must be exactly ten digits (nine and eleven fail); with 971 a
    // seven-digit number passes; an empty contact fails.
    const std::vector<Case> cases = {{u"91"_s, u"9876543210"_s, true},
                                     {u"91"_s, u"987654321"_s, false},
                                     {u"91"_s, u"98765432101"_s, false},
                                     {u"971"_s, u"5012345"_s, true},
                                     {u"971"_s, QString(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact.toStdString());
        // The country code is changed before the form is built, so the form's contact check uses
        // the new code.
        global->businessInfo->countryCode = c.countryCode;
        controller->myFormTab1(FormMode::Edit, u"staff-clerk"_s);
        StaffFormSetup setup = controller->staffForm();
        setup.values.staffContact = c.contact;
        // Only the contact differs from the stored record, so any failure comes from the contact
        // check alone.
        StaffForm form(controller.get(), setup);
        form.load(setup.values);
        EXPECT_EQ(form.validate(), c.valid);
    }

    // Editing: no password until "Change Password" is ticked, and then at least six characters.
    global->businessInfo->countryCode = u"91"_s;
    controller->myFormTab1(FormMode::Edit, u"staff-clerk"_s);
    const StaffFormSetup setup = controller->staffForm();
    StaffForm form(controller.get(), setup);
    form.load(setup.values);
    EXPECT_TRUE(form.validate());
    // An edit form never shows the stored password.
    EXPECT_TRUE(form.passwordField()->text().isEmpty());
    // Masked, with nothing that shows it.
    EXPECT_EQ(form.passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    const auto *reveal = form.passwordField()->findChild<QToolButton *>(u"formFieldTrailingAction"_s);
    // A trailing action button is acceptable only if it is hidden.
    EXPECT_TRUE(!reveal || !reveal->isVisibleTo(form.passwordField()));
    qobject_cast<QCheckBox *>(form.field(u"enablePassword"_s))->setChecked(true);
    // Ticking the form's checkbox changes the controller's flag, because the form is built with
    // that controller.
    EXPECT_TRUE(controller->showPasswordField());
    EXPECT_FALSE(form.validate());
    form.passwordField()->setText(u"abc12"_s);
    // Five characters fail and six pass, so the minimum length is six.
    EXPECT_FALSE(form.validate());
    form.passwordField()->setText(u"abc123"_s);
    EXPECT_TRUE(form.validate());
    EXPECT_EQ(form.values().staffPassword, u"abc123");
    // Unticked again, the typed password is dropped.
    qobject_cast<QCheckBox *>(form.field(u"enablePassword"_s))->setChecked(false);
    EXPECT_TRUE(form.values().staffPassword.isEmpty());
    EXPECT_TRUE(form.validate());
}

} // namespace

// Given a staff row shown in one theme, when the theme is switched on that screen, then its phone symbol takes the
// new theme's text colour at once (it does not stay in the old one, unseen on the new surface).
TEST(StaffRowLook, ThePhoneSymbolFollowsAThemeSwitch)
{
    const MaterialTheme material;
    // The colour of the symbol's fully opaque pixels.
    const auto symbolColour = [](const QToolButton *button) {
        // Converted to ARGB32 so qAlpha and pixel read the same layout whatever format the icon
        // was drawn in.
        const QImage image = button->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    return QColor::fromRgb(image.pixel(x, y));
        // An invalid colour when no pixel is fully opaque, which fails every comparison below.
        return QColor();
    };
    // The light theme is applied before the row is built, so the row starts in it.
    MaterialTheme::apply(material.light());
    StaffRow row;
    StaffRowValues values;
    values.staffName = u"Ravi Kumar"_s;
    values.staffContact = u"9822001148"_s;
    row.setValues(values);
    row.show();
    // The row must be exposed, so the switch below happens while it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(symbolColour(row.callButton()), row.palette().color(QPalette::Text));
    const QColor light = symbolColour(row.callButton());

    // Switched while the row is shown; the symbol must follow without setValues being called
    // again.
    MaterialTheme::apply(material.dark());
    EXPECT_EQ(symbolColour(row.callButton()), MaterialTheme::active().palette.color(QPalette::Text));
    // Also checks the colour really changed, which relies on the light and dark themes having
    // different text colours.
    EXPECT_NE(symbolColour(row.callButton()), light);
}

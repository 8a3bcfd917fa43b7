// The member screens against a scripted loopback server: what the register asks for and saves, the member form's
// rules, the profile's totals over every page of the ledger, the ledger's and the documents' saves, and the rules
// that the screens hold as pure functions (age label, ledger title, totals).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/date_field.h"
#include "lockedFiles/kit/record_row.h"
#include "modules/memberAccounts/controllers/member_accounts_controller.h"
#include "modules/memberAccounts/views/member_accounts_view.h"
#include "modules/memberMedia/controllers/member_media_controller.h"
#include "modules/memberMedia/views/member_media_view.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"
#include "modules/memberProfile/views/member_profile_view.h"
#include "modules/registerEnquiry/controllers/register_enquiry_controller.h"
#include "modules/registerEnquiry/views/register_enquiry_view.h"
#include "testlib/frame_support.h"
#include "toolkit/widgets/auto_fit_label.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
namespace rec = register_enquiry_controller;
namespace mpc = member_profile_controller;
namespace mac = member_accounts_controller;
namespace mmc = member_media_controller;

namespace {

// A getAll reply with no documents and no next page, in the same envelope that pageOf builds;
// SetUp scripts it so that every screen's first fetch finishes with an empty list unless a test
// scripts something else.
std::string emptyPage()
{
    return R"({"message":"OK","data":{"docs":[],"hasNextPage":false,"nextPage":null})"
           "}";
}

// A member record shaped as the server sends it, with every field filled, including a non-empty
// memberPassword and a GST number, so that tests can check which fields are dropped on arrival and
// which are carried into saves.
json memberJson(const std::string &id, const std::string &type, const std::string &name)
{
    return json{{"_id", id},
                {"memberContact", "9876500001"},
                {"memberType", type},
                {"status", 1},
                {"createdAt", "2026-01-01T00:00:00.000Z"},
                {"isNotInterested", false},
                {"memberAdditionalContact", ""},
                {"memberAddress", "12 Station Road"},
                {"memberAnniversary", "2015-05-10T00:00:00.000Z"},
                {"memberBloodGp", "B+"},
                {"memberCity", "Pune"},
                {"memberCountry", "India"},
                {"memberDob", "1990-01-01T00:00:00.000Z"},
                {"memberEmail", "asha@example.com"},
                {"memberGst", "27ABCDE1234F1Z5"},
                {"memberMarital", "MARRIED"},
                {"memberName", name},
                {"memberOccupation", "Teacher"},
                {"memberPassword", "s3cret"},
                {"memberQuery", ""},
                {"memberState", "Maharashtra"},
                {"profileImage", ""},
                {"updatedAt", "2026-01-01T00:00:00.000Z"}};
}

// Wraps docs in the reply envelope; nextPage is a number only when hasNext is set and null
// otherwise. For example, pageOf(docs, true, 2) gives "hasNextPage":true,"nextPage":2, which tells
// the caller that a second page exists.
std::string pageOf(const json &docs, bool hasNext = false, int nextPage = 0)
{
    return json{{"message", "OK"},
                {"data", {{"docs", docs}, {"hasNextPage", hasNext}, {"nextPage", hasNext ? json(nextPage) : json()}}}}
        .dump();
}

// A ledger entry of member m1 with a null payment method; entryType defaults to empty, and passing
// "Goods" marks the entry as one that its row must not offer to modify.
json entryJson(const std::string &id, const std::string &type, double amount, const std::string &entryType = "")
{
    return json{{"_id", id},
                {"memberId", "m1"},
                {"transDate", "2026-12-10T00:00:00.000Z"},
                {"transAmount", amount},
                {"transDescription", "Paid at the counter"},
                {"transType", type},
                {"transSource", "profile"},
                {"transPaymentMethod", nullptr},
                {"entryType", entryType},
                {"profileImage", ""},
                {"status", 1},
                {"createdAt", "2026-12-10T00:00:00.000Z"},
                {"updatedAt", "2026-12-10T00:00:00.000Z"}};
}

// The least MemberInfo that starts a profile: a live Customer with an id and a name, so the
// profile and its child screens can be built without a register fetch.
MemberInfo member(const QString &id, const QString &name)
{
    MemberInfo info;
    info.id = id;
    info.memberName = name;
    info.memberType = u"Customer"_s;
    info.status = 1;
    return info;
}

// The smallest size the widgets of one name were resized to while the application was watched.
class SmallestSize : public QObject {
public:
    // The filter is installed on the application rather than on one widget, so it sees resizes of
    // widgets that are created after the watcher, such as a dialog opened later in the test.
    explicit SmallestSize(QString name)
        : m_name(std::move(name))
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter on destruction keeps the application from calling into a watcher that no
    // longer exists.
    ~SmallestSize() override { qApp->removeEventFilter(this); }
    // Starts at the largest widget size so that the first boundedTo takes the event's size; if no
    // widget of that name is ever resized, it stays at the maximum.
    QSize smallest{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets are matched by objectName, because the watched widget may not exist yet when the
        // watcher is made.
        if (event->type() == QEvent::Resize && watched->objectName() == m_name)
            smallest = smallest.boundedTo(static_cast<QResizeEvent *>(event)->size());
        // Returning false lets every event, resizes included, go on to its widget unchanged.
        return false;
    }

private:
    QString m_name;
};

// Fixture for the member screens: it gives each test the same business, payment method, clock and
// default server replies, and clears them afterwards.
class MembersTest : public ScreenTest {
protected:
    // Business info supplies calling code 91, which decides the contact rules, and a city, which a
    // new member starts in. The one "Cash" method with id pm-cash is what ledger saves and the
    // payment-method drop-down can offer.
    void SetUp() override
    {
        ScreenTest::SetUp();
        BusinessInfo business;
        business.countryCode = u"91"_s;
        business.city = u"Pune"_s;
        business.state = u"Maharashtra"_s;
        business.country = u"India"_s;
        global->businessInfo = business;
        PaymentMethods cash;
        cash.id = u"pm-cash"_s;
        cash.methodName = u"Cash"_s;
        cash.status = 1;
        global->paymentMethodList = {cash};
        // Pins "now" to a fixed morning, so that age labels, default dates and the refusal of
        // future birth dates give the same result on every run.
        date_time_handler::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(11, 0)); });
        // Default replies for the four endpoints the screens use; tests that need other data
        // replace them with script or respond.
        server.script("common/getAll", LoopbackServer::Reply::with(200, emptyPage()));
        server.script("custom/saveNewMember", LoopbackServer::Reply::with(200, R"({"message":"Saved","data":{}})"));
        server.script("common/insertOne", LoopbackServer::Reply::with(200, R"({"message":"Added","data":{}})"));
        server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Updated","data":{}})"));
    }

    // Responders are ended first, so that a late request cannot reach a handler that captured
    // locals of a finished test; the real clock is then restored, so no other test runs at the
    // pinned time.
    void TearDown() override
    {
        server.endResponders();
        date_time_handler::setClock({});
        ScreenTest::TearDown();
    }

    // Starts a register controller through the base fixture; its construction fires the first
    // tab's fetch.
    std::unique_ptr<RegisterEnquiryController> register_() { return started<RegisterEnquiryController>(); }
};

// ---- the register's requests

TEST_F(MembersTest, FirstDisplayAsksForTheFirstPageOfLiveCustomersOnly)
{
    auto members = register_();
    // Waits for the first list fetch, which the controller sends as it starts.
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // A short wait gives any eager fetch for the other tabs time to arrive, so a count of one
    // shows that only the customer tab asked.
    QTest::qWait(50);
    ASSERT_EQ(bodies("common/getAll").size(), 1u) << "the Vendor and Barter tabs wait until they are tapped";
    // The first request pages live Customers: type and status 1 joined by $and, 25 rows, page 1,
    // with no search clause while the search text is empty.
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"MemberInfo","useMessage":"Customer Info","useWhere":{"$and":[)"
              R"({"memberType":"Customer"},{"status":1}]},"useLimit":25,"usePage":1})");
    EXPECT_EQ(members->tab1Title(), u"Customer");
    EXPECT_EQ(members->tab3Title(), u"Barter");
}

TEST_F(MembersTest, SearchLooksInFiveFieldsForTheTypedTextLiterally)
{
    auto members = register_();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // Tabs count from zero, so 1 is the second tab, whose requests carry memberType Vendor.
    members->selectedTab.set(1);
    // Sent as typed: the sign escaped, the case kept (the server's match ignores it).
    members->tab2SearchText = u"Mehta+1"_s;
    // Clears the second tab's rows and refetches page 1; the "search" reason is what makes the
    // request include the typed text.
    common_utils::resetThenFetchNewData(members.get(), 1, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    // Builds one regex clause. In the raw string, "Mehta\\+1" is the JSON spelling of the regex
    // Mehta\+1, so the plus matches literally, and "$options":"i" makes the match ignore case.
    const auto field = [](const char *key) {
        return std::string(R"({")") + key + R"(":{"$regex":"Mehta\\+1","$options":"i"}})";
    };
    // The five field clauses sit in an $or, and that $or is joined by $and with the tab's type and
    // the live status, so a match in any one field is enough.
    EXPECT_EQ(bodies("common/getAll").back().dump(),
              R"({"useModel":"MemberInfo","useMessage":"Vendor Info","useWhere":{"$and":[{"$or":[)" +
                  field("memberContact") + "," + field("memberName") + "," + field("memberAdditionalContact") + "," +
                  field("memberEmail") + "," + field("memberAddress") +
                  R"(]},{"memberType":"Vendor"},{"status":1}]},"useLimit":25,"usePage":1})");
}

TEST_F(MembersTest, MembersArriveWithoutTheirPasswords)
{
    // The scripted member carries a non-empty password, so an empty one on the loaded row shows
    // that the register drops it.
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, pageOf(json::array({memberJson("m1", "Customer", "Asha")}))));
    auto members = register_();
    ASSERT_TRUE(waitFor([&] { return members->tab1Data.size() == 1; }));
    EXPECT_TRUE(members->tab1Data.at(0).memberPassword.isEmpty());
    EXPECT_EQ(members->tab1Data.at(0).memberName, u"Asha");
    // Round-trips the row through the arguments that open a profile, which shows that the password
    // is not put back on the way to the profile.
    const QVariantMap arguments = mpc::argumentsFor(members->tab1Data.at(0));
    EXPECT_TRUE(mpc::memberFromArguments(arguments)->memberPassword.isEmpty());
}

TEST_F(MembersTest, OnlyACustomerCardOpensTheProfile)
{
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, pageOf(json::array({memberJson("m1", "Customer", "Asha")}))));
    auto members = register_();
    ASSERT_TRUE(waitFor([&] { return members->tab1Data.size() == 1; }));
    QSignalSpy profile(members.get(), &RegisterEnquiryController::profileRequested);
    // On the customer tab, a tap on an id emits profileRequested with that member.
    members->rowTapped(u"m1"_s);
    ASSERT_EQ(profile.size(), 1);
    EXPECT_EQ(profile.at(0).at(0).value<MemberInfo>().id, u"m1");
    // After switching to the vendor tab, the same id produces no new signal; the count stays at
    // one.
    members->selectedTab.set(1);
    members->rowTapped(u"m1"_s);
    EXPECT_EQ(profile.size(), 1) << "vendor and barter cards have no tap action";
}

TEST_F(MembersTest, TappingACustomerCardOnTheScreenAsksForTheProfile)
{
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, pageOf(json::array({memberJson("m1", "Customer", "Asha")}))));
    auto members = register_();
    RegisterEnquiryView view(members.get());
    ASSERT_TRUE(waitFor([&] { return members->tab1Data.size() == 1; }));
    QSignalSpy profile(members.get(), &RegisterEnquiryController::profileRequested);
    // Builds row 0 through the area's own row builder, as the list would, with no parent, so the
    // unique_ptr owns the widget.
    std::unique_ptr<QWidget> row(view.area(0)->rowBuilder()(0, nullptr));
    auto *card = qobject_cast<RecordRow *>(row.get());
    ASSERT_NE(card, nullptr);
    // The card is given a size so that the click at (100, 30) lands inside it.
    card->resize(400, 60);
    EXPECT_EQ(card->titleLabel()->text(), u"Asha");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 30));
    ASSERT_EQ(profile.size(), 1);
    EXPECT_EQ(profile.at(0).at(0).value<MemberInfo>().memberName, u"Asha");
}

// ---- the member form's saves

rec::MemberFormValues typedMember()
{
    rec::MemberFormValues values = rec::newMemberValues(std::nullopt, QDate(2026, 12, 14));
    values.memberContact = u"9876543210"_s;
    values.memberName = u"Ravi Patil"_s;
    values.memberCityHelp = u"Pune"_s;
    values.memberCity = u"Nashik"_s;
    values.memberState = u"Maharashtra"_s;
    values.memberCountry = u"India"_s;
    return values;
}

TEST_F(MembersTest, ANewVendorGoesToSaveNewMemberWithoutAnEmptyGstNumber)
{
    auto members = register_();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // The form takes its member type from the selected tab, here Vendor.
    members->selectedTab.set(1);
    QSignalSpy opened(members.get(), &ModuleController::formRequested);
    // A New form on the register emits formRequested exactly once and seeds formValues from the
    // business info.
    common_utils::prepareInputForm(members.get(), FormMode::New);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(members->formValues().memberCity, u"Pune") << "a new member starts in the business's city";
    // saveFormData2 is the register's save. For a new member it posts to custom/saveNewMember
    // rather than common/insertOne.
    members->saveFormData2(typedMember());
    ASSERT_TRUE(waitForRequests("custom/saveNewMember", 1));
    EXPECT_EQ(methodOf("custom/saveNewMember"), "POST");
    // The body is compared as text, so key order matters as well as values; the ordered_json dump
    // keeps insertion order. There is no memberGst key, because the typed GST is empty, while
    // skipMiddleWare is true and the type is Vendor from the tab.
    EXPECT_EQ(bodies("custom/saveNewMember").front().dump(),
              R"({"skipMiddleWare":true,"profileImage":"","memberType":"Vendor","memberContact":"9876543210",)"
              R"("memberName":"Ravi Patil","memberEmail":"","memberAddress":"","memberCityHelp":"Pune",)"
              R"("memberState":"Maharashtra","memberCountry":"India","memberDob":"1990-01-01",)"
              R"("memberAdditionalContact":"","memberOccupationHelp":"","memberBloodGp":"NOT KNOWN",)"
              R"("memberMarital":"NOT KNOWN","memberAnniversary":"2026-12-14","memberQuery":"",)"
              R"("isNotInterested":false,"memberOccupation":"","memberCity":"Nashik"})");
    // The success toast repeats the server's message, "Saved", from the scripted reply.
    EXPECT_TRUE(waitFor([&] { return ui.shown.contains(u"toast success: Saved"_s); }));
    // The shared processing flag is cleared once the save completes.
    EXPECT_FALSE(global->isProcessing());
}

TEST_F(MembersTest, ClearingTheGstNumberOfABarterPartyIsSentAsEmpty)
{
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, pageOf(json::array({memberJson("b1", "Barter", "Trade Co")}))));
    auto members = register_();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // Switches to the third tab and fetches it with the "topTabBar" reason, as tapping its tab
    // would, so tab3Data holds the barter member.
    members->selectedTab.set(2);
    common_utils::resetThenFetchNewData(members.get(), 2, u"topTabBar"_s);
    ASSERT_TRUE(waitFor([&] { return members->tab3Data.size() == 1; }));
    QSignalSpy opened(members.get(), &ModuleController::formRequested);
    // An edit by id loads that row's values into the form; formRequested carries the tab index the
    // form was opened from.
    common_utils::prepareInputForm(members.get(), FormMode::Edit, u"b1"_s);
    ASSERT_EQ(opened.size(), 1);
    // The form opens on the third tab, so its delete copies the third tab's request.
    EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
    rec::MemberFormValues values = members->formValues();
    EXPECT_EQ(values.memberGst, u"27ABCDE1234F1Z5");
    // Clearing the GST of an existing member must reach the server, unlike a new member's empty
    // GST, which is left out.
    values.memberGst.clear();
    // An edit goes to common/updateOne with PUT, keyed by the member's id in useUpdateWhere.
    members->saveFormData2(values);
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    EXPECT_EQ(methodOf("common/updateOne"), "PUT");
    const json body = bodies("common/updateOne").front();
    EXPECT_EQ(body["useModel"], "MemberInfo");
    EXPECT_EQ(body["useUpdateWhere"], "b1");
    EXPECT_EQ(body["useMessage"], "Info");
    // skipMiddleWare is sent only by the new-member save seen above; this edit body has no such
    // key.
    EXPECT_FALSE(body.contains("skipMiddleWare"));
    EXPECT_EQ(body["useData"]["memberType"], "Barter");
    // Contrast with the new vendor above: here the key is present and holds the empty string.
    ASSERT_TRUE(body["useData"].contains("memberGst"));
    EXPECT_EQ(body["useData"]["memberGst"], "");
    // The stored date-time of birth is cut to its date part, and the password is never echoed back
    // in the update.
    EXPECT_EQ(body["useData"]["memberDob"], "1990-01-01");
    EXPECT_FALSE(body["useData"].contains("memberPassword"));
}

TEST_F(MembersTest, TheThirdTabsDeleteCopiesTheThirdTabsRequest)
{
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, pageOf(json::array({memberJson("b1", "Barter", "Trade Co")}))));
    auto members = register_();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    members->selectedTab.set(2);
    common_utils::resetThenFetchNewData(members.get(), 2, u"topTabBar"_s);
    ASSERT_TRUE(waitFor([&] { return members->tab3Data.size() == 1; }));
    common_utils::prepareInputForm(members.get(), FormMode::Edit, u"b1"_s);
    // Deletes the row loaded in the third tab's form; the tab index 2 picks which tab's request
    // the delete body copies.
    api_utils::commonDeleteFormData(global.get(), members.get(), 2);
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    const json body = bodies("common/updateOne").front();
    // useMessage and useWhere repeat the third tab's list request, so the server can scope the
    // delete to that list.
    EXPECT_EQ(body["useMessage"], "Barter Info");
    EXPECT_EQ(body["useWhere"].dump(), R"({"$and":[{"memberType":"Barter"},{"status":1}]})");
    // The delete is a soft one: the body only sets status to 0 and is flagged with isDelete, keyed
    // by the member's id.
    EXPECT_EQ(body["useData"].dump(), R"({"status":0})");
    EXPECT_EQ(body["useUpdateWhere"], "b1");
    EXPECT_EQ(body["isDelete"], true);
}

TEST_F(MembersTest, WithoutTheEditRightTheFormStaysShut)
{
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, pageOf(json::array({memberJson("m1", "Customer", "Asha")}))));
    SingleStaffInfo staff;
    staff.id = u"staff1"_s;
    // A staff access level whose edit_data control is false; the register checks it before opening
    // an edit form.
    staff.accessLevel.activityControls = json{{"edit_data", false}};
    global->staffInfo = staff;
    auto members = register_();
    ASSERT_TRUE(waitFor([&] { return members->tab1Data.size() == 1; }));
    QSignalSpy opened(members.get(), &ModuleController::formRequested);
    // The edit is refused: no formRequested signal, and a "Limited Access!" warning is shown
    // instead.
    common_utils::prepareInputForm(members.get(), FormMode::Edit, u"m1"_s);
    EXPECT_EQ(opened.size(), 0);
    EXPECT_TRUE(ui.shown.contains(u"toast warning: Limited Access!"_s));
}

// ---- the member form's rules

TEST_F(MembersTest, ContactRulesFollowTheCallingCode)
{
    // Each case gives a calling code, the text typed and the expected message, where an empty
    // string means the text passes.
    const struct {
        const char *countryCode;
        const char *typed;
        const char *message; // "" when it passes
    } cases[] = {
        {"91", "", "Value must be numeric."},
        {"91", "987654321", "Value must have a length greater than or equal to 10"},
        {"91", "98765432101", "Value must have a length less than or equal to 10"},
        {"91", "9876543210", ""},
        {"+91", "98765", ""},
        {"44", "20794", ""},
        {"44", "", "Value must be numeric."},
    };
    // Every case builds a fresh field, so rules from one calling code cannot carry into the next.
    // With "91", exactly ten digits are needed: nine fail the minimum and eleven fail the maximum.
    // "+91" is not read as 91, since five digits pass, and code 44 only requires digits. An empty
    // entry fails "numeric" under both codes.
    for (const auto &c : cases) {
        toolkit::FormField field;
        field.setRules(rec::contactRules(QString::fromUtf8(c.countryCode)));
        field.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(field.check().value_or(QString()), QString::fromUtf8(c.message)) << c.countryCode << " " << c.typed;
    }
}

TEST_F(MembersTest, EmailAndAdditionalContactMayStayEmpty)
{
    auto members = register_();
    // A full MemberForm is built, so each key is checked with the rules the form itself attaches.
    MemberForm form(members.get());
    const struct {
        const char *key;
        const char *typed;
        const char *message;
    } cases[] = {
        {"memberEmail", "", ""},
        {"memberEmail", "asha.example.com", "This field requires a valid email address."},
        {"memberEmail", "asha@example.com", ""},
        {"memberAdditionalContact", "", ""},
        {"memberAdditionalContact", "98x", "Value must be numeric."},
        {"memberName", " ", "This field cannot be empty."},
    };
    for (const auto &c : cases) {
        // Email and the additional contact may be left empty but must be well formed when filled.
        // A name of one space fails the empty check, which shows that the name is trimmed before
        // it is tested.
        auto *field = qobject_cast<toolkit::FormField *>(form.field(QString::fromUtf8(c.key)));
        ASSERT_NE(field, nullptr) << c.key;
        field->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(field->check().value_or(QString()), QString::fromUtf8(c.message)) << c.key << " " << c.typed;
    }
}

// The state list opens as a dialog over the middle of a desktop-wide window and as a sheet across the foot of a
// narrower one, decided each time it opens.
TEST_F(MembersTest, TheStateListOpensAsADialogOnDesktopWidthsAndAsASheetBelowThem)
{
    auto members = register_();
    MemberForm form(members.get());
    // The state list must already be filled before its popup is tested.
    ASSERT_TRUE(form.statesListed());
    auto *state = qobject_cast<toolkit::SearchableDropDownField *>(form.field(u"memberState"_s));
    ASSERT_NE(state, nullptr);
    // 1400 pixels counts as a desktop width, so the popup should open as a dialog.
    form.resize(1400, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Opens the popup, records where it appeared, closes it, and returns that rectangle with the
    // form's own rectangle in global coordinates, so both can be compared.
    const auto opened = [&] {
        state->openPopup();
        const QRect shown = state->popup() ? state->popup()->geometry() : QRect();
        if (state->popup())
            state->popup()->close();
        return std::pair{shown, QRect(form.mapToGlobal(QPoint(0, 0)), form.size())};
    };

    const auto [dialog, wide] = opened();
    // As a dialog it is narrower than half the window and centred on it to within one pixel.
    EXPECT_LT(dialog.width(), wide.width() / 2);
    EXPECT_LE(std::abs(dialog.center().x() - wide.center().x()), 1) << "centred over the window";

    // At 800 pixels the popup should open as a bottom sheet; qWait(0) lets the resize be handled
    // before the next opening decides its shape.
    form.resize(800, 900);
    QTest::qWait(0);
    const auto [sheet, narrow] = opened();
    // The sheet spans the window's full width, and its bottom edge lies within four pixels of the
    // window's bottom.
    EXPECT_EQ(sheet.width(), narrow.width());
    EXPECT_LE(std::abs(sheet.bottom() - narrow.bottom()), 4) << "rising from the window's foot";
}

TEST_F(MembersTest, StoredValuesTheDropDownsDoNotOfferShowEmptyAndFailRequired)
{
    auto members = register_();
    MemberForm form(members.get());
    ASSERT_TRUE(form.statesListed());
    rec::MemberFormValues values = typedMember();
    // Three values that none of the drop-downs offer.
    values.memberBloodGp = u"Z+"_s;
    values.memberMarital = u"complicated"_s;
    values.memberState = u"Atlantis"_s;
    // Loading them leaves each of those fields empty instead of showing a value that cannot be
    // picked, so the required checks fail.
    form.load(values);
    EXPECT_EQ(form.values().memberBloodGp, u"");
    EXPECT_EQ(form.values().memberMarital, u"");
    EXPECT_EQ(form.values().memberState, u"");
    EXPECT_FALSE(form.validate());

    // Reloading the typed member with offered values validates, and values() returns exactly what
    // was loaded.
    values = typedMember();
    form.load(values);
    EXPECT_TRUE(form.validate()) << "the same member with offered values passes";
    EXPECT_EQ(form.values(), values);
}

// The form is laid out in three cards: the member without a title line, then "Address Info" and "Additional Info",
// each holding its own fields.
TEST_F(MembersTest, TheFormGroupsItsFieldsInThreeCards)
{
    auto members = register_();
    MemberForm form(members.get());
    // The cards are compared in the order findChildren returns them, and exactly three are
    // expected.
    const QList<MyCard *> cards = form.findChildren<MyCard *>();
    ASSERT_EQ(cards.size(), 3);
    const struct {
        const char *title; // "" for no title line
        QStringList keys;
    } expected[] = {
        {"", {u"memberContact"_s, u"memberName"_s, u"memberEmail"_s, u"memberGst"_s}},
        {"Address Info", {u"memberAddress"_s, u"memberCity"_s, u"memberState"_s, u"memberCountry"_s}},
        {"Additional Info",
         {u"memberDob"_s, u"memberAdditionalContact"_s, u"memberOccupation"_s, u"memberBloodGp"_s, u"memberMarital"_s,
          u"memberAnniversary"_s, u"memberQuery"_s, u"isNotInterested"_s}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].title);
        MyCard *card = cards.at(i);
        // An empty expected title stands for the first card, which has no title line and holds the
        // picture uploader.
        if (*expected[i].title == 0) {
            EXPECT_EQ(card->titleLabel(), nullptr);
            EXPECT_NE(card->findChild<PictureUploader *>(), nullptr) << "the picture leads the first card";
        } else {
            ASSERT_NE(card->titleLabel(), nullptr);
            EXPECT_EQ(card->titleLabel()->text(), QString::fromUtf8(expected[i].title));
        }
        QStringList held;
        // Keys are collected in the form's own key order, so each card's list is compared in that
        // order too.
        for (const QString &key : form.keys()) {
            if (card->isAncestorOf(form.field(key)))
                held << key;
        }
        EXPECT_EQ(held, expected[i].keys);
    }
}

TEST_F(MembersTest, PickingADateOfBirthShowsTheAgeAndLaterDatesAreRefused)
{
    auto members = register_();
    // A New form makes formValues hold the new-member defaults, which the MemberForm then loads.
    common_utils::prepareInputForm(members.get(), FormMode::New);
    MemberForm form(members.get());
    form.load(members->formValues());
    EXPECT_EQ(form.dob()->label(), u"Date Of Birth");
    // A date of birth one day after the pinned today is refused, and the label stays bare.
    EXPECT_FALSE(form.dob()->pick(QDate(2026, 12, 15)));
    // A birthday exactly 26 years and 6 months before the pinned day is accepted; the label then
    // shows that age, and the value is stored as an ISO date text.
    ASSERT_TRUE(form.dob()->pick(QDate(2000, 6, 14)));
    EXPECT_EQ(form.dob()->label(), u"Date Of Birth [Age : Years: 26, Months: 6, Days: 0]");
    EXPECT_EQ(form.values().memberDob, u"2000-06-14");
}

TEST(MemberRules, AgeLabelCountsWholeYearsMonthsAndDays)
{
    const struct {
        QDate dob;
        QDate today;
        const char *label;
    } cases[] = {
        {QDate(1990, 1, 1), QDate(2000, 1, 1), "Date Of Birth [Age : Years: 10, Months: 0, Days: 0]"},
        {QDate(1990, 1, 1), QDate(1990, 1, 1), "Date Of Birth [Age : Years: 0, Months: 0, Days: 0]"},
        {QDate(1990, 3, 20), QDate(2026, 12, 14), "Date Of Birth [Age : Years: 36, Months: 8, Days: 24]"},
        {QDate(2000, 1, 31), QDate(2000, 3, 1), "Date Of Birth [Age : Years: 0, Months: 1, Days: 1]"},
        {QDate(2000, 2, 29), QDate(2001, 2, 28), "Date Of Birth [Age : Years: 1, Months: 0, Days: 0]"},
        {QDate(2026, 12, 15), QDate(2026, 12, 14), "Date Of Birth"},
        {QDate(), QDate(2026, 12, 14), "Date Of Birth"},
    };
    // The cases cover these points. Equal days give all zeros. From the last day of January to the
    // first of March counts one month and one day. From a leap day to the 28th of February a year
    // later counts as one whole year. A future date of birth or an invalid one gives the bare
    // label.
    for (const auto &c : cases)
        EXPECT_EQ(rec::ageLabel(c.dob, c.today), QString::fromUtf8(c.label)) << c.dob.toString().toStdString();
}

// ---- the profile's totals and the ledger

TEST(MemberRules, LedgerTitleCarriesANonZeroBalance)
{
    // The title is the name, "'s Ledger", two spaces, then the balance in rupees in brackets.
    // Negative balances put the minus before the sign. 123456.789 rounds to two places with Indian
    // grouping, giving 1,23,456.79. A zero balance leaves only the name part with one trailing
    // space.
    const struct {
        double balance;
        const char *title;
    } cases[] = {
        {500, "Asha's Ledger  [₹500.00]"},
        {-1000, "Asha's Ledger  [-₹1,000.00]"},
        {123456.789, "Asha's Ledger  [₹1,23,456.79]"},
        {0, "Asha's Ledger "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mac::ledgerTitle(u"Asha"_s, c.balance), QString::fromUtf8(c.title)) << c.balance;
}

TEST(MemberRules, TotalsCountCreditsAgainstEverythingElseInPaise)
{
    // Builds an entry that has only a type and an amount, since the totals read nothing else.
    const auto entry = [](const char *type, double amount) {
        MemberTransaction transaction;
        transaction.transType = QString::fromUtf8(type);
        transaction.transAmount = amount;
        return transaction;
    };
    // Any transType other than "Credit", including an empty one or "Goods", is counted as a debit.
    // net() is debit minus credit in paise. For example, debit 1500 and credit 1000 give 500
    // rupees, which is 50000 paise. Because the sums are kept in paise, 0.1 plus 0.2 comes out as
    // exactly 0.300. totalText shows three decimals.
    const struct {
        QList<MemberTransaction> entries;
        const char *credit;
        const char *debit;
        money::Paise net;
    } cases[] = {
        {{}, "0.000", "0.000", 0},
        {{entry("Credit", 1000), entry("Debit", 1500)}, "1000.000", "1500.000", 50000},
        {{entry("Credit", 2000), entry("Debit", 500)}, "2000.000", "500.000", -150000},
        {{entry("", 10), entry("Goods", 5)}, "0.000", "15.000", 1500},
        {{entry("Credit", 0.1), entry("Credit", 0.2)}, "0.300", "0.000", -30},
    };
    for (const auto &c : cases) {
        const mpc::LedgerTotals totals = mpc::ledgerTotals(c.entries);
        EXPECT_EQ(mpc::totalText(totals.credit), QString::fromUtf8(c.credit));
        EXPECT_EQ(mpc::totalText(totals.debit), QString::fromUtf8(c.debit));
        EXPECT_EQ(totals.net(), c.net);
    }
}

TEST_F(MembersTest, ProfileTotalsCoverEveryPageOfTheLedger)
{
    // The totals request carries no usePage. Its first reply reports a next page of 2, and the
    // follow-up that names usePage 2 gets the last entry with no further page.
    server.respond("common/getAll", [](const LoopbackServer::Request &request) {
        const json body = json::parse(request.body);
        if (!body.contains("usePage"))
            return LoopbackServer::Reply::with(
                200, pageOf(json::array({entryJson("e1", "Credit", 1000), entryJson("e2", "Debit", 700)}), true, 2));
        return LoopbackServer::Reply::with(200, pageOf(json::array({entryJson("e3", "Debit", 800)})));
    });
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    // totalsLoaded turns true only after every page has arrived.
    ASSERT_TRUE(waitFor([&] { return profile->totalsLoaded(); }));
    const std::vector<json> asked = bodies("common/getAll");
    ASSERT_EQ(asked.size(), 2u);
    // The totals request has no limit, sort or page, unlike the ledger's list request later on.
    EXPECT_EQ(asked.front().dump(), R"({"useModel":"MemberTransaction","useWhere":{"$and":[{"memberId":"m1"},)"
                                    R"({"status":1}]},"useMessage":"Ledger Entry"})");
    EXPECT_EQ(asked.back()["usePage"], 2);
    // Credit is 1000 and debit is 700 plus 800, which is 1500, so the net is 500; both pages
    // count.
    EXPECT_EQ(profile->totalCredit(), u"1000.000");
    EXPECT_EQ(profile->totalDebit(), u"1500.000");
    EXPECT_EQ(profile->netBalance(), 500.0);
}

TEST_F(MembersTest, TheDonutShowsDebitCreditAndTheBalanceOnlyOnceThereAreEntries)
{
    json entries = json::array();
    // The handler reads entries by reference, so changing entries later changes what the next
    // fetch receives.
    server.respond("common/getAll", [&entries](const LoopbackServer::Request &) {
        return LoopbackServer::Reply::with(200, pageOf(entries));
    });
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    MemberProfileView view(profile.get());
    ASSERT_TRUE(waitFor([&] { return profile->totalsLoaded(); }));
    // With no entries, no chart is built.
    EXPECT_EQ(view.chart(), nullptr) << "a member without entries shows only the heading";

    entries = json::array({entryJson("e1", "Credit", 2000), entryJson("e2", "Debit", 500)});
    // Refetching with two entries builds the chart.
    profile->fetchInitData();
    ASSERT_TRUE(waitFor([&] { return view.chart() != nullptr; }));
    // The three slices are debit "D" at 500, credit at 2000, and the balance "B" at 1500. The net
    // here is 500 minus 2000, which is -1500, and the slice takes its size without the sign.
    const QList<QPieSlice *> slices = view.chart()->slices();
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices.at(0)->label(), u"D");
    EXPECT_EQ(slices.at(0)->value(), 500.0);
    EXPECT_EQ(slices.at(1)->value(), 2000.0);
    EXPECT_EQ(slices.at(2)->label(), u"B");
    EXPECT_EQ(slices.at(2)->value(), 1500.0) << "the balance's section is its size, whatever its sign";
    for (const QPieSlice *slice : slices)
        EXPECT_EQ(slice->pen().style(), Qt::NoPen) << "no outline around " << slice->label().toStdString();
    auto *balance = view.findChild<QLabel *>(u"netBalance"_s);
    ASSERT_NE(balance, nullptr);
    // The balance label keeps the sign that the slice drops.
    EXPECT_EQ(balance->text(), u"-₹1,500.00");
}

// The profile by the window's width class: the donut is 190 pixels on a desktop-wide window and 150 below it;
// "Accounts Brief" and the details stand side by side where the grid gives half a line, and stack below that. A member
// without a picture shows the initials in the title bar and our own photo across the details box, 150 pixels high.
TEST_F(MembersTest, TheProfileLaysOutByTheWindowsWidthClass)
{
    common_widgets::setAssetsFolder(QStringLiteral(VARNELL_APP_ASSETS));
    server.respond("common/getAll", [](const LoopbackServer::Request &) {
        return LoopbackServer::Reply::with(
            200, pageOf(json::array({entryJson("e1", "Credit", 2000), entryJson("e2", "Debit", 500)})));
    });
    const struct {
        int width;
        int chart;
        bool sideBySide;
    } cases[] = {{1400, 190, true}, {800, 150, true}, {560, 150, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Every width gets a fresh controller and view, so no layout from the previous width
        // carries over.
        auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
        MemberProfileView view(profile.get());
        view.resize(c.width, 900);
        view.show();
        ASSERT_TRUE(waitFor([&] { return view.chart() != nullptr; }));
        auto *chart = view.findChild<QWidget *>(u"ledgerChart"_s);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->size(), QSize(c.chart, c.chart));
        auto *details = view.findChild<QWidget *>(u"memberDetails"_s);
        ASSERT_NE(details, nullptr);
        // The boxes stand side by side exactly when their tops share a y in the view's
        // coordinates.
        EXPECT_EQ(view.briefBox()->mapTo(&view, QPoint()).y() == details->mapTo(&view, QPoint()).y(), c.sideBySide);

        const QList<MyTextAvatar *> initials = view.findChildren<MyTextAvatar *>();
        ASSERT_EQ(initials.size(), 1) << "only the title bar shows initials";
        EXPECT_EQ(initials.front()->size(), QSize(40, 40));
        auto *photo = view.findChild<ZoomImage *>(u"memberPhoto"_s);
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->height(), 150);
        // The photo's width is compared with the details box's layout contents, which excludes the
        // layout's margins.
        EXPECT_EQ(photo->width(), details->layout()->contentsRect().width()) << "the photo fills the box's width";
        auto *image = photo->findChild<toolkit::NetworkImageView *>(u"timelineImage"_s);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->url().isLocalFile());
        EXPECT_TRUE(waitFor([&] { return image->status() == toolkit::NetworkImageView::Status::Ready; }))
            << "the shipped photo " << image->url().toLocalFile().toStdString() << " loads";
        EXPECT_GT(image->cornerRadius(), 0);
    }
}

TEST_F(MembersTest, AStaleTotalsReplyNeverOverwritesANewerOne)
{
    int calls = 0;
    // The first reply, a debit of 100, is held back until release; every later reply is sent at
    // once with a debit of 900.
    server.respond("common/getAll", [&calls](const LoopbackServer::Request &) {
        ++calls;
        LoopbackServer::Reply reply =
            LoopbackServer::Reply::with(200, pageOf(json::array({entryJson("e1", "Debit", calls == 1 ? 100 : 900)})));
        return calls == 1 ? reply.heldBack() : reply;
    });
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    // Waits until the first request has reached the server.
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    // A second fetch is sent while the first is still outstanding, and its reply arrives first.
    profile->fetchInitData();
    ASSERT_TRUE(waitFor([&] { return profile->totalsLoaded(); }));
    // Releasing the held reply now delivers the older answer after the newer one; the pause gives
    // it time to be handled.
    server.release();
    QTest::qWait(100);
    // The totals still show 900 from the newer reply, so the late one was discarded.
    EXPECT_EQ(profile->totalDebit(), u"900.000");
}

TEST_F(MembersTest, APaymentIsSavedAsACreditWithItsMethodAndTheAmountAsTyped)
{
    // List requests carry useLimit and get the entry marked "Goods"; the unpaged totals request
    // gets the same debit without an entryType.
    server.respond("common/getAll", [](const LoopbackServer::Request &request) {
        const json body = json::parse(request.body);
        if (body.contains("useLimit"))
            return LoopbackServer::Reply::with(200, pageOf(json::array({entryJson("e2", "Debit", 1500, "Goods")})));
        return LoopbackServer::Reply::with(200, pageOf(json::array({entryJson("e2", "Debit", 1500)})));
    });
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    ASSERT_TRUE(waitFor([&] { return profile->totalsLoaded(); }));
    // The ledger is started from the profile, so it takes the member and the profile's totals from
    // it.
    auto ledger = started<MemberAccountsController>(profile.get());
    ASSERT_TRUE(waitFor([&] { return ledger->tab1Data.size() == 1; }));
    // Debit 1500 with no credit gives a balance of 1500, which shows in the title.
    EXPECT_EQ(ledger->tab1Title(), u"Asha's Ledger  [₹1,500.00]");
    // The ledger list sorts newest first by transDate, 20 rows per page.
    EXPECT_EQ(bodies("common/getAll").back().dump(),
              R"({"useModel":"MemberTransaction","useSort":{"transDate":-1},"useMessage":"Ledger Entry",)"
              R"("useWhere":{"$and":[{"memberId":"m1"},{"status":1}]},"useLimit":20,"usePage":1})");
    // The Goods entry's row cannot be modified.
    EXPECT_FALSE(ledger->row(0).canModify) << "a goods entry belongs to its sale";

    QSignalSpy opened(ledger.get(), &ModuleController::formRequested);
    common_utils::prepareInputForm(ledger.get(), FormMode::New);
    ASSERT_EQ(opened.size(), 1);
    // A new entry made from the ledger is a Credit.
    EXPECT_EQ(ledger->entryTransType(), u"Credit");

    // Without a payment method nothing is sent.
    ledger->saveFormData1({u"2026-12-14"_s, u"500"_s, QString(), u"Part payment"_s});
    QTest::qWait(50);
    EXPECT_TRUE(ui.shown.contains(u"toast error: Payment Method Required"_s));
    EXPECT_TRUE(bodies("common/insertOne").empty());
    EXPECT_FALSE(global->isProcessing());

    // From here on every fetch returns the debit and a 500 credit, so the refresh after the save
    // sees the new balance.
    server.respond("common/getAll", [](const LoopbackServer::Request &) {
        return LoopbackServer::Reply::with(
            200, pageOf(json::array({entryJson("e2", "Debit", 1500), entryJson("e3", "Credit", 500)})));
    });
    // The amount "500.50" goes out as the typed string, not as a number, together with the type
    // Credit, the source profile and the chosen method's id.
    ledger->saveFormData1({u"2026-12-14"_s, u"500.50"_s, u"pm-cash"_s, u"Part payment"_s});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    EXPECT_EQ(bodies("common/insertOne").front()["useData"].dump(),
              R"({"profileImage":"","memberId":"m1","transType":"Credit","transSource":"profile",)"
              R"("transDate":"2026-12-14","transAmount":"500.50","transPaymentMethod":"pm-cash",)"
              R"("transDescription":"Part payment"})");
    // After the save, the totals are refetched: 1500 minus 500 gives a title of ₹1,000.00.
    ASSERT_TRUE(waitFor([&] { return ledger->tab1Title() == u"Asha's Ledger  [₹1,000.00]"; }))
        << ledger->tab1Title().toStdString();
}

// The ledger's title carries the balance after the name: a long one shrinks, down to 12 pixels, before it is cut; the
// documents' title keeps its size.
TEST_F(MembersTest, ALongLedgerTitleShrinksToTwelvePixels)
{
    const QString longName = u"Shree Ganesh Mobile Accessories And Repair Centre Wholesale Distributors Of Pune"_s;
    const struct {
        const char *page;
        int width;
        QString name;
        // Both bounds are checked against the size that fittedPixelSize reports for the title's
        // current width.
        int largest;  // the title's pixel size is at most this
        int smallest; // and at least this
    } cases[] = {
        {"ledger", 1400, u"Asha"_s, 18, 18},
        {"ledger", 800, longName, 17, 12},
        {"ledger", 800, longName + u" "_s + longName, 12, 12},
        {"media", 800, longName, 18, 18},
    };
    // Each case builds either the ledger page or the documents page over a fresh profile.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.width) + " " + c.name.toStdString());
        auto profile = started<MemberProfileController>(member(u"m1"_s, c.name));
        std::unique_ptr<TitledListPage> page;
        std::unique_ptr<ModuleController> controller;
        if (std::string(c.page) == "ledger") {
            auto ledger = started<MemberAccountsController>(profile.get());
            page = std::make_unique<MemberAccountsView>(ledger.get());
            // Both controllers are kept through the base pointer, so they live until the end of
            // the iteration.
            controller = std::move(ledger);
        } else {
            auto media = started<MemberMediaController>(profile.get());
            page = std::make_unique<MemberMediaView>(media.get());
            controller = std::move(media);
        }
        page->resize(c.width, 700);
        page->show();
        // A short wait lets the page lay out, so the title has its final width.
        QTest::qWait(20);
        toolkit::AutoFitLabel *title = page->title();
        EXPECT_TRUE(title->text().startsWith(c.name));
        const int size = title->fittedPixelSize(title->width());
        EXPECT_LE(size, c.largest);
        EXPECT_GE(size, c.smallest);
        // Destroys the view before the controller it was built on. Without this, the reverse order
        // of declaration would destroy the controller first.
        page.reset();
    }
}

// A ledger card wears the entry's type on a chip over the card's top-left edge, white on green for a credit and on a
// soft red for any other type; under the amount the payment method, else the entry type; its remarks take at most
// half the window; goods entries offer no "Modify".
TEST_F(MembersTest, ALedgerCardWearsItsTypeOnAChipOverItsTopEdge)
{
    member_transaction::TransPaymentMethod cash;
    cash.id = u"pm-cash"_s;
    cash.methodName = u"Cash"_s;
    // Builds an entry with a fixed amount and remarks; withMethod decides whether Cash is attached
    // as the payment method.
    const auto entry = [&cash](const char *type, const char *entryType, bool withMethod) {
        MemberTransaction transaction;
        transaction.id = u"6b2020900000000000000239"_s;
        transaction.transType = QString::fromUtf8(type);
        transaction.entryType = QString::fromUtf8(entryType);
        transaction.transAmount = 1500;
        transaction.transDescription = u"Paid at the counter"_s;
        if (withMethod)
            transaction.transPaymentMethod = cash;
        return transaction;
    };
    // With a method, the line under the amount shows the method's name; without one, it shows the
    // entryType. The chip is green only for "Credit", so a "Refund" is red. Only "Goods" hides
    // Modify.
    const struct {
        MemberTransaction entry;
        bool green;
        const char *method;
        bool modify;
    } cases[] = {
        {entry("Credit", "", true), true, "Cash", true},
        {entry("Debit", "Payment", false), false, "Payment", true},
        {entry("Debit", "Goods", false), false, "Goods", false},
        {entry("Refund", "", true), false, "Cash", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry.transType.toStdString() + " " + c.entry.entryType.toStdString());
        // Each case gets its own window, with a stretch below the row, so the row keeps its
        // natural height instead of filling 300 pixels.
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *row = new LedgerRow;
        column->addWidget(row);
        column->addStretch(1);
        // entryRow turns the entry into the values the row shows.
        row->setValues(mac::entryRow(c.entry));
        window.resize(800, 300);
        window.show();
        QTest::qWait(10);
        QLabel *chip = row->typeChip();
        EXPECT_EQ(chip->text(), c.entry.transType);
        // The chip starts above the card's top and ends below it, so it straddles the edge, and it
        // sits in the card's left quarter.
        EXPECT_LT(chip->y(), row->card()->y());
        EXPECT_GT(chip->geometry().bottom(), row->card()->y()) << "the chip sits over the card's edge";
        EXPECT_LT(chip->x(), row->card()->width() / 4);
        // Samples the chip's fill four pixels in from its left edge at mid height, away from the
        // text. A green channel above red marks the credit colour.
        const QColor fill = chip->grab().toImage().pixelColor(4, chip->height() / 2);
        EXPECT_EQ(fill.green() > fill.red(), c.green) << fill.name().toStdString();
        EXPECT_EQ(row->values().method, QString::fromUtf8(c.method));
        EXPECT_EQ(row->modifyButton()->isVisibleTo(row), c.modify);
        // 400 pixels is half of the 800-pixel window.
        EXPECT_EQ(row->remarks()->maximumWidth(), 400);
    }
}

TEST_F(MembersTest, AStoredMethodNoLongerOfferedShowsEmpty)
{
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    auto ledger = started<MemberAccountsController>(profile.get());
    LedgerForm form(ledger.get());
    // pm-gone is not in the payment-method list set up in SetUp, so it loads as empty; pm-cash is
    // in the list and is kept.
    form.load({u"2026-12-14"_s, u"500"_s, u"pm-gone"_s, QString()});
    EXPECT_EQ(form.values().transPaymentMethod, u"");
    form.load({u"2026-12-14"_s, u"500"_s, u"pm-cash"_s, QString()});
    EXPECT_EQ(form.values().transPaymentMethod, u"pm-cash");
}

TEST_F(MembersTest, TheRemarksOfAnEntryAndADocumentStartEachWordWithACapital)
{
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    auto ledger = started<MemberAccountsController>(profile.get());
    auto media = started<MemberMediaController>(profile.get());
    LedgerForm entry(ledger.get());
    MediaForm document(media.get());
    // Pairs each form with a reader of the value it would send, so one loop checks both the
    // entry's remarks and the document's remarks.
    const struct {
        RecordForm *form;
        const char *key;
        std::function<QString()> sent;
    } forms[] = {
        {&entry, "transDescription", [&entry] { return entry.values().transDescription; }},
        {&document, "remarks", [&document] { return document.values().remarks; }},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.key);
        auto *field = qobject_cast<toolkit::FormField *>(f.form->field(QString::fromLatin1(f.key)));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->textEdit(), nullptr) << "several lines";
        // Typing goes through the text edit, so any capitalising happens while the user types.
        QTest::keyClicks(field->textEdit(), u"paid at the counter"_s);
        QTest::keyClick(field->textEdit(), Qt::Key_Return);
        QTest::keyClicks(field->textEdit(), u"by UPI"_s);
        // Each word is capitalised, including the first after the line break.
        EXPECT_EQ(f.sent(), u"Paid At The Counter\nBy UPI"_s);
        // 26 is the 19 characters of the first line, plus the newline, plus the 6 of "by UPI", so
        // the caret was not moved by the rewrite.
        EXPECT_EQ(field->textEdit()->textCursor().position(), 26) << "the caret stays at the end of the typing";
    }
}

TEST_F(MembersTest, ADocumentNeedsItsPicture)
{
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    auto media = started<MemberMediaController>(profile.get());
    // The profile's totals and the documents are asked for at once; they may arrive in either order.
    const auto documentsRequest = [this] {
        for (const json &body : bodies("common/getAll")) {
            if (body["useModel"] == "MemberMedia")
                return body;
        }
        return json();
    };
    // Waits for the media request, whichever of the two requests arrives first.
    ASSERT_TRUE(waitFor([&] { return !documentsRequest().is_null(); }));
    EXPECT_EQ(media->tab1Title(), u"Asha's Media");
    EXPECT_EQ(documentsRequest().dump(),
              R"({"useModel":"MemberMedia","useSort":{"mediaDate":-1},"useMessage":"Media Entry",)"
              R"("useWhere":{"$and":[{"memberId":"m1"},{"status":1}]},"useLimit":20,"usePage":1})");
    common_utils::prepareInputForm(media.get(), FormMode::New);
    // With no picture chosen, the save shows "Media File is Required" and sends nothing.
    media->saveFormData1({u"2026-12-01"_s, u"Aadhaar card"_s});
    QTest::qWait(50);
    EXPECT_TRUE(ui.shown.contains(u"toast error: Media File is Required"_s));
    EXPECT_TRUE(bodies("common/insertOne").empty());

    // Setting the first image's name stands in for an upload; the save then sends it as
    // profileImage, with the date and remarks.
    media->firstImageName = u"doc-1.jpg"_s;
    media->saveFormData1({u"2026-12-01"_s, u"Aadhaar card"_s});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    EXPECT_EQ(bodies("common/insertOne").front()["useData"].dump(),
              R"({"profileImage":"doc-1.jpg","memberId":"m1","mediaDate":"2026-12-01","remarks":"Aadhaar card"})");
}

TEST_F(MembersTest, ADocumentOpensEnlargedAndClosesFromItsOwnButton)
{
    json doc = {{"_id", "d1"},
                {"memberId", "m1"},
                {"mediaDate", "2026-12-01T00:00:00.000Z"},
                {"profileImage", "doc-1.jpg"},
                {"remarks", "Aadhaar card"},
                {"entryType", ""},
                {"status", 1},
                {"createdAt", "2026-12-01T00:00:00.000Z"},
                {"updatedAt", "2026-12-01T00:00:00.000Z"}};
    // Both the profile's totals request and the media list receive this reply.
    server.script("common/getAll", LoopbackServer::Reply::with(200, pageOf(json::array({doc}))));
    auto profile = started<MemberProfileController>(member(u"m1"_s, u"Asha"_s));
    auto media = started<MemberMediaController>(profile.get());
    MemberMediaView view(media.get());
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(waitFor([&] { return media->tab1Data.size() == 1; }));
    // The row title is the media date as day, short month name and year.
    EXPECT_EQ(media->row(0).title, u"01-Dec-2026");
    // (Without a signed-in tenant the document has no media address, so the tap's result is given directly.)
    SmallestSize seen(u"documentZoom"_s);
    // Emits the signal that a tapped document would raise, passing the picture's address directly.
    emit media->pictureRequested(QUrl(u"http://127.0.0.1:9/varnell/_media/demo/documents/doc-1.jpg"_s));
    ASSERT_NE(view.zoomDialog(), nullptr);
    // It scales in: it grows over the window's middle to as wide as the window (800), 80 pixels short of its height.
    const QSize full(800, 520);
    // (A window's first sizes may be merged into later ones, so its start is not seen; the way up is.)
    EXPECT_TRUE(waitFor([&] { return seen.smallest.width() < full.width() * 9 / 10; })) << "it grows to its size";
    EXPECT_TRUE(waitFor([&] { return view.zoomDialog()->size() == full; })) << view.zoomDialog()->width();
    auto *close = view.zoomDialog()->findChild<QToolButton *>(u"closeZoom"_s);
    ASSERT_NE(close, nullptr);
    // The dialog's own close button ends it, and the view then drops its pointer to the dialog.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return view.zoomDialog() == nullptr; }));
}

} // namespace

/*
 * Tests of sign-in, from its parts to the whole screen: mobile number checks per country, the
 * request body with its device description, and demo credentials read from the environment. The
 * screen is then run against scripted loopback replies and, in the last fixture, against the local
 * test server with a demo tenant. SignInScreen starts the app on the loopback server's port and
 * opens the login page. Its helpers type into the three fields, press the sign-in button and count
 * the sign-in requests the server saw. Button states come from the global controller and return
 * from Fail to Idle 2000 ms later on the fake clock.
 */
#include <memory>

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_widgets.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/login/controllers/login_controller.h"
#include "modules/login/controllers/my_device_info.h"
#include "testlib/entry_fixture.h"
#include "testlib/loopback_server.h"
#include "testlib/qt_printers.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/phone_field.h"

using namespace Qt::StringLiterals;

namespace {

// Token whose payload carries a staff id and a database name; successful scripted replies return
// it, and the checks expect it back in storage and in the bearer header.
const QString validToken = entry_test::makeToken(R"({"_id":"s1","newDbName":"demo"})");

// Region code, digits as typed, and whether they should count as a mobile number of that region.
struct PhoneCase {
    const char *region;
    const char *number;
    bool valid;
};

TEST(PhoneNumbers, AMobileNumberCountsOnlyForItsOwnCountry)
{
    // An empty region or an empty number always fails, and the same ten digits pass under IN but
    // fail under US, so the result depends on the pair and not on the digits alone.
    const PhoneCase cases[] = {
        {"IN", "9876543210", true},   // Indian mobile
        {"IN", "98765", false},       // too short
        {"IN", "1123456789", false},  // Delhi landline, not mobile
        {"US", "9876543210", false},  // the Indian number read as one of the US
        {"US", "2015550123", true},   // US numbers do not tell mobile from fixed
        {"GB", "07400123456", true},  // UK mobile
        {"GB", "02079460000", false}, // London landline
        {"IN", "", false},
        {"", "9876543210", false},
    };
    for (const PhoneCase &c : cases) {
        // The streamed region and number name the failing case in the output, since the loop has
        // no trace of its own.
        EXPECT_EQ(toolkit::phone_numbers::isValidMobileNumber(QLatin1String(c.region), QLatin1String(c.number)),
                  c.valid)
            << c.region << " " << c.number;
    }
    EXPECT_EQ(toolkit::phone_numbers::callingCodeFor(u"IN"_s), 91);
    EXPECT_EQ(toolkit::phone_numbers::callingCodeFor(u"GB"_s), 44);
}

TEST(SignInBody, KeysInTheServersOrderWithTheDeviceDescription)
{
    toolkit::FakeDeviceInfo device;
    // The country code is passed as text; loginType is not an argument, yet it appears in the body
    // as "Admin".
    const auto body = LoginController::signInBody(MyDeviceInfo::initPlatformState(&device), u"91"_s, u"9876543210"_s,
                                                  u"123456"_s, u"secret"_s);
    // The comparison is on the dumped text, so key order matters: the fake device gives id 4, name
    // test-host, OS version 4 and platform Windows, and these come first, then loginType,
    // countryCode, regContact, loginUserName and loginPassword.
    EXPECT_EQ(body.dump(), R"({"deviceInfo":{"deviceId":4,"deviceName":"test-host","deviceOsVersion":4,)"
                           R"("devicePlatform":"Windows"},"loginType":"Admin","countryCode":"91",)"
                           R"("regContact":"9876543210","loginUserName":"123456","loginPassword":"secret"})");
    // A platform that refuses its device information.
    EXPECT_EQ(MyDeviceInfo::initPlatformState(nullptr).dump(), R"({"Error:":"Failed to get platform version."})");
}

TEST(DemoSignIn, BuiltInDemoValueUnlessTheEnvironmentSaysOtherwise)
{
    // Without the variable set, contact, user and password are all the same ten digits.
    const auto builtIn = project_constants::demoSignInFromEnvironment();
    EXPECT_EQ(builtIn.contact, u"9876543210"_s);
    EXPECT_EQ(builtIn.user, u"9876543210"_s);
    EXPECT_EQ(builtIn.password, u"9876543210"_s);
    // The variable is removed right after the read and before any check, so a failing check cannot
    // leave it set for later tests. The user keeps its built-in value.
    qputenv("VARNELL_DEMO_PASSWORD", "other-pass");
    const auto changed = project_constants::demoSignInFromEnvironment();
    qunsetenv("VARNELL_DEMO_PASSWORD");
    EXPECT_EQ(changed.user, u"9876543210"_s);
    EXPECT_EQ(changed.password, u"other-pass"_s);
}

// The sign-in screen against scripted replies.
class SignInScreen : public entry_test::EntryApp {
protected:
    void SetUp() override
    {
        // openLogin may give null, and the assertion here stops the test before any check touches
        // the view.
        start(server.port());
        view = openLogin();
        ASSERT_NE(view, nullptr);
    }
    // Each field is cleared before typing, so one loop case does not add to the text of the case
    // before it.
    void fill(const QString &contact, const QString &user, const QString &password)
    {
        view->phoneField()->numberField()->lineEdit()->clear();
        QTest::keyClicks(view->phoneField()->numberField()->lineEdit(), contact);
        view->userField()->lineEdit()->clear();
        QTest::keyClicks(view->userField()->lineEdit(), user);
        view->passwordField()->lineEdit()->clear();
        QTest::keyClicks(view->passwordField()->lineEdit(), password);
    }
    // The click goes to the inner button of the RmButton named "signIn", not to the RmButton
    // itself.
    void pressSignIn() { QTest::mouseClick(view->findChild<RmButton *>(u"signIn"_s)->button(), Qt::LeftButton); }
    // Matched by substring rather than by the full API path, so any prefix before "entry/signIn"
    // still counts.
    std::size_t signInRequests() const
    {
        std::size_t count = 0;
        for (const auto &request : server.requests())
            count += request.path.find("entry/signIn") != std::string::npos ? 1 : 0;
        return count;
    }

    LoopbackServer server;
    LoginView *view = nullptr;
};

TEST_F(SignInScreen, FieldMessagesFollowWhatIsTyped)
{
    struct Case {
        const char *label;
        QString region;
        QString contact, user, password;
        QString contactError, userError, passwordError;
    };
    // Letters typed into the user field are not taken, so "ab12c3456" ends up as the six digits
    // "123456" and shows no error. Five digits fail on length. Empty fields give a different
    // message for each of the three fields.
    const Case cases[] = {
        {"all valid", u"IN"_s, u"9876543210"_s, u"123456"_s, u"pw"_s, {}, {}, {}},
        {"user contact of 5 digits",
         u"IN"_s,
         u"9876543210"_s,
         u"12345"_s,
         u"pw"_s,
         {},
         u"Value must have a length greater than or equal to 6"_s,
         {}},
        {"letters are not taken", u"IN"_s, u"9876543210"_s, u"ab12c3456"_s, u"pw"_s, {}, {}, {}},
        {"empty fields",
         u"IN"_s,
         {},
         {},
         {},
         u"This is Required"_s,
         u"Value must be numeric."_s,
         u"This field cannot be empty."_s},
        {"number of another country",
         u"US"_s,
         u"9876543210"_s,
         u"123456"_s,
         u"pw"_s,
         u"Invalid mobile phone number"_s,
         {},
         {}},
    };
    for (const Case &c : cases) {
        // The region is set before the digits are typed and checked, so "9876543210" is judged as
        // a US number in the last case.
        view->phoneField()->setRegion(c.region);
        fill(c.contact, c.user, c.password);
        // The phone field is validated on its own and then the whole form, and only after both are
        // the three error texts read.
        view->phoneField()->validate();
        view->validateForm();
        EXPECT_EQ(view->phoneField()->numberField()->errorText(), c.contactError) << c.label;
        EXPECT_EQ(view->userField()->errorText(), c.userError) << c.label;
        EXPECT_EQ(view->passwordField()->errorText(), c.passwordError) << c.label;
    }
    // After validation the user field still holds the last case's six digits.
    EXPECT_EQ(view->userField()->text(), u"123456"_s);
}

TEST_F(SignInScreen, AnInvalidFormOrMasterContactSendsNothing)
{
    // A five-digit user fails the form check and the button never leaves Idle.
    fill(u"9876543210"_s, u"12345"_s, u"pw"_s);
    pressSignIn();
    EXPECT_EQ(global()->buttonState(), ButtonState::Idle);

    // The form now passes, but the master contact is not a valid US mobile: a toast appears, the
    // button shows Fail, and 2000 ms on the fake clock bring it back to Idle.
    view->phoneField()->setRegion(u"US"_s);
    fill(u"9876543210"_s, u"123456"_s, u"pw"_s);
    pressSignIn();
    EXPECT_TRUE(toastTexts().contains(u"Invalid Master Contact"_s));
    EXPECT_EQ(global()->buttonState(), ButtonState::Fail);
    fakes.clock.advance(2000);
    EXPECT_EQ(global()->buttonState(), ButtonState::Idle);
    // The short wait lets any queued request reach the server before the count, so zero means
    // nothing was sent.
    QTest::qWait(50);
    EXPECT_EQ(signInRequests(), 0u);
}

TEST_F(SignInScreen, WarningsOnlyForSignUpAndPasswordRecovery)
{
    QTest::mouseClick(view->findChild<QPushButton *>(u"forgotPassword"_s), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QPushButton *>(u"registerBusiness"_s), Qt::LeftButton);
    // The toasts come in click order, and neither button sends a request or leaves the "/login"
    // route.
    EXPECT_EQ(toastTexts(), (QStringList{u"Forgot Password is Supported on Mobile Apps only"_s,
                                         u"SignUp is Supported on Mobile Apps only"_s}));
    QTest::qWait(50);
    EXPECT_EQ(signInRequests(), 0u);
    EXPECT_EQ(routes(), QStringList{u"/login"_s});
}

TEST_F(SignInScreen, SuccessStoresTheTokenClearsTheStackAndShowsTheDashboard)
{
    server.script("entry/signIn", LoopbackServer::Reply::with(200, R"({"message":"Welcome","data":")" +
                                                                       validToken.toStdString() + "\"}"));
    // Pages below the sign-in go as well.
    root->navigator()->clearAndPush(AppPages::walkthrough(), AppPages::factory(AppPages::walkthrough()));
    // The stack now holds the walkthrough and then a fresh login page, so the later canGoBack
    // check shows that both were cleared.
    root->navigator()->push(AppPages::login(), AppPages::factory(AppPages::login()));
    QCoreApplication::processEvents();
    // The view from SetUp is no longer on top, so the test works with the newly pushed page.
    view = qobject_cast<LoginView *>(root->navigator()->currentPage());
    ASSERT_NE(view, nullptr);
    fill(u"9876543210"_s, u"123456"_s, u"secret"_s);
    pressSignIn();

    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 5000));
    EXPECT_FALSE(root->navigator()->canGoBack());
    EXPECT_EQ(storedToken(), validToken);
    EXPECT_EQ(global()->buttonState(), ButtonState::Success);
    // The version check of the start-up went first; then the sign-in, then the reload of the global state, which
    // asks for the staff member with the new token.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() >= 3; }, 5000));
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].path, "/varnell/_api/common/getSoftwareVersion");
    EXPECT_EQ(requests[1].path, "/varnell/_api/entry/signIn");
    // Sign-in goes out without an authorization header; only the following getOne carries "Bearer"
    // with the token just received.
    EXPECT_FALSE(requests[1].hasHeader("authorization"));
    EXPECT_EQ(requests[1].body, R"({"deviceInfo":{"deviceId":4,"deviceName":"test-host","deviceOsVersion":4,)"
                                R"("devicePlatform":"Windows"},"loginType":"Admin","countryCode":"91",)"
                                R"("regContact":"9876543210","loginUserName":"123456","loginPassword":"secret"})");
    EXPECT_EQ(requests[2].path, "/varnell/_api/common/getOne");
    EXPECT_EQ(requests[2].header("authorization"), "Bearer " + validToken.toStdString());
}

// Given a successful sign-in under a master contact, when the sign-in page opens again (after a sign-out), then it
// starts with that country and contact; a failed sign-in leaves what was remembered as it was.
TEST_F(SignInScreen, TheMasterContactOfTheLastSignInIsRemembered)
{
    server.script("entry/signIn", LoopbackServer::Reply::with(200, R"({"message":"Welcome","data":")" +
                                                                       validToken.toStdString() + "\"}"));
    // The contact of the successful sign-in is the one expected when the page opens again.
    fill(u"9876500001"_s, u"123456"_s, u"secret"_s);
    pressSignIn();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 5000));

    // Opening the login page again stands in for its return after a sign-out.
    view = openLogin();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->phoneField()->numberField()->lineEdit()->text(), u"9876500001");

    server.script("entry/signIn", LoopbackServer::Reply::with(401, R"({"message":"Invalid Credentials"})"));
    fill(u"9876500002"_s, u"123456"_s, u"wrong"_s);
    pressSignIn();
    // Waiting for the second request and then 50 ms more lets the 401 reply be handled before the
    // page is reopened.
    ASSERT_TRUE(QTest::qWaitFor([this] { return signInRequests() == 2; }, 5000));
    QTest::qWait(50);
    view = openLogin();
    ASSERT_NE(view, nullptr);
    // The failed attempt with "9876500002" changed nothing: the contact of the last success is
    // still the one shown.
    EXPECT_EQ(view->phoneField()->numberField()->lineEdit()->text(), u"9876500001");
}

TEST_F(SignInScreen, AReplyWithoutAUsableTokenIsAFailureAndStoresNothing)
{
    struct Case {
        const char *label;
        std::string body;
        QString toast;
    };
    // With empty text the server's own message becomes the toast; null, an object or a string that
    // is not a token give the fixed noTokenInReply text.
    const Case cases[] = {
        {"empty text", R"({"message":"Login Successful","data":""})", u"Login Successful"_s},
        {"null", R"({"message":"","data":null})", QString::fromUtf16(LoginController::noTokenInReply)},
        {"object", R"({"data":{"token":"x"}})", QString::fromUtf16(LoginController::noTokenInReply)},
        {"not a token", R"({"message":"","data":"abc"})", QString::fromUtf16(LoginController::noTokenInReply)},
    };
    for (const Case &c : cases) {
        server.script("entry/signIn", LoopbackServer::Reply::with(200, c.body));
        fill(u"9876543210"_s, u"123456"_s, u"secret"_s);
        pressSignIn();
        ASSERT_TRUE(QTest::qWaitFor([this] { return global()->buttonState() == ButtonState::Fail; }, 5000)) << c.label;
        EXPECT_TRUE(toastTexts().contains(c.toast)) << c.label;
        EXPECT_FALSE(storedToken().has_value()) << c.label;
        EXPECT_EQ(routes(), QStringList{u"/login"_s}) << c.label;
        // Each case ends back at Idle, so the next press in the loop is accepted.
        fakes.clock.advance(2000);
        EXPECT_EQ(global()->buttonState(), ButtonState::Idle) << c.label;
    }
}

// One sign-in at a time: while a request is on its way a double click on "Let's Try Demo!" sends nothing more, and
// the return to idle of an earlier failure does not make "Sign In" pressable in the middle of it.
TEST_F(SignInScreen, OneSignInAtATime)
{
    // The first failure starts the 2 s count back to Idle that later falls due while another
    // request is running.
    server.script("entry/signIn", LoopbackServer::Reply::with(401, R"({"message":"Wrong Password"})"));
    fill(u"9876543210"_s, u"123456"_s, u"wrong"_s);
    pressSignIn();
    ASSERT_TRUE(QTest::qWaitFor([this] { return global()->buttonState() == ButtonState::Fail; }, 5000));
    ASSERT_EQ(signInRequests(), 1u);

    // Within the 2 s of "Failed", the demo starts a sign-in that the server holds back; the second click of the
    // double click comes while it is on its way.
    server.script("entry/signIn", LoopbackServer::Reply::with(401, R"({"message":"Wrong Password"})").heldBack());
    auto *demo = view->findChild<QPushButton *>(u"tryDemo"_s);
    ASSERT_NE(demo, nullptr);
    QTest::mouseClick(demo, Qt::LeftButton);
    QTest::mouseClick(demo, Qt::LeftButton);
    // One held request after two clicks shows that the second click sent nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }, 5000));
    EXPECT_EQ(global()->buttonState(), ButtonState::Loading);

    fakes.clock.advance(2000); // the first failure's return to idle falls due
    // The earlier failure's timer does not turn a running request back to Idle.
    EXPECT_EQ(global()->buttonState(), ButtonState::Loading);
    pressSignIn();
    QTest::qWait(100);
    // The press during Loading added no request: the two are the first failure and the demo.
    EXPECT_EQ(signInRequests(), 2u);

    // Once released, the held 401 ends in Fail and then Idle, with still no third request.
    server.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return global()->buttonState() == ButtonState::Fail; }, 5000));
    fakes.clock.advance(2000);
    EXPECT_EQ(global()->buttonState(), ButtonState::Idle);
    EXPECT_EQ(signInRequests(), 2u);
}

// The sign-in over real HTTP against the local server with its demo tenant.
class SignInAgainstLocalServer : public entry_test::EntryApp {
protected:
    // One server with its demo tenant serves every test of the suite; it starts before the first
    // and is destroyed after the last.
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        start(server->port());
        view = openLogin();
        ASSERT_NE(view, nullptr);
    }

    static std::unique_ptr<localserver::testing::TestServer> server;
    LoginView *view = nullptr;
};

// Out-of-class definition of the static member shared by the suite.
std::unique_ptr<localserver::testing::TestServer> SignInAgainstLocalServer::server;

TEST_F(SignInAgainstLocalServer, LetsTryDemoSignsInWithoutTypingAndLoadsTheStaffMember)
{
    // No field is typed into; the demo button alone leads to the dashboard. Timeouts are 10 s
    // because the requests travel over real HTTP.
    QTest::mouseClick(view->findChild<QPushButton *>(u"tryDemo"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000));
    ASSERT_TRUE(storedToken().has_value());
    EXPECT_TRUE(common_utils::isLoggedIn(&root->context()));
    // The staff load ends after the route has changed, so it has its own wait.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return global()->staffLoadState() == GlobalController::LoadState::Loaded; }, 10000));
    EXPECT_TRUE(global()->staffInfo.has_value());
    // The dashboard itself, with the menu built for the signed-in staff member.
    EXPECT_NE(qobject_cast<DashboardView *>(root->navigator()->currentPage()), nullptr);
}

TEST_F(SignInAgainstLocalServer, WrongPasswordShowsTheServersRefusalAndSignsNobodyOut)
{
    // The demo's own contact and user with a wrong password, so only the password is refused.
    const auto &demo = project_constants::demoSignIn();
    QTest::keyClicks(view->phoneField()->numberField()->lineEdit(), demo.contact);
    QTest::keyClicks(view->userField()->lineEdit(), demo.user);
    QTest::keyClicks(view->passwordField()->lineEdit(), u"wrong-password"_s);
    QTest::mouseClick(view->findChild<RmButton *>(u"signIn"_s)->button(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([this] { return global()->buttonState() == ButtonState::Fail; }, 10000));
    EXPECT_EQ(toastTexts(), QStringList{u"Invalid Login!"_s});
    EXPECT_FALSE(storedToken().has_value());
    // Past the 2 s of Fail the screen is checked again.
    fakes.clock.advance(2000);
    // No sign-out: the sign-in screen stays with what was typed, and no "Login Session Expired" follows.
    EXPECT_EQ(routes(), QStringList{u"/login"_s});
    EXPECT_EQ(view->userField()->text(), demo.user);
    EXPECT_FALSE(toastTexts().contains(u"Login Session Expired"_s));
    EXPECT_EQ(global()->buttonState(), ButtonState::Idle);
}

} // namespace

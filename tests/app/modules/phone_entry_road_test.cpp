// The roads of a new business and of a forgotten password, end to end against the local server, whose log stands in
// for the phone that receives the codes.
#include <QPushButton>

#include <gtest/gtest.h>

#include <mutex>
#include <regex>

#include "lockedFiles/common_widgets.h"
#include "modules/forget/views/forget_views.h"
#include "modules/signUp/views/sign_up_views.h"
#include "testlib/entry_fixture.h"
#include "testlib/qt_printers.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/code_entry_field.h"
#include "toolkit/widgets/phone_field.h"

using namespace Qt::StringLiterals;

namespace {

class PhoneEntryRoads : public entry_test::EntryApp {
protected:
    void SetUp() override
    {
        // The variable is set before start() so the app already sees it when it launches, and
        // TearDown removes it so later tests in the same process do not inherit the phone entry
        // pages.
        qputenv("VARNELL_PHONE_ENTRY_PAGES", "1");
        // The demo server gets a config hook that replaces its log sink: each line it logs lands
        // in `log`, which plays the phone that receives codes and passwords.
        server = std::make_unique<localserver::testing::TestServer>(
            /*demo=*/true, std::function<std::int64_t()>{}, [this](localserver::ServerConfig &config) {
                config.log = [this](const std::string &line) {
                    // This lock pairs with the one in received(), which reads the log while the
                    // server may still be appending to it.
                    std::lock_guard lock(mutex);
                    log.push_back(line);
                };
            });
        // The app is pointed at this server's port, so its requests reach the server whose log is
        // captured above.
        start(server->port());
        fakes.clock.advance(3000); // past the splash
    }
    void TearDown() override { qunsetenv("VARNELL_PHONE_ENTRY_PAGES"); }

    // The last text the phone got that matches `pattern`, waiting for it a while.
    QString received(const char *pattern)
    {
        // The search runs from the newest log line back, so a code sent later wins over an earlier
        // one. The result is capture group 1, so each pattern needs one group. After 5000 ms with
        // no match the result is an empty string, which callers check themselves.
        const std::regex expression(pattern);
        QString found;
        [[maybe_unused]] const bool arrived = QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                for (auto it = log.rbegin(); it != log.rend(); ++it) {
                    std::smatch match;
                    if (std::regex_search(*it, match, expression)) {
                        // A pattern without a capture group would give an empty string here rather
                        // than the whole match.
                        found = QString::fromStdString(match[1]);
                        return true;
                    }
                }
                return false;
            },
            5000);
        return found;
    }
    // A line such as "... code is 482913" yields "482913"; fewer than six digits after "code is "
    // does not match.
    QString receivedCode() { return received("code is ([0-9]{6})"); }

    bool waitForRoute(const QString &route)
    {
        // The emptiness check comes first because constLast() on an empty list has no element to
        // return.
        return QTest::qWaitFor([&] { return !routes().isEmpty() && routes().constLast() == route; }, 10000);
    }
    void press(QWidget *page, const QString &button)
    {
        // The name is the object name of an RmButton on the page, and the click goes to the inner
        // button that RmButton wraps.
        QTest::mouseClick(page->findChild<RmButton *>(button)->button(), Qt::LeftButton);
    }
    void type(toolkit::FormField *field, const QString &text)
    {
        // Clearing first makes typing replace the field's text instead of appending to it.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }
    template <class View>
    View *page() const
    {
        // qobject_cast gives null when the current page is not a View, which callers assert
        // against.
        return qobject_cast<View *>(root->navigator()->currentPage());
    }
    void signIn(const QString &contact, const QString &user, const QString &password)
    {
        LoginView *login = page<LoginView>();
        // A failed ASSERT here returns only from this helper, not from the calling test; the
        // test's next wait then fails on its own.
        ASSERT_NE(login, nullptr);
        type(login->phoneField()->numberField(), contact);
        type(login->userField(), user);
        type(login->passwordField(), password);
        press(login, u"signIn"_s);
    }

    std::mutex mutex;
    std::vector<std::string> log;
    std::unique_ptr<localserver::testing::TestServer> server;
};

TEST_F(PhoneEntryRoads, ANewBusinessSignsUpWithTheCodeFromItsPhoneAndSignsIn)
{
    LoginView *login = openLogin();
    ASSERT_NE(login, nullptr);
    // The register link is a plain QPushButton rather than an RmButton, so press() cannot be used
    // for it.
    QTest::mouseClick(login->findChild<QPushButton *>(u"registerBusiness"_s), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(u"/sign-up-init"_s));

    auto *start = page<SignUpInitView>();
    type(start->phoneField()->numberField(), u"9811122233"_s);
    press(start, u"sendOtp"_s);
    // On failure the toasts are joined into the message, so the server's complaint shows in the
    // test output.
    ASSERT_TRUE(waitForRoute(u"/sign-up-otp"_s)) << toastTexts().join(u" | "_s).toStdString();
    auto *code = page<CodeCheckView>();
    // No button is pressed after typing the code, so typing the six digits alone must move the
    // page on to the form.
    QTest::keyClicks(code->codeField(), receivedCode());
    ASSERT_TRUE(waitForRoute(u"/sign-up-form"_s)) << toastTexts().join(u" | "_s).toStdString();

    auto *form = page<SignUpFormView>();
    // Each form field is looked up by its key and cast to FormField so that type() can clear it
    // and type into it.
    const auto field = [form](const char16_t *key) {
        return qobject_cast<toolkit::FormField *>(form->form()->field(QString::fromUtf16(key)));
    };
    type(field(u"businessName"), u"Sharma Mobiles"_s);
    type(field(u"businessEmail"), u"sharma@shop.example"_s);
    type(field(u"businessAddress"), u"Mg Road, Pune"_s);
    // The state is picked through choose() rather than typed, as a choice from the form's list.
    form->form()->choose(u"businessState"_s, u"Maharashtra"_s);
    press(form, u"signUpButton"_s);
    // Comparing the whole route list, not just its end, also checks that the sign-up pages were
    // removed from the stack.
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/login"_s}; }, 10000))
        << toastTexts().join(u" | "_s).toStdString();
    EXPECT_TRUE(
        toastTexts().contains(u"Business Registered Successfully! Your sign-in details were sent to +91 9811122233"_s));

    // The password comes from the SMS the server logs to the full international number: the ten
    // letters or digits after "and password".
    const QString password = received("sms to \\+919811122233: .*and password ([A-Za-z0-9]{10})");
    ASSERT_FALSE(password.isEmpty());
    // The new business signs in with its phone number as both the contact and the user name.
    signIn(u"9811122233"_s, u"9811122233"_s, password);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000))
        << toastTexts().join(u" | "_s).toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return global()->staffLoadState() == GlobalController::LoadState::Loaded; }, 10000));
    EXPECT_EQ(global()->staffInfo->staffContact, u"9811122233"_s);
}

TEST_F(PhoneEntryRoads, AForgottenPasswordIsReplacedAndOnlyTheNewOneSignsIn)
{
    LoginView *login = openLogin();
    ASSERT_NE(login, nullptr);
    QTest::mouseClick(login->findChild<QPushButton *>(u"forgotPassword"_s), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(u"/forget-init"_s));

    auto *start = page<ForgetInitView>();
    type(start->phoneField()->numberField(), u"9876543210"_s);
    // Here the user differs from the contact number, so the reset is for one user of that
    // business.
    type(start->userField(), u"9123456780"_s);
    press(start, u"sendOtp"_s);
    ASSERT_TRUE(waitForRoute(u"/forget-otp"_s)) << toastTexts().join(u" | "_s).toStdString();
    QTest::keyClicks(page<CodeCheckView>()->codeField(), receivedCode());
    ASSERT_TRUE(waitForRoute(u"/forget-form"_s)) << toastTexts().join(u" | "_s).toStdString();

    auto *form = page<ForgetFormView>();
    type(form->newPasswordField(), u"owner-new-1"_s);
    type(form->confirmPasswordField(), u"owner-new-1"_s);
    press(form, u"setNewPassword"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/login"_s}; }, 10000))
        << toastTexts().join(u" | "_s).toStdString();
    EXPECT_TRUE(toastTexts().contains(u"Password Changed Successfully"_s));

    // The password from before the reset must now be refused: the button state turns to Fail, the
    // last toast says so, and the app stays on the login page.
    signIn(u"9876543210"_s, u"9123456780"_s, u"owner@demo1"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return global()->buttonState() == ButtonState::Fail; }, 10000));
    EXPECT_EQ(toastTexts().constLast(), u"Invalid Login!"_s);
    EXPECT_EQ(routes(), QStringList{u"/login"_s});
    fakes.clock.advance(2000);

    signIn(u"9876543210"_s, u"9123456780"_s, u"owner-new-1"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 10000))
        << toastTexts().join(u" | "_s).toStdString();
}

} // namespace

// The sign-up and password-recovery pages against scripted server replies and a scripted verification service.
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/common_widgets.h"
#include "modules/forget/views/forget_views.h"
#include "modules/signUp/views/sign_up_views.h"
#include "testlib/entry_fixture.h"
#include "testlib/loopback_server.h"
#include "testlib/qt_printers.h"
#include "toolkit/phone_verification.h"
#include "toolkit/widgets/code_entry_field.h"
#include "toolkit/widgets/phone_field.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;

namespace {

using toolkit::VerificationOutcome;

// ---- request bodies

TEST(SignUpBody, OtpIdFromStorageGoesFirstAndNoPageArgumentReplacesIt)
{
    // Form values in field order: business name, email, address, state, country, and an empty
    // referral code.
    const SignUpFormValues values{
        u"Sharma Mobiles"_s, u"sharma@shop.example"_s, u"Mg Road"_s, u"Goa"_s, u"India"_s, u""_s};
    // The page arguments. The contact and proof are appended to the body, this "otpId" is ignored,
    // and businessName overwrites the form's value.
    const QVariantMap arguments{{u"countryCode"_s, u"91"_s},
                                {u"regContact"_s, u"9876543210"_s},
                                {u"verificationProof"_s, u"proof"_s},
                                {u"otpId"_s, u"forged"_s},
                                {u"businessName"_s, u"From The Page"_s}};
    // The first argument, the id kept in storage, leads the body. businessName keeps its form
    // position but takes the argument's text.
    EXPECT_EQ(SignUpFormController::signUpBody(u"req-1"_s, values, arguments).dump(),
              R"({"otpId":"req-1","businessName":"From The Page","businessEmail":"sharma@shop.example",)"
              R"("businessAddress":"Mg Road","businessState":"Goa","businessCountry":"India","referralCode":"",)"
              R"("countryCode":"91","regContact":"9876543210","verificationProof":"proof"})");
}

TEST(ForgetBodies, KeysInTheServersOrderWithThePageArguments)
{
    // skipMiddleWare comes first, then the country code, the master contact and the staff contact,
    // in that order.
    EXPECT_EQ(ForgetInitController::createForgotOtpBody(u"91"_s, u"9876543210"_s, u"9123456780"_s).dump(),
              R"({"skipMiddleWare":true,"countryCode":"91","regContact":"9876543210","staffContact":"9123456780"})");
    const QVariantMap arguments{{u"countryCode"_s, u"91"_s}, {u"verificationProof"_s, u"proof"_s}};
    // Both password fields come first, then each page argument in QVariantMap's key order. No
    // contact is added that the arguments do not hold.
    EXPECT_EQ(ForgetFormController::saveForgotPasswordBody(u"fresh-pass"_s, u"fresh-pass"_s, arguments).dump(),
              R"({"resetPasswordNew":"fresh-pass","resetPasswordConfirm":"fresh-pass","countryCode":"91",)"
              R"("verificationProof":"proof"})");
    // The code page passes its arguments on without verificationId and adds the proof under
    // verificationProof.
    EXPECT_EQ(
        CodeCheckController::nextArguments({{u"verificationId"_s, u"v1"_s}, {u"countryCode"_s, u"91"_s}}, u"proof"_s),
        (QVariantMap{{u"countryCode"_s, u"91"_s}, {u"verificationProof"_s, u"proof"_s}}));
}

TEST(SignUpInit, TheRequestIdOfTheReply)
{
    // A string id is taken as is, and a numeric id is turned into text. An id of only blanks, a
    // missing id, a data value that is not an object, or no data at all each give an empty id.
    const std::pair<const char *, QString> cases[] = {
        {R"({"data":{"_id":"req-1"}})", u"req-1"_s},
        {R"({"data":{"_id":42}})", u"42"_s},
        {R"({"data":{"_id":" "}})", {}},
        {R"({"data":{}})", {}},
        {R"({"data":"req-1"})", {}},
        {R"({"message":"ok"})", {}},
    };
    for (const auto &[reply, id] : cases)
        EXPECT_EQ(SignUpInitController::requestIdFromReply(nlohmann::ordered_json::parse(reply)), id) << reply;
}

// ---- the pages

class PhoneEntryPages : public entry_test::EntryApp {
protected:
    void SetUp() override
    {
        // start() runs the app against this fixture's loopback server port.
        start(server.port());
        // The virtual clock drives the app's timers, so the splash delay passes without real
        // waiting.
        fakes.clock.advance(3000); // past the splash
        // Pages reach the scripted verification service through the shared context, so every send
        // and confirmation waits for the test's answer.
        root->context().phoneVerification = &verifier;
        // Login is left as the only page, so every route list in the tests starts with "/login".
        root->navigator()->clearAndPush(AppPages::login(), AppPages::factory(AppPages::login()));
        QCoreApplication::processEvents();
        // A stored token that no entry call may carry.
        ASSERT_TRUE(common_utils::setMyStorage(&root->context(), u"token"_s,
                                               entry_test::makeToken(R"({"_id":"s1","newDbName":"demo"})")));
    }

    template <class View>
    View *open(const char16_t *route, const QVariantMap &arguments = {})
    {
        // Pushes the route with the page factory and arguments, then runs pending events so the
        // page can react, including leaving at once. Returns the current page cast to View, or
        // null if another kind of page is on top.
        const QString name = QString::fromUtf16(route);
        root->navigator()->push(name, AppPages::factory(name), arguments);
        QCoreApplication::processEvents();
        return qobject_cast<View *>(root->navigator()->currentPage());
    }
    void press(QWidget *page, const QString &button)
    {
        // The RmButton is found by object name, and the click goes to the inner button it wraps,
        // as a user's would. The ASSERT ends only this helper, not the calling test.
        auto *rm = page->findChild<RmButton *>(button);
        ASSERT_NE(rm, nullptr) << button.toStdString();
        QTest::mouseClick(rm->button(), Qt::LeftButton);
    }
    std::vector<LoopbackServer::Request> requestsTo(const std::string &path) const
    {
        // Keeps only requests whose path is exactly "/varnell/_api/" plus the given path, in
        // arrival order.
        std::vector<LoopbackServer::Request> found;
        for (const auto &request : server.requests()) {
            if (request.path == "/varnell/_api/" + path)
                found.push_back(request);
        }
        return found;
    }
    // The button state lives in one global shared by all pages, which is why a page change can
    // carry it over or must clear it.
    ButtonState button() const { return global()->buttonState(); }
    // A failed step shows "fail", then is usable again 2 s later (virtual time).
    void expectFailThenIdle(const char *label)
    {
        EXPECT_EQ(button(), ButtonState::Fail) << label;
        // Still "fail" at 1999 ms and idle one millisecond later, so the change happens exactly at
        // 2000.
        fakes.clock.advance(1999);
        EXPECT_EQ(button(), ButtonState::Fail) << label;
        fakes.clock.advance(1);
        EXPECT_EQ(button(), ButtonState::Idle) << label;
    }
    void type(toolkit::FormField *field, const QString &text)
    {
        // Cleared first so each case starts empty. keyClicks go through the line edit's events, so
        // input handlers and validators run as with real typing.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Records every request and answers from scripts. An unscripted path never appears in a test
    // that expects a success.
    LoopbackServer server;
    // Holds sends and confirmations pending until the test answers them, and records their
    // targets.
    toolkit::FakePhoneVerification verifier;
};

TEST_F(PhoneEntryPages, ANumberThatIsNoMobileOfItsCountryNeverReachesTheServer)
{
    SignUpInitView *view = open<SignUpInitView>(sign_up::initRoute);
    ASSERT_NE(view, nullptr);
    struct Case {
        QString region, number;
    };
    // Cases: too short, too long, an Indian number starting with 1, a ten-digit number checked as
    // a US number, and an empty number.
    const Case cases[] = {{u"IN"_s, u"98765"_s},
                          {u"IN"_s, u"98765432101"_s},
                          {u"IN"_s, u"1123456789"_s},
                          {u"US"_s, u"9876543210"_s},
                          {u"IN"_s, {}}};
    for (const Case &c : cases) {
        // The region is set before typing, so the number is judged as a mobile of that country.
        view->phoneField()->setRegion(c.region);
        type(view->phoneField()->numberField(), c.number);
        press(view, u"sendOtp"_s);
        EXPECT_EQ(toastTexts().constLast(), u"Invalid Contact"_s) << c.number.toStdString();
        // Each refusal sets the fail state, which must run out before the next press is taken.
        expectFailThenIdle(qPrintable(c.number));
    }
    // A short real wait lets any asynchronously sent request reach the server before the check.
    QTest::qWait(50);
    EXPECT_TRUE(requestsTo("entry/createOtp").empty());
    EXPECT_TRUE(verifier.sentTo.isEmpty());
}

TEST_F(PhoneEntryPages, SendOtpOpensTheRequestKeepsItsIdAndOpensTheCodePageReady)
{
    // Scripted before the page opens, so the first request gets this reply.
    server.script("entry/createOtp", LoopbackServer::Reply::with(200, R"({"message":"ok","data":{"_id":"req-1"}})"));
    SignUpInitView *view = open<SignUpInitView>(sign_up::initRoute);
    ASSERT_NE(view, nullptr);
    type(view->phoneField()->numberField(), u"9876543210"_s);
    press(view, u"sendOtp"_s);
    // Loading starts at the press, before any answer has come back.
    EXPECT_EQ(button(), ButtonState::Loading);
    // The verification send starts only after the server's reply, so waiting for it also waits for
    // the request and the stored id.
    ASSERT_TRUE(QTest::qWaitFor([this] { return verifier.pendingSends() == 1; }, 5000));

    const auto sent = requestsTo("entry/createOtp");
    ASSERT_EQ(sent.size(), 1u);
    // Only the country code and the number are sent, and the token stored in SetUp is not
    // attached.
    EXPECT_EQ(sent[0].body, R"({"countryCode":"91","regContact":"9876543210"})");
    EXPECT_FALSE(sent[0].hasHeader("authorization"));
    // The reply's _id is kept in storage under otpId, where the sign-up body later reads it.
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"otpId"_s), u"req-1"_s);
    // The number goes to verification in international form: "+", the country code, then the
    // number.
    EXPECT_EQ(verifier.sentTo, QList<QString>{u"+919876543210"_s});
    // Still loading, because the page is now waiting for the verification answer.
    EXPECT_EQ(button(), ButtonState::Loading);

    // On success the code page is pushed with the verification id and the contact.
    verifier.answerSend(VerificationOutcome::success(u"vid-1"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(routes(), (QStringList{u"/login"_s, u"/sign-up-init"_s, u"/sign-up-otp"_s}));
    EXPECT_EQ(root->navigator()->currentArguments(),
              (QVariantMap{
                  {u"verificationId"_s, u"vid-1"_s}, {u"countryCode"_s, u"91"_s}, {u"regContact"_s, u"9876543210"_s}}));
    // The code page's button takes presses at once: nothing of the start page's "Loading" is left.
    EXPECT_EQ(button(), ButtonState::Idle);
}

TEST_F(PhoneEntryPages, ARefusalOnTheWayKeepsTheStartPage)
{
    SignUpInitView *view = open<SignUpInitView>(sign_up::initRoute);
    ASSERT_NE(view, nullptr);
    type(view->phoneField()->numberField(), u"9876543210"_s);

    // The server refuses: its message (shown by the REST client), and the verification service is not asked.
    server.script("entry/createOtp",
                  LoopbackServer::Reply::with(409, R"({"message":"This contact is already registered"})"));
    press(view, u"sendOtp"_s);
    // The server reply arrives asynchronously, so the test waits for the fail state.
    ASSERT_TRUE(QTest::qWaitFor([this] { return button() == ButtonState::Fail; }, 5000));
    EXPECT_EQ(toastTexts().constLast(), u"This contact is already registered"_s);
    // After a server refusal the verification service is never asked.
    EXPECT_TRUE(verifier.sentTo.isEmpty());
    expectFailThenIdle("server refusal");

    // The verification service refuses: its text.
    server.script("entry/createOtp", LoopbackServer::Reply::with(200, R"({"data":{"_id":"req-2"}})"));
    press(view, u"sendOtp"_s);
    // This time the server accepts, so the verification send goes out and waits for its answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return verifier.pendingSends() == 1; }, 5000));
    verifier.answerSend(VerificationOutcome::failure(u"Too many codes for this number"_s));
    // The service's failure text is shown as given.
    EXPECT_EQ(toastTexts().constLast(), u"Too many codes for this number"_s);
    expectFailThenIdle("verification refusal");
    // Neither refusal pushed a page.
    EXPECT_EQ(routes(), (QStringList{u"/login"_s, u"/sign-up-init"_s}));
}

TEST_F(PhoneEntryPages, FiveDigitsSendNothingTheSixthSubmitsAtOnce)
{
    // The arguments as the start page passes them.
    const QVariantMap arguments{
        {u"verificationId"_s, u"vid-1"_s}, {u"countryCode"_s, u"91"_s}, {u"regContact"_s, u"9876543210"_s}};
    // The sign-up and reset code pages share CodeCheckView and behave alike. Only the next route
    // differs.
    for (const char16_t *route : {sign_up::otpRoute, forget::otpRoute}) {
        auto *view = open<CodeCheckView>(route, arguments);
        ASSERT_NE(view, nullptr);
        QTest::keyClicks(view->codeField(), u"12345"_s);
        // Continue with an incomplete code sends nothing and leaves the button idle, not in the
        // fail state.
        press(view, u"continueButton"_s);
        EXPECT_TRUE(verifier.confirmations.isEmpty());
        EXPECT_EQ(button(), ButtonState::Idle);

        // The sixth digit submits on its own, without a press.
        QTest::keyClicks(view->codeField(), u"6"_s);
        ASSERT_EQ(verifier.confirmations.size(), 1);
        // The confirmation pairs the verification id from the arguments with the full six-digit
        // code.
        EXPECT_EQ(verifier.confirmations.constFirst(), qMakePair(u"vid-1"_s, u"123456"_s));
        EXPECT_EQ(button(), ButtonState::Loading);
        // "CONTINUE" while the check runs sends nothing more.
        press(view, u"continueButton"_s);
        EXPECT_EQ(verifier.pendingConfirmations(), 1);

        verifier.answerConfirm(VerificationOutcome::failure(u"Wrong code; 4 tries left"_s));
        EXPECT_EQ(toastTexts().constLast(), u"Wrong code; 4 tries left"_s);
        expectFailThenIdle("wrong code");
        // Once the fail state ends, CONTINUE resends the code still in the field as one new
        // pending confirmation.
        press(view, u"continueButton"_s);
        ASSERT_EQ(verifier.pendingConfirmations(), 1);
        verifier.answerConfirm(VerificationOutcome::success(u"proof-1"_s));
        QCoreApplication::processEvents();
        const QString next = route == sign_up::otpRoute ? u"/sign-up-form"_s : u"/forget-form"_s;
        EXPECT_EQ(routes().constLast(), next);
        // The next page gets the contact and the proof, but no verificationId.
        EXPECT_EQ(root->navigator()->currentArguments(), (QVariantMap{{u"countryCode"_s, u"91"_s},
                                                                      {u"regContact"_s, u"9876543210"_s},
                                                                      {u"verificationProof"_s, u"proof-1"_s}}));
        EXPECT_EQ(button(), ButtonState::Idle);
        // Recorded confirmations and the page stack are reset, so the second route starts as the
        // first did.
        verifier.confirmations.clear();
        root->navigator()->clearAndPush(AppPages::login(), AppPages::factory(AppPages::login()));
        QCoreApplication::processEvents();
    }
}

TEST_F(PhoneEntryPages, PagesThatNeedArgumentsGoBackWithoutThem)
{
    // Each page that needs arguments is opened with none and must leave at once.
    for (const char16_t *route : {sign_up::otpRoute, sign_up::formRoute, forget::otpRoute, forget::formRoute}) {
        open<QWidget>(route);
        QCoreApplication::processEvents();
        // Only login remains, so the page removed itself.
        EXPECT_EQ(routes(), QStringList{u"/login"_s}) << QString::fromUtf16(route).toStdString();
    }
}

TEST_F(PhoneEntryPages, AnAnswerForAPageThatWasLeftIsDropped)
{
    // The start page sits under the code page, so going back lands on it.
    open<SignUpInitView>(sign_up::initRoute);
    // Only verificationId is given, which is enough to start a confirmation.
    auto *view = open<CodeCheckView>(sign_up::otpRoute, {{u"verificationId"_s, u"vid-1"_s}});
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->codeField(), u"123456"_s);
    ASSERT_EQ(verifier.pendingConfirmations(), 1);
    // The page is left while its confirmation is still pending.
    root->navigator()->back();
    QCoreApplication::processEvents();
    // The late success must neither navigate nor touch the shared button state.
    verifier.answerConfirm(VerificationOutcome::success(u"proof-1"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(routes(), (QStringList{u"/login"_s, u"/sign-up-init"_s}));
    EXPECT_EQ(button(), ButtonState::Idle);
}

TEST_F(PhoneEntryPages, TheBusinessFormOffersTheStateListForIndiaOnly)
{
    struct Case {
        QString countryCode;
        bool list;
        QString stateLabel, country;
    };
    // Country code 91 gives a searchable list labelled "State" with the country filled in. Code 44
    // gives a plain field labelled "Business State" and an empty country.
    const Case cases[] = {{u"91"_s, true, u"State"_s, u"India"_s}, {u"44"_s, false, u"Business State"_s, {}}};
    for (const Case &c : cases) {
        auto *view = open<SignUpFormView>(sign_up::formRoute, {{u"countryCode"_s, c.countryCode}});
        ASSERT_NE(view, nullptr);
        auto *state = qobject_cast<toolkit::FormField *>(view->form()->field(u"businessState"_s));
        ASSERT_NE(state, nullptr);
        // Whether the field is a drop-down is decided by its type, which this cast checks.
        EXPECT_EQ(qobject_cast<toolkit::SearchableDropDownField *>(state) != nullptr, c.list);
        EXPECT_EQ(state->label(), c.stateLabel);
        EXPECT_EQ(view->form()->text(u"businessCountry"_s), c.country);
        // Going back removes the form, so the next case opens a freshly built one.
        root->navigator()->back();
        QCoreApplication::processEvents();
    }
}

TEST_F(PhoneEntryPages, TheBusinessFormChecksItsFieldsBeforeAnythingIsSent)
{
    // Code 44 makes the state a plain text field like the others.
    auto *view = open<SignUpFormView>(sign_up::formRoute, {{u"countryCode"_s, u"44"_s}});
    ASSERT_NE(view, nullptr);
    const auto field = [view](const char16_t *key) {
        return qobject_cast<toolkit::FormField *>(view->form()->field(QString::fromUtf16(key)));
    };
    // Pressing with every field empty marks each required field at once.
    press(view, u"signUpButton"_s);
    const QString required = u"This field cannot be empty."_s;
    for (const char16_t *key :
         {u"businessName", u"businessEmail", u"businessAddress", u"businessState", u"businessCountry"})
        EXPECT_EQ(field(key)->errorText(), required) << QString::fromUtf16(key).toStdString();
    // The referral code is optional and gets no error.
    EXPECT_EQ(field(u"referralCode")->errorText(), QString());
    type(field(u"businessEmail"), u"sharma@shop"_s);
    // An email without a dotted domain is refused while typing, without another press.
    EXPECT_EQ(field(u"businessEmail")->errorText(), u"This field requires a valid email address."_s);
    type(field(u"businessName"), u"sharma mobiles"_s);
    // The name is capitalised word by word as it is typed.
    EXPECT_EQ(field(u"businessName")->text(), u"Sharma Mobiles"_s);
    QTest::qWait(50);
    // No request was sent, and the button never left idle.
    EXPECT_TRUE(requestsTo("entry/signUp").empty());
    EXPECT_EQ(button(), ButtonState::Idle);
}

TEST_F(PhoneEntryPages, SignUpSendsTheFormWithoutATokenAndLeadsToTheSignIn)
{
    // The stored id that must lead the body.
    common_utils::setMyStorage(&root->context(), u"otpId"_s, u"req-1"_s);
    server.script("entry/signUp",
                  LoopbackServer::Reply::with(200, R"({"message":"Business Registered Successfully!","data":{}})"));
    // The arguments include an otpId that must not reach the body.
    auto *view = open<SignUpFormView>(sign_up::formRoute, {{u"countryCode"_s, u"44"_s},
                                                           {u"regContact"_s, u"7400123456"_s},
                                                           {u"verificationProof"_s, u"proof-1"_s},
                                                           {u"otpId"_s, u"forged"_s}});
    ASSERT_NE(view, nullptr);
    const auto field = [view](const char16_t *key) {
        return qobject_cast<toolkit::FormField *>(view->form()->field(QString::fromUtf16(key)));
    };
    type(field(u"businessName"), u"Corner Phones"_s);
    type(field(u"businessEmail"), u"corner@shop.example"_s);
    // Sent as typed, the space after the street too.
    type(field(u"businessAddress"), u"High Street "_s);
    type(field(u"businessState"), u"Kent"_s);
    type(field(u"businessCountry"), u"United Kingdom"_s);
    press(view, u"signUpButton"_s);
    // Success clears the stack back to the sign-in page alone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/login"_s}; }, 5000));
    const auto sent = requestsTo("entry/signUp");
    ASSERT_EQ(sent.size(), 1u);
    // No token is attached, even though one is stored.
    EXPECT_FALSE(sent[0].hasHeader("authorization"));
    EXPECT_EQ(sent[0].body,
              R"({"otpId":"req-1","businessName":"Corner Phones","businessEmail":"corner@shop.example",)"
              R"("businessAddress":"High Street ","businessState":"Kent","businessCountry":"United Kingdom",)"
              R"("referralCode":"","countryCode":"44","regContact":"7400123456","verificationProof":"proof-1"})");
    EXPECT_TRUE(toastTexts().contains(u"Business Registered Successfully!"_s));
    EXPECT_EQ(button(), ButtonState::Idle);
}

TEST_F(PhoneEntryPages, ResetStartChecksBothContactsBeforeSending)
{
    auto *view = open<ForgetInitView>(forget::initRoute);
    ASSERT_NE(view, nullptr);
    struct Case {
        QString region, master, user;
        QString userError, toast;
    };
    // An empty user contact fails as not numeric, and 5 digits fail the minimum length of 6. Both
    // errors stay on the field and leave the button idle. A master number that is not a valid US
    // mobile is refused by toast and the fail state.
    const Case cases[] = {
        {u"IN"_s, u"9876543210"_s, {}, u"Value must be numeric."_s, {}},
        {u"IN"_s, u"9876543210"_s, u"12345"_s, u"Value must have a length greater than or equal to 6"_s, {}},
        {u"US"_s, u"9876543210"_s, u"123456"_s, {}, u"Invalid Master Contact"_s},
    };
    for (const Case &c : cases) {
        view->phoneField()->setRegion(c.region);
        type(view->phoneField()->numberField(), c.master);
        type(view->userField(), c.user);
        press(view, u"sendOtp"_s);
        EXPECT_EQ(view->userField()->errorText(), c.userError) << c.user.toStdString();
        // Field errors never use the fail state; only the master-contact toast does.
        if (c.toast.isEmpty()) {
            EXPECT_EQ(button(), ButtonState::Idle);
        } else {
            EXPECT_EQ(toastTexts().constLast(), c.toast);
            expectFailThenIdle("master contact");
        }
    }
    QTest::qWait(50);
    EXPECT_TRUE(requestsTo("entry/createForgotOtp").empty());

    view->phoneField()->setRegion(u"IN"_s);
    type(view->phoneField()->numberField(), u"9876543210"_s);
    type(view->userField(), u"9123456780"_s);
    press(view, u"sendOtp"_s);
    // As on sign-up, waiting for the verification send also waits for the server request.
    ASSERT_TRUE(QTest::qWaitFor([this] { return verifier.pendingSends() == 1; }, 5000));
    const auto sent = requestsTo("entry/createForgotOtp");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].hasHeader("authorization"));
    EXPECT_EQ(sent[0].body,
              R"({"skipMiddleWare":true,"countryCode":"91","regContact":"9876543210","staffContact":"9123456780"})");
    verifier.answerSend(VerificationOutcome::success(u"vid-2"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(routes().constLast(), u"/forget-otp"_s);
    // The code page also receives the staff contact, beside the verification id and the master
    // contact.
    EXPECT_EQ(root->navigator()->currentArguments(), (QVariantMap{{u"verificationId"_s, u"vid-2"_s},
                                                                  {u"countryCode"_s, u"91"_s},
                                                                  {u"regContact"_s, u"9876543210"_s},
                                                                  {u"staffContact"_s, u"9123456780"_s}}));
}

TEST_F(PhoneEntryPages, NewPasswordRulesAndOneEyeForBothFields)
{
    server.script("entry/saveForgotPassword",
                  LoopbackServer::Reply::with(200, R"({"message":"Password Changed Successfully"})"));
    // The arguments as the code page passes them, with the proof included.
    const QVariantMap arguments{{u"countryCode"_s, u"91"_s},
                                {u"regContact"_s, u"9876543210"_s},
                                {u"staffContact"_s, u"9123456780"_s},
                                {u"verificationProof"_s, u"proof-2"_s}};
    auto *view = open<ForgetFormView>(forget::formRoute, arguments);
    ASSERT_NE(view, nullptr);
    toolkit::FormField *fresh = view->newPasswordField();
    toolkit::FormField *confirm = view->confirmPasswordField();
    // Both fields start hidden.
    EXPECT_FALSE(fresh->isPasswordVisible());
    EXPECT_FALSE(confirm->isPasswordVisible());

    struct Case {
        QString fresh, confirm;
        QString freshError, confirmError;
    };
    // A five-character new password fails on the new field. A confirmation differing only in
    // letter case is a mismatch. Both empty give the empty-field error on both.
    const Case cases[] = {
        {u"fresh"_s, u"fresh"_s, u"Value must have a length greater than or equal to 6"_s, {}},
        {u"fresh-pass"_s, u"fresh-pasS"_s, {}, u"Password Mis-Match"_s},
        {{}, {}, u"This field cannot be empty."_s, u"This field cannot be empty."_s},
    };
    for (const Case &c : cases) {
        type(fresh, c.fresh);
        type(confirm, c.confirm);
        press(view, u"setNewPassword"_s);
        EXPECT_EQ(fresh->errorText(), c.freshError) << c.fresh.toStdString();
        EXPECT_EQ(confirm->errorText(), c.confirmError) << c.confirm.toStdString();
    }
    QTest::qWait(50);
    // No case reached the server.
    EXPECT_TRUE(requestsTo("entry/saveForgotPassword").empty());

    // Changing the new password checks the confirmation again.
    type(fresh, u"fresh-pass"_s);
    type(confirm, u"fresh-pass"_s);
    EXPECT_EQ(confirm->errorText(), QString());
    // Changing only the new password makes the unchanged confirmation mismatch, and matching again
    // clears the error.
    type(fresh, u"fresh-pass2"_s);
    EXPECT_EQ(confirm->errorText(), u"Password Mis-Match"_s);
    type(fresh, u"fresh-pass"_s);
    EXPECT_EQ(confirm->errorText(), QString());

    // Either eye shows both fields, either hides both.
    auto eye = [](toolkit::FormField *field) { return field->findChild<QToolButton *>(u"formFieldTrailingAction"_s); };
    // The confirmation's eye shows both fields, and the new field's eye then hides both.
    QTest::mouseClick(eye(confirm), Qt::LeftButton);
    EXPECT_TRUE(fresh->isPasswordVisible());
    EXPECT_TRUE(confirm->isPasswordVisible());
    QTest::mouseClick(eye(fresh), Qt::LeftButton);
    EXPECT_FALSE(fresh->isPasswordVisible());
    EXPECT_FALSE(confirm->isPasswordVisible());

    press(view, u"setNewPassword"_s);
    // Success returns to the sign-in page alone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/login"_s}; }, 5000));
    const auto sent = requestsTo("entry/saveForgotPassword");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].hasHeader("authorization"));
    // All page arguments follow the passwords, in QVariantMap's key order, so both contacts appear
    // here.
    EXPECT_EQ(sent[0].body,
              R"({"resetPasswordNew":"fresh-pass","resetPasswordConfirm":"fresh-pass","countryCode":"91",)"
              R"("regContact":"9876543210","staffContact":"9123456780","verificationProof":"proof-2"})");
    EXPECT_TRUE(toastTexts().contains(u"Password Changed Successfully"_s));
}

} // namespace

#include "lockedFiles/entry/entry_step.h"

#include <QList>
#include <QPair>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lockedFiles/api_service.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/app_deps.h"
#include "testlib/loopback_server.h"
#include "testlib/qt_printers.h"
#include "toolkit/navigation/route_stack.h"
#include "toolkit/phone_verification.h"

// What the phone-proving pages hand on to the server (lockedFiles/entry/entry_step.h): their arguments as text values,
// to the server they were handed.

namespace {

using namespace Qt::StringLiterals;

// Given a page's arguments, each goes to the server as a text value in key order, and a body takes them over its own
// keys of the same name while keeping the rest in place.
TEST(EntryStepArguments, GoAsTextValuesInKeyOrderOverTheBodysKeys)
{
    struct Case {
        const char *name;
        QVariantMap arguments;
        const char *json;
    };
    const Case cases[] = {
        {"none", {}, R"({})"},
        {"texts in key order",
         {{u"verificationId"_s, u"v-17"_s}, {u"countryCode"_s, u"91"_s}, {u"regContact"_s, u"9876543210"_s}},
         R"({"countryCode":"91","regContact":"9876543210","verificationId":"v-17"})"},
        {"numbers and flags as text",
         {{u"countryCode"_s, 91}, {u"resend"_s, true}},
         R"({"countryCode":"91","resend":"true"})"},
        {"empty and unicode",
         {{u"note"_s, QString()}, {u"name"_s, u"Ravi Kumār"_s}},
         R"({"name":"Ravi Kumār","note":""})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntryStepController::argumentsJson(c.arguments).dump(), c.json);
    }

    nlohmann::ordered_json body = {{"userContact", "9123456780"}, {"countryCode", "1"}, {"password", "x"}};
    EntryStepController::addArguments(body, {{u"countryCode"_s, u"91"_s}, {u"verificationProof"_s, u"p"_s}});
    EXPECT_EQ(body.dump(), R"({"userContact":"9123456780","countryCode":"91","password":"x","verificationProof":"p"})");
}

// A page's last step, as the password-recovery and sign-up forms run it.
class FinishingStep : public EntryStepController {
public:
    using EntryStepController::EntryStepController;

    void finish(const nlohmann::ordered_json &body)
    {
        if (begin())
            finishAt(u"entry/forgetPassword"_s, body);
    }

    // Whether no step runs now (one could begin).
    bool idle()
    {
        if (!begin())
            return false;
        dropped();
        return true;
    }
};

// Given the REST environment a page's controller was handed, its steps go to that environment's server, without the
// token (the user is not signed in yet).
TEST(EntryStepRequests, GoToTheServerOfTheHandedEnvironment)
{
    LoopbackServer server;
    ApiSettings settings = ApiSettings::builtIn();
    settings.apiBase = QUrl(server.apiBase());
    ApiEnvironment environment(settings);
    environment.setTokenSource([] { return u"tok-1"_s; });
    FinishingStep step(AppDeps{nullptr, &environment, nullptr}, u"FinishingStep"_s);

    step.finish({{"userContact", "9123456780"}});

    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    const LoopbackServer::Request request = server.requests().front();
    EXPECT_EQ(request.path, "/varnell/_api/entry/forgetPassword");
    EXPECT_EQ(request.body, R"({"userContact":"9123456780"})");
    EXPECT_FALSE(request.hasHeader("authorization"));
}

// A page stack of route names alone, as a controller sees it without the pages.
class NamedRoutes : public toolkit::RouteStack {
public:
    struct Entry {
        RouteId id;
        QString name;
        QVariantMap arguments;
    };
    QList<Entry> stack;

    QStringList names() const
    {
        QStringList names;
        for (const Entry &entry : stack)
            names << entry.name;
        return names;
    }

    RouteId currentRoute() const override { return stack.isEmpty() ? 0 : stack.constLast().id; }
    QVariantMap currentArguments() const override
    {
        return stack.isEmpty() ? QVariantMap() : stack.constLast().arguments;
    }
    void back() override
    {
        if (stack.size() > 1)
            stack.removeLast();
    }
    void backFrom(RouteId route) override
    {
        if (currentRoute() == route)
            back();
    }
    void push(const QString &name, const QVariantMap &arguments = {}) override
    {
        stack.append({++m_lastId, name, arguments});
    }
    void replace(const QString &name, const QVariantMap &arguments = {}) override
    {
        if (!stack.isEmpty())
            stack.removeLast();
        push(name, arguments);
    }
    void clearAndPush(const QString &name, const QVariantMap &arguments = {}) override
    {
        stack.clear();
        push(name, arguments);
    }

private:
    RouteId m_lastId = 0;
};

// A context without widgets: the page stack above and the toasts the steps ask for, recorded.
struct StepContext {
    AppContext context;
    NamedRoutes routes;
    QList<QPair<QString, toolkit::MessageKind>> toasts;

    explicit StepContext(const QString &page, const QVariantMap &arguments = {})
    {
        routes.push(page, arguments);
        context.routes = &routes;
        context.showToast = [this](const QString &message, toolkit::MessageKind kind) {
            toasts.append({message, kind});
        };
    }
};

// Given the server accepts a page's last step, its message shows as a success toast and the sign-in page is left
// alone on the stack; a refusal leaves the page where it is and shows nothing of the step's own.
TEST(EntryStepPages, FinishingShowsTheServersMessageAndLeavesTheSignInAlone)
{
    struct Case {
        const char *name;
        LoopbackServer::Reply reply;
        QList<QPair<QString, toolkit::MessageKind>> toasts;
        QStringList routes;
    };
    const Case cases[] = {
        {"accepted",
         LoopbackServer::Reply::with(200, R"({"message":"Password changed","data":{}})"),
         {{u"Password changed"_s, toolkit::MessageKind::Success}},
         {u"/login"_s}},
        {"refused",
         LoopbackServer::Reply::with(400, R"({"message":"No such user"})"),
         {},
         {u"/dashboard"_s, u"/form"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.script("entry/forgetPassword", c.reply);
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(server.apiBase());
        ApiEnvironment environment(settings);
        StepContext page(u"/dashboard"_s);
        page.routes.push(u"/form"_s);
        FinishingStep step(AppDeps{&page.context, &environment, nullptr}, u"FinishingStep"_s);
        step.start();

        step.finish({{"userContact", "9123456780"}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
        // The answer has been handled once the step is usable again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return step.idle(); }, 5000));
        EXPECT_EQ(page.toasts, c.toasts);
        EXPECT_EQ(page.routes.names(), c.routes);
    }
}

// Given the six digits of a code page, the verification service's answer decides: a proof opens the next page with
// the page's arguments handed on (the verification id swapped for the proof); a refusal, or no service at all, shows
// as an error toast and the page stays; an answer after the page was left does nothing.
TEST(EntryStepPages, CodeCheckOpensTheNextPageOnlyWithAProof)
{
    struct Case {
        const char *name;
        bool withService;
        bool leaveFirst;
        toolkit::VerificationOutcome answer;
        QList<QPair<QString, toolkit::MessageKind>> toasts;
        QStringList routes;
    };
    const QString notAvailable = QString::fromUtf16(toolkit::HttpPhoneVerification::notAvailable);
    const Case cases[] = {
        {"proof",
         true,
         false,
         toolkit::VerificationOutcome::success(u"proof-1"_s),
         {},
         {u"/login"_s, u"/code"_s, u"/next"_s}},
        {"refused",
         true,
         false,
         toolkit::VerificationOutcome::failure(u"Wrong code"_s),
         {{u"Wrong code"_s, toolkit::MessageKind::Error}},
         {u"/login"_s, u"/code"_s}},
        {"no service", false, false, {}, {{notAvailable, toolkit::MessageKind::Error}}, {u"/login"_s, u"/code"_s}},
        {"page left first", true, true, toolkit::VerificationOutcome::success(u"proof-1"_s), {}, {u"/login"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::FakePhoneVerification service;
        StepContext page(u"/login"_s);
        page.routes.push(u"/code"_s, {{u"verificationId"_s, u"v-1"_s}, {u"countryCode"_s, u"91"_s}});
        if (c.withService)
            page.context.phoneVerification = &service;
        CodeCheckController step(AppDeps{&page.context, nullptr, nullptr}, u"CodeCheck"_s, u"/next"_s);
        step.start();

        step.otpCode.set(u"123456"_s);
        step.saveFormData();
        if (c.withService) {
            ASSERT_EQ(service.pendingConfirmations(), 1);
            EXPECT_EQ(service.confirmations, (QList<QPair<QString, QString>>{{u"v-1"_s, u"123456"_s}}));
            if (c.leaveFirst)
                page.routes.back();
            service.answerConfirm(c.answer);
        }
        QTest::qWait(50);

        EXPECT_EQ(page.toasts, c.toasts);
        EXPECT_EQ(page.routes.names(), c.routes);
        if (c.routes.last() == u"/next"_s) {
            EXPECT_EQ(page.routes.currentArguments(),
                      (QVariantMap{{u"countryCode"_s, u"91"_s}, {u"verificationProof"_s, u"proof-1"_s}}));
        }
    }
}

} // namespace

#include "lockedFiles/entry/entry_step.h"

#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lockedFiles/api_service.h"
#include "lockedFiles/values/app_deps.h"
#include "testlib/loopback_server.h"
#include "testlib/qt_printers.h"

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

} // namespace

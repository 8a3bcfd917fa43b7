#include <memory>
#include <optional>

#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "demo_sign_in_check.h"
#include "testlib/entry_fixture.h"
#include "testlib/test_server.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString message;
};

// A first run of the application (no token, no settings) with the program's own demo check watching it.
class DemoSignInCheckRun : public entry_test::EntryApp {
protected:
    std::optional<Outcome> run(int port, int timeLimitMs)
    {
        start(port);
        if (HasFatalFailure())
            return std::nullopt;
        // The splash waits on the test's virtual clock, so the check starts where the splash would lead.
        if (openLogin() == nullptr)
            return std::nullopt;
        std::optional<Outcome> outcome;
        auto *check = new DemoSignInCheck(root.get(), timeLimitMs);
        QObject::connect(check, &DemoSignInCheck::finished, check, [&outcome](int code, const QString &message) {
            outcome = Outcome{code, message};
        });
        if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, timeLimitMs + 5000))
            return std::nullopt;
        return outcome;
    }
};

TEST_F(DemoSignInCheckRun, GivenTheDemoServerWhenTheCheckRunsThenItSignsInToTheDashboardFiguresAndEndsWithZero)
{
    localserver::testing::TestServer server(/*demo=*/true);

    const std::optional<Outcome> outcome = run(server.port(), 30000);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exitCode, 0) << outcome->message.toStdString();
    EXPECT_EQ(routes(), QStringList{QStringLiteral("/dashboard")});
}

TEST_F(DemoSignInCheckRun, GivenNoServerWhenTheTimeLimitPassesThenItEndsWithOneAndNamesThePageItStoodOn)
{
    // Nothing listens on the discard port: the sign-in never succeeds.
    const std::optional<Outcome> outcome = run(9, 3000);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exitCode, 1);
    EXPECT_TRUE(outcome->message.contains(QStringLiteral("pages: /"))) << outcome->message.toStdString();
}

TEST(DemoSignInCheckArguments, OnlyItsOwnArgumentTurnsItOn)
{
    const char *none[] = {nullptr};
    const char *other[] = {"--style", "fusion", nullptr};
    const char *asked[] = {"--style", "fusion", DemoSignInCheck::argument, nullptr};
    EXPECT_FALSE(DemoSignInCheck::requested(0, none));
    EXPECT_FALSE(DemoSignInCheck::requested(2, other));
    EXPECT_TRUE(DemoSignInCheck::requested(3, asked));
}

} // namespace

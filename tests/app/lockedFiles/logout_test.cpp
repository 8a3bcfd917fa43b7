/*
 * Tests of the local sign-out action, driven through a recording fixture whose fake clock decides
 * when the delayed toast appears. They check the step order, which is erase, button idle,
 * dashboard, then splash, with the toast 1500 ms later. An empty message gives no toast. One
 * sign-out runs per session, counted by the coordinator's generation, and a step that asks for
 * another does not nest. With no coordinator nothing runs.
 */
#include "test_support.h"

#include <gtest/gtest.h>

using dynamic_utils::localLogoutAction;

namespace {

// Builds the expected journal from literals so each comparison fits on one line.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result << QString::fromUtf8(item);
    return result;
}

} // namespace

TEST(LocalLogoutAction, RunsTheStepsInOrderAndShowsTheMessage1500msLater)
{
    RecordingLogout logout;

    localLogoutAction(QStringLiteral("Login Session Expired"));

    EXPECT_EQ(logout.journal, list({"erase", "button idle", "dashboard", "splash"}));
    EXPECT_TRUE(logout.token.isEmpty());
    // Advancing 1499 ms and then 1 ms pins the toast to exactly 1500 ms.
    logout.clock.advance(1499);
    EXPECT_EQ(logout.journal.size(), 4);
    logout.clock.advance(1);
    EXPECT_EQ(logout.journal, list({"erase", "button idle", "dashboard", "splash", "toast Login Session Expired"}));
}

TEST(LocalLogoutAction, EmptyMessageSignsOutWithoutToast)
{
    RecordingLogout logout;

    localLogoutAction(QString());

    // An empty message queues no timer at all, not merely an empty toast.
    EXPECT_EQ(logout.clock.pending(), 0u);
    logout.clock.advance(10000);
    EXPECT_EQ(logout.journal, list({"erase", "button idle", "dashboard", "splash"}));
}

TEST(LocalLogoutAction, RunsOncePerSessionAndAgainAfterTheNextSignIn)
{
    RecordingLogout logout;

    // Given a sign-out under way, when more sign-outs are asked for (before or after its toast),
    localLogoutAction(QStringLiteral("Login Session Expired"));
    // Both later calls, one before and one after the toast, find the session already signed out
    // and are ignored.
    localLogoutAction(QStringLiteral("Login Session Expired"));
    logout.clock.advance(1500);
    localLogoutAction(QStringLiteral("Logout Successfully"));
    logout.clock.advance(5000);

    // then there is one splash and one toast.
    EXPECT_EQ(logout.signOutCount(), 1);
    EXPECT_EQ(logout.journal.filter(QStringLiteral("toast")), list({"toast Login Session Expired"}));
    EXPECT_EQ(logout.coordinator.generation(), 1u);
    EXPECT_TRUE(logout.coordinator.isSignedOut());

    // Given somebody signed in again, a sign-out runs again.
    logout.token = QStringLiteral("tok-456");
    EXPECT_FALSE(logout.coordinator.isSignedOut());
    localLogoutAction(QStringLiteral("Logout Successfully"));
    logout.clock.advance(1500);
    EXPECT_EQ(logout.signOutCount(), 2);
    EXPECT_EQ(logout.journal.last(), QStringLiteral("toast Logout Successfully"));
    EXPECT_EQ(logout.coordinator.generation(), 2u);
}

TEST(LocalLogoutAction, StepThatAsksForAnotherSignOutDoesNotNest)
{
    RecordingLogout logout;
    dynamic_utils::LogoutSteps steps;
    steps.eraseMainContainer = [&] { logout.token.clear(); };
    // The splash step asks for a sign-out while the first is still running; it must not start a
    // second one.
    steps.showSplash = [&] {
        logout.journal << QStringLiteral("splash");
        localLogoutAction(QStringLiteral("again"));
    };
    steps.isLoggedIn = [&] { return !logout.token.isEmpty(); };
    logout.coordinator.setSteps(std::move(steps));

    localLogoutAction(QStringLiteral("Login Session Expired"));

    EXPECT_EQ(logout.signOutCount(), 1);
}

TEST(LocalLogoutAction, WithoutCoordinatorDoesNothing)
{
    {
        // The fixture is destroyed at the end of this block, so no coordinator is current
        // afterwards.
        RecordingLogout logout;
    }
    EXPECT_EQ(dynamic_utils::LogoutCoordinator::current(), nullptr);
    localLogoutAction(QStringLiteral("Login Session Expired"));
    EXPECT_EQ(dynamic_utils::signOutGeneration(), 0u);
}

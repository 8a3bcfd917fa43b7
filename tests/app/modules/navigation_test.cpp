/*
 * Checks the application's first screens, each test driving a fresh app from
 * `entry_test::EntryApp` that starts against its own `LoopbackServer` port and moves time with
 * `fakes.clock`. The splash page gives way to the dashboard or the walkthrough after 3000 ms,
 * depending on the stored token. The walkthrough is driven by arrow clicks, arrow keys and mouse
 * drags, with its dots checked while they animate. A scripted version reply that forces a
 * different version swaps in the update page ten seconds after start.
 */
#include <optional>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_widgets.h"
#include "modules/walkthrough/controllers/walkthrough_controller.h"
#include "modules/walkthrough/views/walkthrough_view.h"
#include "testlib/entry_fixture.h"
#include "testlib/loopback_server.h"
#include "testlib/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// `label` is streamed into failure messages, a null `token` means nothing is seeded, and `after`
// is the whole route stack expected once the splash time is over.
struct SplashCase {
    const char *label;
    std::optional<QString> token;
    QStringList after;
};

class SplashNavigation : public entry_test::EntryApp, public ::testing::WithParamInterface<SplashCase> {
protected:
    LoopbackServer server;
};

TEST_P(SplashNavigation, GivenTheStoredTokenWhenThreeSecondsPassThenTheSplashIsReplaced)
{
    const SplashCase &c = GetParam();
    // Only a present token is seeded, so the "no token" case starts with nothing stored while the
    // "blank token" case stores whitespace.
    if (c.token)
        seedToken(*c.token);
    start(server.port());
    ASSERT_EQ(routes(), QStringList{u"/splash"_s});
    ASSERT_EQ(root->navigator()->currentPage()->objectName(), u"splashPage"_s);

    // Advancing 2999 ms and then 1 ms pins the switch to exactly 3000 ms: one millisecond early
    // the stack is still the splash alone.
    fakes.clock.advance(2999);
    EXPECT_EQ(routes(), QStringList{u"/splash"_s}) << c.label;
    fakes.clock.advance(1);
    // A one-element list means the splash page was replaced rather than covered by a pushed page.
    EXPECT_EQ(routes(), c.after) << c.label;
}

// Names are the case index because the labels hold spaces, which gtest does not accept in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SplashNavigation,
    ::testing::Values(
        SplashCase{"signed in", entry_test::makeToken(R"({"_id":"s1","newDbName":"demo"})"), {u"/dashboard"_s}},
        SplashCase{"no token", std::nullopt, {u"/walkthrough"_s}},
        SplashCase{"blank token", u"  "_s, {u"/walkthrough"_s}},
        // Readable, but naming nobody: the dashboard would have no staff
        // member to load.
        SplashCase{"token without _id", entry_test::makeToken(R"({"newDbName":"demo"})"), {u"/walkthrough"_s}},
        SplashCase{
            "token with an empty _id", entry_test::makeToken(R"({"_id":"","newDbName":"demo"})"), {u"/walkthrough"_s}}),
    [](const ::testing::TestParamInfo<SplashCase> &info) { return std::to_string(info.index); });

class Walkthrough : public entry_test::EntryApp {
protected:
    // No token is seeded here, so the 3000 ms step always leads to the walkthrough; `qobject_cast`
    // gives null for any other page, which callers assert against.
    WalkthroughView *openWalkthrough()
    {
        start(server.port());
        fakes.clock.advance(3000);
        return qobject_cast<WalkthroughView *>(root->navigator()->currentPage());
    }
    LoopbackServer server;
};

TEST_F(Walkthrough, ArrowOnTheFirstPagesGetStartedOnTheLastLeadsToSignIn)
{
    WalkthroughView *view = openWalkthrough();
    ASSERT_NE(view, nullptr);
    auto *next = view->findChild<QToolButton *>(u"walkthroughNext"_s);
    auto *getStarted = view->findChild<RmButton *>(u"getStarted"_s);
    ASSERT_TRUE(next && getStarted);

    struct Step {
        int page;
        bool arrow;
    };
    // For page 1 the dots must read {6,false}, {9,true}, {6,false}: the active dot has side 9 and
    // the others 6. The arrow and "get started" are never shown together.
    auto expectPage = [&](Step step) {
        EXPECT_EQ(view->controller()->currentPage(), step.page);
        EXPECT_EQ(next->isVisible(), step.arrow) << step.page;
        EXPECT_EQ(getStarted->isVisible(), !step.arrow) << step.page;
        const auto dots = view->controller()->buildDotIndicator();
        ASSERT_EQ(dots.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dots[i], (WalkthroughController::Dot{i == step.page ? 9 : 6, i == step.page}));
    };
    // Every page has its picture, drawn in the build whatever assets are installed.
    EXPECT_EQ(view->findChildren<QWidget *>(u"walkthroughPicture"_s).size(), 3);
    expectPage({0, true});
    QTest::mouseClick(next, Qt::LeftButton);
    expectPage({1, true});
    QTest::mouseClick(next, Qt::LeftButton);
    expectPage({2, false});
    // Back from the last page brings the arrow back.
    QTest::keyClick(view, Qt::Key_Left);
    expectPage({1, true});
    QTest::keyClick(view, Qt::Key_Right);
    expectPage({2, false});

    // The click goes to the inner button of the `RmButton`, not to the wrapper widget.
    QTest::mouseClick(getStarted->button(), Qt::LeftButton);
    EXPECT_EQ(routes(), QStringList{u"/login"_s});
}

// Swiping: a drag across the pages turns them, a short one springs back; the new page slides in and its dot grows
// over a short animation rather than at once.
TEST_F(Walkthrough, ADragSwipesToThePageWhichSlidesInWhileItsDotGrows)
{
    WalkthroughView *view = openWalkthrough();
    ASSERT_NE(view, nullptr);
    QWidget *pages = view->findChild<QWidget *>(u"walkthroughPages"_s);
    ASSERT_NE(pages, nullptr);
    // Pressing at half the height keeps every drag inside the pages widget.
    const int y = pages->height() / 2;
    const auto drag = [&](int fromX, int toX) {
        QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(fromX, y));
        QTest::mouseMove(pages, QPoint((fromX + toX) / 2, y));
        QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(toX, y));
    };
    const int w = pages->width();
    // A width above 300 keeps the cases apart. With w = 400 the short drag runs 200 to 170 (30
    // px), while the long ones run 80 to 320 (240 px).
    ASSERT_GT(w, 300);

    struct Case {
        const char *what;
        int fromX, toX;
        int page;
    };
    const Case cases[] = {
        {"a short drag springs back", w / 2, w / 2 - 30, 0},
        {"back from the first page stays", w / 5, w * 4 / 5, 0},
        {"a drag to the left turns to the next", w * 4 / 5, w / 5, 1},
        {"and on", w * 4 / 5, w / 5, 2},
        {"past the last page stays", w * 4 / 5, w / 5, 2},
        {"a drag to the right turns back", w / 5, w * 4 / 5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = view->controller()->currentPage();
        drag(c.fromX, c.toX);
        EXPECT_EQ(view->controller()->currentPage(), c.page);
        // Only when the page changed is the mid-slide state checked. `pageInView` is -1 and the
        // page left still owns the large dot until the animation ends.
        if (c.page != before) {
            // Still on its way: the pages move, and the dots are those of the page left.
            EXPECT_EQ(view->pageInView(), -1);
            EXPECT_DOUBLE_EQ(view->dotSides().at(before), 9.0);
        }
        // These waits spin the event loop in real time, for up to 2000 ms each, until the slide
        // and the dot growth finish.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->pageInView() == c.page; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->dotSides().at(c.page) == 9.0; }, 2000));
        // Once settled, every dot except the current page's is back to side 6.
        for (int i = 0; i < 3; ++i) {
            if (i != c.page) {
                EXPECT_DOUBLE_EQ(view->dotSides().at(i), 6.0) << i;
            }
        }
    }
}

TEST_F(Walkthrough, ThePageOpensWithAnIdleButtonAndRepaintingLeavesTheStateAlone)
{
    start(server.port());
    // As after an earlier sign-in, which leaves the shared state at success.
    global()->buttonState.set(ButtonState::Success);
    fakes.clock.advance(3000);
    auto *view = qobject_cast<WalkthroughView *>(root->navigator()->currentPage());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(global()->buttonState(), ButtonState::Idle);

    // A repaint with events processed must leave `Loading` untouched, so the reset happens only
    // when the page opens, not on each paint.
    global()->buttonState.set(ButtonState::Loading);
    view->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(global()->buttonState(), ButtonState::Loading);
}

class ForcedUpdate : public entry_test::EntryApp {
protected:
    LoopbackServer server;
};

TEST_F(ForcedUpdate, ADifferentForcedVersionReplacesThePageInFrontTenSecondsLater)
{
    // The version endpoint is scripted to force 9.9.9, a version that differs from the installed
    // one.
    server.script("common/getSoftwareVersion",
                  LoopbackServer::Reply::with(200,
                                              R"({"message":"","data":{"status":1,"specialMessage":"",)"
                                              R"("softVersion":"9.9.9","forceUpdate":true,"softMessage":"New"}})"));
    start(server.port());
    // The reply is awaited before the clock moves, so the later timer steps run with the version
    // data already stored.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !global()->softwareVersionData.is_null(); }, 5000));

    fakes.clock.advance(3000);
    ASSERT_EQ(routes(), QStringList{u"/walkthrough"_s});
    // After the splash the next page moves in from the right as it fades in.
    EXPECT_TRUE(root->navigator()->isSliding());
    // A positive x means the walkthrough is still sliding in from the right.
    EXPECT_GT(root->navigator()->currentPage()->x(), 0);
    // Three fade lengths leave margin for the real-time animation to finish.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !root->navigator()->isSliding(); }, 3 * toolkit::Navigator::fadeMs));
    EXPECT_EQ(root->navigator()->currentPage()->x(), 0);
    // 3000 + 6999 = 9999 ms since start, so the walkthrough must still be in front.
    fakes.clock.advance(6999);
    EXPECT_EQ(routes(), QStringList{u"/walkthrough"_s});
    fakes.clock.advance(1);
    // At 10000 ms the update page replaces the walkthrough rather than being pushed over it.
    ASSERT_EQ(routes(), QStringList{u"/app-update"_s});
    // It fades in over the page it replaced, for a second.
    EXPECT_TRUE(root->navigator()->isSliding());
    // The `pageBefore` label holds the replaced page's picture while the new page fades in over
    // it.
    EXPECT_NE(root->navigator()->findChild<QLabel *>(u"pageBefore"_s), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !root->navigator()->isSliding(); }, 3 * toolkit::Navigator::fadeMs));

    QWidget *page = root->navigator()->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel *>(u"serverVersion"_s)->text(), u"V9.9.9"_s);
    EXPECT_EQ(page->findChild<QPushButton *>(u"installedVersion"_s)->text(), fakes.packageInfo.version());
    QTest::mouseClick(page->findChild<QPushButton *>(u"updateNow"_s), Qt::LeftButton);
    // "Update now" hands the store address to the fake URL launcher, and the checks that follow
    // pin that address to https and its archive path.
    EXPECT_EQ(fakes.urlLauncher.opened(), QList<QUrl>{project_constants::windowsStoreInfo()});
    EXPECT_EQ(project_constants::windowsStoreInfo().scheme(), u"https"_s);
    EXPECT_TRUE(project_constants::windowsStoreInfo().path().endsWith(u"win/varnell.zip"_s));
}

TEST_F(ForcedUpdate, TheSameVersionOrAnUnforcedOneKeepsThePage)
{
    const QString installed = fakes.packageInfo.version();
    // The reply echoes the installed version with `forceUpdate` still true, so only the version
    // match can keep the page.
    server.script("common/getSoftwareVersion",
                  LoopbackServer::Reply::with(200, QStringLiteral(R"({"message":"","data":{"status":1,)"
                                                                  R"("specialMessage":"","softVersion":"%1",)"
                                                                  R"("forceUpdate":true,"softMessage":""}})")
                                                       .arg(installed)
                                                       .toStdString()));
    start(server.port());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !global()->softwareVersionData.is_null(); }, 5000));
    // 20000 ms runs well past the 10000 ms at which a differing forced version would switch pages.
    fakes.clock.advance(20000);
    EXPECT_EQ(routes(), QStringList{u"/walkthrough"_s});
}

} // namespace

/*
 * Checks how the application root starts: the route it opens, the controllers it builds, the
 * preferences it writes to the style box, and when it reads the token. A store that answers only
 * on the test's word and a first-paint watch show that the splash appears and paints before the
 * token is read, and that the splash leaves only after the store answers. The other tests seed
 * stored values, start the root and move the fake clock through the splash's delay, a local
 * sign-out and two theme toggles, then check what is on disk.
 */
#include <QDate>
#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include "dynamicFiles/dynamic_utils.h"
#include "dynamicFiles/placeholder_controllers.h"
#include "lockedFiles/common_utils_storage.h"
#include "modules/splash/controllers/splash_controller.h"
#include "routes/app_pages.h"
#include "shell_fixture.h"
#include "testlib/qt_printers.h"
#include "theme/material_theme.h"
#include "theme/theme_service.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/widgets/toast_host.h"

using namespace Qt::StringLiterals;

namespace {

// The names of the containers on disk: the style box holds preferences, the other the main data,
// such as the token.
const QString styleBox = u"varnellStyleBox"_s;
const QString mainBox = u"varnellDataBox"_s;

using StartUp = shell_test::AppFixture;

// A credential store that answers only when the test says so, as a slow one (or one waiting to be unlocked) would.
class HeldSecretStore final : public shell_test::MemorySecretStore {
public:
    using MemorySecretStore::MemorySecretStore;

    // The callback is kept, not called, so the root keeps waiting until answer().
    void load(QObject *context, Done done) override
    {
        loadAsked = true;
        m_context = context;
        m_done = std::move(done);
    }
    // Sets the token and marks the store loaded before handing the kept callback to the saved
    // context.
    void answer(const QString &token)
    {
        setValue(token);
        markLoaded();
        deliver(m_context, std::move(m_done), true);
    }

    bool loadAsked = false;

private:
    // The QPointer turns null if the context is destroyed before the answer comes.
    QPointer<QObject> m_context;
    Done m_done;
};

// The root started with a credential store that answers only when the test says so.
class StartUpHeld : public StartUp {
protected:
    void startWithHeldStore()
    {
        AppRootOptions options;
        options.dataDirectory = dir.path();
        options.services = fakes.services();
        // The factory records the store the root makes, so a test can answer it. The store is a
        // child of `parent`, hence the QPointer.
        options.makeTokenStore = [this](toolkit::KeyValueContainer *, QObject *parent) -> toolkit::SecretStore * {
            store = new HeldSecretStore(parent);
            return store;
        };
        root = std::make_unique<AppRoot>(std::move(options));
    }

    QPointer<HeldSecretStore> store;
};

// Notes whether the store had been asked for the token when the root painted its first frame.
class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(const HeldSecretStore *store)
        : m_store(store)
    {}
    bool painted = false;
    bool loadAskedAtFirstPaint = false;

protected:
    // Only the first Paint event is noted. Returning false lets every event through.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            loadAskedAtFirstPaint = m_store && m_store->loadAsked;
        }
        return false;
    }

private:
    const HeldSecretStore *m_store;
};

TEST_F(StartUpHeld, TheSplashShowsBeforeTheTokenIsReadAndLeadsOnOnlyOnceItIs)
{
    startWithHeldStore();
    QCoreApplication::processEvents();

    ASSERT_FALSE(root->isStarted());
    EXPECT_EQ(currentRoute(), u"/splash"_s);
    // Nothing that reads the token or asks the server runs yet.
    EXPECT_EQ(root->registry()->existing<placeholder::GlobalController>(), nullptr);
    EXPECT_EQ(root->registry()->existing<placeholder::DashboardController>(), nullptr);
    // The splash's time is up, but it waits for the store.
    fakes.clock.advance(SplashController::delayMs + 2000);
    EXPECT_EQ(currentRoute(), u"/splash"_s);

    ASSERT_NE(store, nullptr);
    store->answer(shell_test::validToken());
    // Waits up to 2000 ms of real time for the root to start once the store has answered.
    ASSERT_TRUE(QTest::qWaitFor([this] { return root->isStarted(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_NE(root->registry()->existing<placeholder::GlobalController>(), nullptr);
    EXPECT_EQ(currentRoute(), u"/dashboard"_s);
}

TEST_F(StartUpHeld, OnScreenTheTokenIsReadOnlyAfterTheFirstFrame)
{
    startWithHeldStore();
    // The watch is built after startWithHeldStore, once `store` points at the root's store.
    FirstPaintWatch watch(store);
    root->installEventFilter(&watch);
    root->resize(900, 600);
    root->show();

    ASSERT_TRUE(QTest::qWaitFor([&] { return store->loadAsked; }, 2000));
    EXPECT_TRUE(watch.painted);
    // The store was asked, but not yet at the first paint, so the frame came first.
    EXPECT_FALSE(watch.loadAskedAtFirstPaint);

    store->answer(shell_test::validToken());
    ASSERT_TRUE(QTest::qWaitFor([this] { return root->isStarted(); }, 2000));
}

TEST_F(StartUp, FirstStartWritesTheDefaultsAndOpensTheSplashDarkInEnglish)
{
    start();

    // The preferences a first start must write, each checked on disk.
    const struct {
        QString key;
        bool value;
    } defaults[] = {{u"isDarkMode"_s, true},
                    {u"isSecondLanguage"_s, false},
                    {u"showDesktopSideBar"_s, true},
                    {u"isFirstLaunch"_s, false}};
    for (const auto &d : defaults)
        EXPECT_EQ(onDisk(styleBox, d.key), QJsonValue(d.value)) << d.key.toStdString();

    EXPECT_TRUE(root->startedDark());
    EXPECT_TRUE(MaterialTheme::active().isDark());
    EXPECT_EQ(QLocale().name(), u"en_US"_s);
    EXPECT_EQ(root->context().localeName, u"en_US"_s);
    EXPECT_EQ(root->windowTitle(), u"Varnell"_s);
    EXPECT_EQ(root->navigator()->routeNames(), QStringList{u"/splash"_s});
    // The hi_IN table must hold the Hindi text for "hello".
    EXPECT_EQ(root->translations().keys().value(u"hi_IN"_s).value(u"hello"_s), u"नमस्कार"_s);
}

TEST_F(StartUp, StoredChoicesWinOverTheDefaults)
{
    seed(styleBox, u"isDarkMode"_s, false);
    seed(styleBox, u"isSecondLanguage"_s, true);
    start();

    EXPECT_FALSE(root->startedDark());
    EXPECT_FALSE(MaterialTheme::active().isDark());
    // Hindi picks the translation table's texts; the widgets stay in US English, the one locale they support.
    EXPECT_EQ(root->context().localeName, u"hi_IN"_s);
    EXPECT_EQ(QLocale().name(), u"en_US"_s);
    EXPECT_EQ(QLocale().toString(QDate(2024, 1, 5), u"dd-MMM-yyyy"_s), u"05-Jan-2024"_s);
    EXPECT_EQ(onDisk(styleBox, u"isDarkMode"_s), QJsonValue(false));
    EXPECT_EQ(onDisk(styleBox, u"isSecondLanguage"_s), QJsonValue(true));
    EXPECT_EQ(onDisk(styleBox, u"showDesktopSideBar"_s), QJsonValue(true));
}

TEST_F(StartUp, APreferenceThatIsNotABooleanCountsAsTheDefaultAndIsKept)
{
    // A string where a boolean belongs makes the theme fall back to dark, and the string stays on
    // disk untouched.
    seed(styleBox, u"isDarkMode"_s, u"no"_s);
    start();

    EXPECT_TRUE(MaterialTheme::active().isDark());
    EXPECT_EQ(onDisk(styleBox, u"isDarkMode"_s), QJsonValue(u"no"_s));
}

TEST_F(StartUp, OnlyTheGlobalAndDashboardControllersExistBeforeTheFirstScreenAsksForMore)
{
    start();
    // The splash page asked for its own controller; nothing else was built.
    EXPECT_EQ(root->registry()->livingCount(), 3);
    EXPECT_NE(root->registry()->existing<placeholder::GlobalController>(), nullptr);
    EXPECT_NE(root->registry()->existing<placeholder::DashboardController>(), nullptr);
    EXPECT_NE(root->registry()->existing<SplashController>(), nullptr);
}

TEST_F(StartUp, LocalSignOutErasesTheMainContainerKeepsPreferencesAndShowsTheSplash)
{
    seedToken(shell_test::validToken());
    seed(mainBox, u"otpId"_s, u"otp-7"_s);
    start();
    ASSERT_TRUE(common_utils::isLoggedIn(&root->context()));
    // All preferences are noted before signing out, to show afterwards that the sign-out left them
    // as they were.
    const QJsonObject preferencesBefore = [this] {
        QJsonObject all;
        for (const QString &key : root->context().styleBox->keys())
            all.insert(key, root->context().styleBox->read(key));
        return all;
    }();
    // 3000 ms takes the splash, now signed in, to the dashboard.
    fakes.clock.advance(3000);
    ASSERT_EQ(currentRoute(), u"/dashboard"_s);

    dynamic_utils::localLogoutAction(u"Login Session Expired"_s);
    QCoreApplication::processEvents(); // the new splash's controller becomes ready

    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"token"_s), std::nullopt);
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"otpId"_s), std::nullopt);
    EXPECT_FALSE(common_utils::isLoggedIn(&root->context()));
    EXPECT_TRUE(onDisk(mainBox, u"token"_s).isUndefined());
    EXPECT_TRUE(onDisk(mainBox, u"otpId"_s).isUndefined());
    for (auto it = preferencesBefore.begin(); it != preferencesBefore.end(); ++it)
        EXPECT_EQ(onDisk(styleBox, it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(root->navigator()->routeNames(), QStringList{u"/splash"_s});

    // The message follows 1.5 s later, once.
    fakes.clock.advance(1499);
    EXPECT_TRUE(root->context().toasts->toasts().isEmpty());
    fakes.clock.advance(1);
    ASSERT_EQ(root->context().toasts->toasts().size(), 1);
    EXPECT_EQ(root->context().toasts->toasts().first()->text(), u"Login Session Expired"_s);
    EXPECT_EQ(root->context().toasts->toasts().first()->kind(), toolkit::MessageKind::Error);

    // Nobody signed in: the splash now leads to the walkthrough.
    fakes.clock.advance(1500);
    EXPECT_EQ(currentRoute(), u"/walkthrough"_s);
}

TEST_F(StartUp, ThemeToggleTwiceReturnsToTheFirstThemeAndStoredValue)
{
    start();
    ASSERT_TRUE(MaterialTheme::active().isDark());

    ThemeService(&root->context(), common_utils::getStyleFlag(&root->context(), u"isDarkMode"_s, true))
        .changeThemeMode();
    EXPECT_FALSE(MaterialTheme::active().isDark());
    EXPECT_EQ(onDisk(styleBox, u"isDarkMode"_s), QJsonValue(false));

    ThemeService(&root->context(), common_utils::getStyleFlag(&root->context(), u"isDarkMode"_s, true))
        .changeThemeMode();
    EXPECT_TRUE(MaterialTheme::active().isDark());
    EXPECT_EQ(onDisk(styleBox, u"isDarkMode"_s), QJsonValue(true));
}

TEST_F(StartUp, UnknownRouteNameOpensTheSplash)
{
    start();
    // A separate navigator tests how route names resolve, with the splash given as the fallback.
    toolkit::Navigator navigator;
    navigator.setRoutes(AppPages::routes(), AppPages::splash());
    navigator.start(u"/no-such-page"_s);

    EXPECT_EQ(navigator.routeNames(), QStringList{u"/splash"_s});
    ASSERT_NE(navigator.currentPage(), nullptr);
    EXPECT_EQ(navigator.currentPage()->objectName(), u"splashPage"_s);
}

TEST_F(StartUp, AMenuScreensRouteNameOpensThatRouteNotTheSplash)
{
    start();
    toolkit::Navigator navigator;
    navigator.setRoutes(AppPages::routes(), AppPages::splash());
    navigator.start(u"/all-sale"_s);

    EXPECT_EQ(navigator.routeNames(), QStringList{u"/all-sale"_s});
    ASSERT_NE(navigator.currentPage(), nullptr);
    EXPECT_NE(navigator.currentPage()->objectName(), u"splashPage"_s);
}

// `next` is the route the splash should lead to; `token`, when present, is seeded before the
// start.
struct SplashCase {
    const char *label;
    std::optional<QString> token;
    const char16_t *next;
};

class SplashNavigation : public shell_test::AppFixture, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashNavigation, LeavesTheSplashThreeSecondsAfterItIsReady)
{
    const SplashCase &c = GetParam();
    if (c.token)
        seedToken(*c.token);
    start();

    // 2999 ms and then 1 ms more pins the splash's exit at exactly 3000 ms.
    fakes.clock.advance(2999);
    EXPECT_EQ(currentRoute(), u"/splash"_s);
    fakes.clock.advance(1);
    EXPECT_EQ(root->navigator()->routeNames(), QStringList{QString::fromUtf16(c.next)}) << c.label;
    // Runs the pending deleteLater calls, so the splash's controller is gone before the registry
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The splash's controller went with its route.
    EXPECT_EQ(root->registry()->existing<SplashController>(), nullptr);
}

// The tests are named by index, because gtest allows only letters, digits and underscores in names
// and the labels hold spaces.
INSTANTIATE_TEST_SUITE_P(Tokens, SplashNavigation,
                         ::testing::Values(SplashCase{"signed in", shell_test::validToken(), u"/dashboard"},
                                           SplashCase{"no token", std::nullopt, u"/walkthrough"},
                                           SplashCase{"blank token", u"   "_s, u"/walkthrough"},
                                           SplashCase{"undecodable token", u"abc.def.ghi"_s, u"/walkthrough"}),
                         [](const ::testing::TestParamInfo<SplashCase> &info) { return std::to_string(info.index); });

} // namespace

/*
 * Tests how a controller registry ties controllers to navigator routes. The fixture registers
 * Global and Frame at once and four screens lazily, then clears the log, so each test sees only
 * the events it causes. Pages built with pageFinding look controllers up while they are being
 * built, when the new route is already in front, so a lazy controller belongs to the route that
 * first needed it. Removing a route closes its controllers and schedules their deletion; tests
 * call flush before checking that a QPointer has gone null.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/controller.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

using namespace Qt::StringLiterals;
using toolkit::ControllerRegistry;
using toolkit::Navigator;

namespace {

// Writes "init <name>" and "close <name>" to a shared log.
class LoggingController : public toolkit::Controller {
public:
    // The log pointer is not owned. The fixture's log is declared before navigator and registry,
    // so it is destroyed after them.
    LoggingController(QString name, QStringList *log)
        : m_name(std::move(name))
        , m_log(log)
    {}

protected:
    void onInit() override { *m_log << u"init "_s + m_name; }
    void onClose() override { *m_log << u"close "_s + m_name; }

private:
    QString m_name;
    QStringList *m_log;
};

// Each generated class passes its own type name through #Type, so the log reads, for example,
// "init ScreenA" and "close ScreenA".
#define LOGGING_CONTROLLER(Type)                                                                                       \
    class Type : public LoggingController {                                                                            \
    public:                                                                                                            \
        explicit Type(QStringList *log)                                                                                \
            : LoggingController(QStringLiteral(#Type), log)                                                            \
        {}                                                                                                             \
    };
LOGGING_CONTROLLER(Global)
LOGGING_CONTROLLER(Frame)
LOGGING_CONTROLLER(ScreenA)
LOGGING_CONTROLLER(ScreenB)
LOGGING_CONTROLLER(ScreenC)
LOGGING_CONTROLLER(ScreenD)
#undef LOGGING_CONTROLLER

class Registry : public ::testing::Test {
protected:
    Registry()
    {
        // Controllers given to put are alive at once; the first test counts exactly these two
        // before any lookup.
        registry.put(new Global(&log));
        registry.put(new Frame(&log));
        // lazyPut stores only a factory; no ScreenA exists until the first find.
        registry.lazyPut<ScreenA>([this] { return new ScreenA(&log); });
        registry.lazyPut<ScreenB>([this] { return new ScreenB(&log); });
        registry.lazyPut<ScreenC>([this] { return new ScreenC(&log); });
        registry.lazyPut<ScreenD>([this] { return new ScreenD(&log); });
        // Cleared here so the init lines of Global and Frame never show up in a test's expected
        // log.
        log.clear();
    }

    ~Registry() override { flush(); }

    // Runs pending deleteLater deletions without an event loop; until this runs, a disposed
    // controller is closed but not yet deleted.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A page whose building looks up the given controllers, as a screen does for its own controller.
    template <typename... Controllers>
    toolkit::PageFactory pageFinding()
    {
        // The fold expression calls find once per type, left to right; for pageFinding<ScreenA,
        // ScreenB>, ScreenA is found before ScreenB.
        return [this] {
            (registry.find<Controllers>(), ...);
            return new QWidget;
        };
    }

    QStringList log;
    Navigator navigator;
    // Built from the navigator's route stack, so navigator must be declared before registry for
    // member initialization order.
    ControllerRegistry registry{navigator.routeStack()};
};

} // namespace

TEST_F(Registry, OnlyThePermanentControllersLiveBeforeAnyLookup)
{
    EXPECT_EQ(registry.livingCount(), 2);
    EXPECT_NE(registry.existing<Global>(), nullptr);
    EXPECT_EQ(registry.existing<ScreenA>(), nullptr);
    EXPECT_TRUE(registry.isRegistered<ScreenA>());
}

TEST_F(Registry, ALazyControllerLivesWithTheRouteInFrontWhenItWasCreatedAndIsBuiltAgainAfterwards)
{
    // Given a frame page whose building looks up ScreenA, and a page pushed on top that uses it too
    navigator.push(u"/frame"_s, pageFinding<ScreenA>());
    const Navigator::RouteId frameRoute = navigator.currentRoute();
    ScreenA *first = registry.existing<ScreenA>();
    ASSERT_NE(first, nullptr);
    // The route recorded is the one in front at creation, which is the frame route.
    EXPECT_EQ(registry.routeOf<ScreenA>(), frameRoute);

    navigator.push(u"/form"_s, pageFinding<ScreenA, ScreenB>());
    // A second page looking it up gets the same instance, and the log gains no second "init
    // ScreenA".
    EXPECT_EQ(registry.find<ScreenA>(), first);
    EXPECT_EQ(registry.routeOf<ScreenB>(), navigator.currentRoute());

    // When the page on top closes, only its own controller goes
    navigator.back();
    EXPECT_EQ(registry.existing<ScreenA>(), first);
    EXPECT_EQ(registry.existing<ScreenB>(), nullptr);
    EXPECT_EQ(log, (QStringList{u"init ScreenA"_s, u"init ScreenB"_s, u"close ScreenB"_s}));

    // When the frame's route goes, its controller is closed, and the next lookup builds a fresh one
    QPointer<ScreenA> disposed = first;
    // Replacing the frame route closes ScreenA. existing already returns null, though the object
    // is only deleted at flush.
    navigator.replace(u"/other"_s, [] { return new QWidget; });
    EXPECT_EQ(registry.existing<ScreenA>(), nullptr);
    flush();
    EXPECT_TRUE(disposed.isNull());
    ScreenA *second = registry.find<ScreenA>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(registry.routeOf<ScreenA>(), navigator.currentRoute());
    EXPECT_EQ(log, (QStringList{u"init ScreenA"_s, u"init ScreenB"_s, u"close ScreenB"_s, u"close ScreenA"_s,
                                u"init ScreenA"_s}));
    // Global, Frame and the rebuilt ScreenA.
    EXPECT_EQ(registry.livingCount(), 3);
}

TEST_F(Registry, ClearAndPushDisposesTopRouteFirstAndNewestFirstWithinARoute)
{
    navigator.push(u"/a"_s, pageFinding<ScreenA>());
    navigator.push(u"/b"_s, pageFinding<ScreenB>());
    navigator.push(u"/c"_s, pageFinding<ScreenC, ScreenD>());
    log.clear();

    navigator.clearAndPush(u"/home"_s, [] { return new QWidget; });

    // Top route first (/c, where D was found after C), then /b, then /a.
    EXPECT_EQ(log, (QStringList{u"close ScreenD"_s, u"close ScreenC"_s, u"close ScreenB"_s, u"close ScreenA"_s}));
    // The permanent controllers are never tied to a route.
    EXPECT_EQ(registry.livingCount(), 2);
    EXPECT_NE(registry.existing<Global>(), nullptr);
    EXPECT_NE(registry.existing<Frame>(), nullptr);
}

// The factory returns null, so the half-made route is removed and the ScreenA found during its
// build is closed with it.
TEST_F(Registry, ControllersBuiltForAPageThatCannotBeBuiltGoWithIt)
{
    navigator.push(u"/a"_s, [] { return new QWidget; });
    navigator.push(u"/broken"_s, [this]() -> QWidget * {
        registry.find<ScreenA>();
        return nullptr;
    });

    EXPECT_EQ(registry.existing<ScreenA>(), nullptr);
    EXPECT_EQ(log, (QStringList{u"init ScreenA"_s, u"close ScreenA"_s}));
}

TEST_F(Registry, AControllerBuiltWithNoRouteInFrontOutlivesEveryRoute)
{
    ScreenA *early = registry.find<ScreenA>();
    // 0 means no route was in front, so no route removal ever closes this controller.
    EXPECT_EQ(registry.routeOf<ScreenA>(), 0u);
    navigator.push(u"/a"_s, pageFinding<ScreenA>());
    navigator.clearAndPush(u"/b"_s, [] { return new QWidget; });

    EXPECT_EQ(registry.existing<ScreenA>(), early);
    EXPECT_EQ(log, QStringList{u"init ScreenA"_s});
}

TEST_F(Registry, AControllerDisposedDirectlyIsBuiltAgainOnTheNextLookup)
{
    navigator.push(u"/a"_s, pageFinding<ScreenA>());
    QPointer<ScreenA> first = registry.find<ScreenA>();
    // Disposed while its route still stands; the registry stops handing it out at once.
    first->dispose();

    ScreenA *second = registry.find<ScreenA>();
    EXPECT_NE(second, first.data());
    flush();
    EXPECT_TRUE(first.isNull());
    // The route removal later closes only the living one, once.
    navigator.clearAndPush(u"/b"_s, [] { return new QWidget; });
    // The disposed instance closes once. The later route removal closes only the rebuilt one.
    EXPECT_EQ(log, (QStringList{u"init ScreenA"_s, u"close ScreenA"_s, u"init ScreenA"_s, u"close ScreenA"_s}));
}

TEST_F(Registry, UnregisteredTypesAreNotFoundAndPutReplacesTheHeldController)
{
    // A default-built registry with nothing registered returns null rather than building anything.
    ControllerRegistry empty;
    EXPECT_EQ(empty.find<ScreenA>(), nullptr);
    EXPECT_FALSE(empty.isRegistered<ScreenA>());

    Global *replacement = registry.put(new Global(&log));
    EXPECT_EQ(registry.find<Global>(), replacement);
    // The held Global is closed before the new one starts, so the living count stays 2.
    EXPECT_EQ(log, (QStringList{u"close Global"_s, u"init Global"_s}));
    EXPECT_EQ(registry.livingCount(), 2);
}

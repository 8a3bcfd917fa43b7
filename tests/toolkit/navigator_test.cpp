#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/navigation/route_stack.h"

using namespace Qt::StringLiterals;
using toolkit::Navigator;

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Pages record themselves so a test can tell which ones are still alive.
struct PageBook {
    QList<QPointer<QWidget>> pages;

    toolkit::PageFactory factory(const QString &name)
    {
        return [this, name] {
            auto *page = new QWidget;
            page->setObjectName(name);
            pages << page;
            return page;
        };
    }

    int alive() const
    {
        int count = 0;
        for (const QPointer<QWidget> &page : pages)
            count += page ? 1 : 0;
        return count;
    }
};

struct Step {
    enum Op { Push, Replace, ClearAndPush, Back } op;
    QString name;
    QVariantMap arguments;
};

struct NavigationCase {
    const char *title;
    QList<Step> steps;
    QStringList expectedStack;
    QVariantMap expectedTopArguments;
};

} // namespace

TEST(Navigator, OperationsLeaveTheExpectedStackAndArguments)
{
    const QVariantMap idArgs{{u"selectedId"_s, u"42"_s}};
    const QVariantMap formArgs{{u"formMode"_s, u"EDIT"_s}};
    const QList<NavigationCase> cases{
        {"push stacks pages with their arguments",
         {{Step::Push, u"/a"_s, {}}, {Step::Push, u"/b"_s, idArgs}},
         {u"/a"_s, u"/b"_s},
         idArgs},
        {"replace swaps only the top",
         {{Step::Push, u"/a"_s, {}}, {Step::Push, u"/b"_s, idArgs}, {Step::Replace, u"/c"_s, formArgs}},
         {u"/a"_s, u"/c"_s},
         formArgs},
        {"replace on an empty stack pushes", {{Step::Replace, u"/a"_s, idArgs}}, {u"/a"_s}, idArgs},
        {"clearAndPush leaves only the new page",
         {{Step::Push, u"/a"_s, {}},
          {Step::Push, u"/b"_s, {}},
          {Step::Push, u"/c"_s, {}},
          {Step::ClearAndPush, u"/d"_s, formArgs}},
         {u"/d"_s},
         formArgs},
        {"back pops the top and the page below gets its own arguments back",
         {{Step::Push, u"/a"_s, idArgs}, {Step::Push, u"/b"_s, formArgs}, {Step::Back, {}, {}}},
         {u"/a"_s},
         idArgs},
        {"back on the last page is refused",
         {{Step::Push, u"/a"_s, idArgs}, {Step::Back, {}, {}}, {Step::Back, {}, {}}},
         {u"/a"_s},
         idArgs},
        {"back on an empty stack does nothing", {{Step::Back, {}, {}}}, {}, {}},
        {"the same route name may be stacked twice",
         {{Step::Push, u"/a"_s, {}},
          {Step::Push, u"/form"_s, idArgs},
          {Step::Push, u"/form"_s, formArgs},
          {Step::Back, {}, {}}},
         {u"/a"_s, u"/form"_s},
         idArgs},
    };

    for (const NavigationCase &c : cases) {
        SCOPED_TRACE(c.title);
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        PageBook book;
        for (const Step &step : c.steps) {
            switch (step.op) {
            case Step::Push:
                navigator.push(step.name, book.factory(step.name), step.arguments);
                break;
            case Step::Replace:
                navigator.replace(step.name, book.factory(step.name), step.arguments);
                break;
            case Step::ClearAndPush:
                navigator.clearAndPush(step.name, book.factory(step.name), step.arguments);
                break;
            case Step::Back:
                navigator.back();
                break;
            }
        }
        flushDeletes();

        EXPECT_EQ(navigator.routeNames(), c.expectedStack);
        EXPECT_EQ(navigator.currentArguments(), c.expectedTopArguments);
        EXPECT_EQ(navigator.arguments(navigator.currentPage()), c.expectedTopArguments);
        // Removed pages are deleted; only the pages on the stack live, and only the top one is shown.
        EXPECT_EQ(book.alive(), navigator.depth());
        for (const QPointer<QWidget> &page : book.pages) {
            if (page) {
                EXPECT_EQ(page->isVisible(), page == navigator.currentPage()) << page->objectName().toStdString();
            }
        }
    }
}

TEST(Navigator, StartOpensTheNamedRouteOrTheFallbackUnderItsOwnName)
{
    struct Case {
        const char *title;
        QString initial;
        QString fallback;
        QStringList expectedStack;
    };
    const QList<Case> cases{
        {"known name", u"/login"_s, u"/splash"_s, {u"/login"_s}},
        {"unknown name opens the fallback", u"/nowhere"_s, u"/splash"_s, {u"/splash"_s}},
        {"empty name opens the fallback", QString(), u"/splash"_s, {u"/splash"_s}},
        {"no fallback in the table opens nothing", u"/nowhere"_s, u"/missing"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        Navigator navigator;
        PageBook book;
        navigator.setRoutes({{u"/app-update"_s, book.factory(u"/app-update"_s)},
                             {u"/splash"_s, book.factory(u"/splash"_s)},
                             {u"/login"_s, book.factory(u"/login"_s)}},
                            c.fallback);
        navigator.start(c.initial);
        EXPECT_EQ(navigator.routeNames(), c.expectedStack);
        EXPECT_EQ(book.alive(), navigator.depth());
        if (!c.expectedStack.isEmpty()) {
            EXPECT_EQ(navigator.currentPage()->objectName(), c.expectedStack.constLast());
        }
    }
}

// A route of the sliding kind comes up from the bottom edge over a still picture of the page it covers, which is
// hidden at once; the page takes its place when the slide ends, or at once when anything else happens meanwhile.
// Other routes, and a sliding page uncovered again, are in place at once.
TEST(Navigator, ASlidingPageComesUpFromTheBottomOverAPictureOfThePageItCovers)
{
    Navigator navigator;
    PageBook book;
    navigator.setRoutes({{u"/list"_s, book.factory(u"/list"_s)},
                         {u"/form"_s, book.factory(u"/form"_s), toolkit::Transition::FromBottom},
                         {u"/print"_s, book.factory(u"/print"_s)}},
                        u"/list"_s);
    navigator.resize(400, 300);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    const auto picture = [&navigator] {
        auto *label = navigator.findChild<QLabel *>(u"coveredPage"_s);
        return label && label->isVisible() ? label : nullptr;
    };

    navigator.routeStack()->push(u"/list"_s);
    QWidget *list = navigator.currentPage();
    EXPECT_EQ(list->pos(), QPoint(0, 0));
    EXPECT_EQ(picture(), nullptr) << "the first page covers nothing";

    // Pushed with the caller's own factory, the page still slides: the transition is the route's.
    navigator.push(u"/form"_s, book.factory(u"/form"_s));
    QWidget *form = navigator.currentPage();
    EXPECT_TRUE(navigator.isSliding());
    EXPECT_TRUE(form->isVisible());
    EXPECT_GT(form->y(), 150);
    EXPECT_TRUE(form->autoFillBackground()) << "nothing of the picture shows through the moving page";
    EXPECT_FALSE(list->isVisible()) << "the covered page itself is hidden at once";
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->pixmap().size(), list->size() * list->devicePixelRatio());
    QTest::qWait(Navigator::slideMs / 2);
    EXPECT_GT(form->y(), 0);
    EXPECT_LT(form->y(), 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator.isSliding(); }, Navigator::slideMs * 4));
    EXPECT_EQ(form->geometry(), navigator.rect());
    EXPECT_FALSE(form->autoFillBackground()) << "the page paints as it did once in place";
    EXPECT_EQ(picture(), nullptr);

    navigator.push(u"/print"_s, book.factory(u"/print"_s));
    EXPECT_FALSE(navigator.isSliding());
    EXPECT_EQ(navigator.currentPage()->pos(), QPoint(0, 0));
    navigator.back();
    EXPECT_FALSE(navigator.isSliding()) << "an uncovered page does not slide in again";
    EXPECT_EQ(form->pos(), QPoint(0, 0));

    // Going back in the middle of a slide ends it: the page below is in place and nothing is left over it.
    navigator.back();
    navigator.push(u"/form"_s, book.factory(u"/form"_s));
    ASSERT_TRUE(navigator.isSliding());
    navigator.back();
    EXPECT_FALSE(navigator.isSliding());
    EXPECT_EQ(picture(), nullptr);
    EXPECT_EQ(navigator.currentPage(), list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry(), navigator.rect());

    // A new size in the middle of a slide puts the page in its place at once.
    navigator.push(u"/form"_s, book.factory(u"/form"_s));
    ASSERT_TRUE(navigator.isSliding());
    navigator.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(navigator.isSliding());
    EXPECT_EQ(navigator.currentPage()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_EQ(picture(), nullptr);
}

// A route that hands over with a movement of its own (the first screen): the page that replaces it moves in from the
// right edge as it fades in, for a second, unless its own route names a transition; a push over it does not move.
TEST(Navigator, APageReplacingAHandingOverRouteMovesInFromTheRightWhileItFades)
{
    Navigator navigator;
    PageBook book;
    navigator.setRoutes(
        {{u"/splash"_s, book.factory(u"/splash"_s), toolkit::Transition::None, toolkit::Transition::FromRightFading},
         {u"/home"_s, book.factory(u"/home"_s)},
         {u"/update"_s, book.factory(u"/update"_s), toolkit::Transition::Fade}},
        u"/home"_s);
    navigator.resize(400, 300);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    const auto opacityOf = [](QWidget *page) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };

    navigator.routeStack()->push(u"/splash"_s);
    navigator.routeStack()->replace(u"/home"_s);
    QWidget *home = navigator.currentPage();
    ASSERT_TRUE(navigator.isSliding());
    EXPECT_GT(home->x(), 300) << "starts at the right edge";
    EXPECT_LT(opacityOf(home), 0.2);
    QTest::qWait(Navigator::fadeMs / 2);
    EXPECT_GT(home->x(), 0);
    EXPECT_LT(home->x(), 400);
    EXPECT_GT(opacityOf(home), 0.2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator.isSliding(); }, Navigator::fadeMs * 3));
    EXPECT_EQ(home->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(home->graphicsEffect(), nullptr);

    // Replacing a route without the hand-over, or pushing over the splash, moves nothing.
    navigator.replace(u"/home"_s, book.factory(u"/home"_s));
    EXPECT_FALSE(navigator.isSliding());
    navigator.clearAndPush(u"/splash"_s, book.factory(u"/splash"_s));
    navigator.push(u"/home"_s, book.factory(u"/home"_s));
    EXPECT_FALSE(navigator.isSliding());
    // A route's own transition wins: the forced update fades in where it stands.
    navigator.clearAndPush(u"/splash"_s, book.factory(u"/splash"_s));
    navigator.replace(u"/update"_s, book.factory(u"/update"_s));
    ASSERT_TRUE(navigator.isSliding());
    EXPECT_EQ(navigator.currentPage()->pos(), QPoint(0, 0));
}

// A route of the fading kind that replaces the page in front comes in over a still picture of that page, at a rising
// opacity, for a second; then it stands alone and whole. Anything else meanwhile ends the fade at once.
TEST(Navigator, AFadingPageReplacesThePageInFrontOverItsPictureForASecond)
{
    Navigator navigator;
    PageBook book;
    navigator.setRoutes(
        {{u"/home"_s, book.factory(u"/home"_s)}, {u"/update"_s, book.factory(u"/update"_s), toolkit::Transition::Fade}},
        u"/home"_s);
    navigator.resize(400, 300);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    const auto picture = [&navigator] {
        auto *label = navigator.findChild<QLabel *>(u"pageBefore"_s);
        return label && label->isVisible() ? label : nullptr;
    };
    const auto opacityOf = [](QWidget *page) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };

    navigator.routeStack()->push(u"/home"_s);
    const QPointer<QWidget> home = navigator.currentPage();
    navigator.replace(u"/update"_s, book.factory(u"/update"_s));
    QWidget *update = navigator.currentPage();
    EXPECT_EQ(navigator.routeNames(), QStringList{u"/update"_s});
    EXPECT_TRUE(navigator.isSliding());
    EXPECT_TRUE(update->isVisible());
    EXPECT_EQ(update->pos(), QPoint(0, 0)) << "a fade does not move the page";
    ASSERT_NE(picture(), nullptr) << "the replaced page stays in sight under the new one";
    EXPECT_EQ(picture()->pixmap().size(), QSize(400, 300) * navigator.devicePixelRatio());
    EXPECT_LT(opacityOf(update), 0.2);
    QTest::qWait(Navigator::fadeMs / 2);
    EXPECT_TRUE(navigator.isSliding()) << "still fading half-way through the second";
    EXPECT_GT(opacityOf(update), 0.2);
    EXPECT_LT(opacityOf(update), 0.9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator.isSliding(); }, Navigator::fadeMs * 3));
    EXPECT_EQ(update->graphicsEffect(), nullptr);
    EXPECT_EQ(picture(), nullptr);
    EXPECT_TRUE(home.isNull() || !home->isVisible());

    // A new size in the middle of a fade puts the page in front whole at once.
    navigator.clearAndPush(u"/home"_s, book.factory(u"/home"_s));
    EXPECT_FALSE(navigator.isSliding()) << "only the fading route fades";
    navigator.replace(u"/update"_s, book.factory(u"/update"_s));
    ASSERT_TRUE(navigator.isSliding());
    navigator.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(navigator.isSliding());
    EXPECT_EQ(navigator.currentPage()->graphicsEffect(), nullptr);
    EXPECT_EQ(navigator.currentPage()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_EQ(picture(), nullptr);
}

// What the controllers drive: the same stack, opening the table's pages by name.
TEST(NavigatorRouteStack, OpensTheTablesPagesByNameAndIgnoresANameTheTableLacks)
{
    struct Case {
        const char *title;
        std::function<void(toolkit::RouteStack &)> act;
        QStringList expectedStack;
        QVariantMap expectedArguments;
    };
    const QVariantMap brand{{u"useBrand"_s, u"Zeno"_s}};
    const QList<Case> cases{
        {"push with arguments",
         [&](toolkit::RouteStack &s) { s.push(u"/details"_s, brand); },
         {u"/list"_s, u"/form"_s, u"/details"_s},
         brand},
        {"replace", [](toolkit::RouteStack &s) { s.replace(u"/details"_s); }, {u"/list"_s, u"/details"_s}, {}},
        {"clear and push", [](toolkit::RouteStack &s) { s.clearAndPush(u"/details"_s); }, {u"/details"_s}, {}},
        {"back", [](toolkit::RouteStack &s) { s.back(); }, {u"/list"_s}, {}},
        {"a name the table lacks opens nothing",
         [](toolkit::RouteStack &s) { s.push(u"/nowhere"_s); },
         {u"/list"_s, u"/form"_s},
         {{u"at"_s, 2}}},
        {"back from a route no longer in front stays",
         [](toolkit::RouteStack &s) { s.backFrom(s.currentRoute() - 1); },
         {u"/list"_s, u"/form"_s},
         {{u"at"_s, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        Navigator navigator;
        PageBook book;
        navigator.setRoutes({{u"/details"_s, book.factory(u"/details"_s)}}, u"/details"_s);
        navigator.push(u"/list"_s, book.factory(u"/list"_s));
        navigator.push(u"/form"_s, book.factory(u"/form"_s), {{u"at"_s, 2}});
        toolkit::RouteStack &stack = *navigator.routeStack();

        c.act(stack);

        EXPECT_EQ(navigator.routeNames(), c.expectedStack);
        EXPECT_EQ(stack.currentRoute(), navigator.currentRoute());
        EXPECT_EQ(stack.currentArguments(), c.expectedArguments);
    }
}

TEST(NavigatorRouteStack, TellsItsListenersOfARemovedRouteBeforeTheNavigatorsOwn)
{
    Navigator navigator;
    navigator.push(u"/a"_s, [] { return new QWidget; });
    navigator.push(u"/b"_s, [] { return new QWidget; });
    const Navigator::RouteId top = navigator.currentRoute();
    QStringList events;
    // The navigator's own listener connects first, yet hears second: the controller registry follows the stack and
    // disposes of a route's controllers before anything watching the navigator reacts.
    QObject::connect(&navigator, &Navigator::routeRemoved, &navigator,
                     [&](Navigator::RouteId route, const QString &name) {
                         events << u"navigator %1 %2"_s.arg(route == top).arg(name);
                     });
    QObject::connect(navigator.routeStack(), &toolkit::RouteStack::routeRemoved, &navigator,
                     [&](toolkit::RouteStack::RouteId route, const QString &name) {
                         events << u"stack %1 %2"_s.arg(route == top).arg(name);
                     });

    navigator.routeStack()->back();

    EXPECT_EQ(events, (QStringList{u"stack 1 /b"_s, u"navigator 1 /b"_s}));
}

TEST(Navigator, ClearAndPushRemovesRoutesTopFirstBeforeTheNewPageIsBuilt)
{
    Navigator navigator;
    PageBook book;
    QStringList events;
    QObject::connect(&navigator, &Navigator::routeRemoved, &navigator,
                     [&](Navigator::RouteId, const QString &name) { events << u"removed "_s + name; });
    for (const QString &name : {u"/a"_s, u"/b"_s, u"/c"_s})
        navigator.push(name, book.factory(name));
    QSignalSpy changed(&navigator, &Navigator::currentChanged);

    navigator.clearAndPush(u"/d"_s, [&] {
        events << u"built /d"_s;
        return book.factory(u"/d"_s)();
    });

    EXPECT_EQ(events, (QStringList{u"removed /c"_s, u"removed /b"_s, u"removed /a"_s, u"built /d"_s}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).toString(), u"/d"_s);
}

TEST(Navigator, TheNewRouteIsInFrontWhileItsPageIsBuilt)
{
    Navigator navigator;
    navigator.push(u"/a"_s, [] { return new QWidget; });
    const Navigator::RouteId below = navigator.currentRoute();
    const QVariantMap args{{u"formTitle"_s, u"Brand"_s}};

    Navigator::RouteId seenRoute = 0;
    QVariantMap seenArguments;
    QString seenName;
    navigator.push(
        u"/form"_s,
        [&] {
            seenRoute = navigator.currentRoute();
            seenArguments = navigator.currentArguments();
            seenName = navigator.currentName();
            return new QWidget;
        },
        args);

    EXPECT_NE(seenRoute, below);
    EXPECT_EQ(seenRoute, navigator.currentRoute());
    EXPECT_EQ(seenRoute, navigator.routeOf(navigator.currentPage()));
    EXPECT_EQ(seenArguments, args);
    EXPECT_EQ(seenName, u"/form"_s);
}

TEST(Navigator, APageClosingItselfWhileBuiltIsRemovedRightAfterwards)
{
    // A page opened without the arguments it needs closes itself at once.
    Navigator navigator;
    navigator.push(u"/a"_s, [] { return new QWidget; });
    QPointer<QWidget> closing;
    navigator.push(u"/form"_s, [&] {
        if (navigator.currentArguments().isEmpty())
            navigator.back();
        closing = new QWidget;
        return closing.data();
    });
    flushDeletes();

    EXPECT_EQ(navigator.routeNames(), QStringList{u"/a"_s});
    EXPECT_TRUE(closing.isNull());
}

TEST(Navigator, APageThatCannotBeBuiltLeavesTheStackAsItWas)
{
    Navigator navigator;
    navigator.push(u"/a"_s, [] { return new QWidget; });
    QWidget *before = navigator.currentPage();
    QSignalSpy removed(&navigator, &Navigator::routeRemoved);
    QSignalSpy changed(&navigator, &Navigator::currentChanged);

    navigator.push(u"/broken"_s, [] { return nullptr; });
    navigator.push(u"/empty"_s, nullptr);

    EXPECT_EQ(navigator.routeNames(), QStringList{u"/a"_s});
    EXPECT_EQ(navigator.currentPage(), before);
    // The half-made routes are announced as removed, so whatever they had bound goes with them.
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(changed.count(), 0);
}

TEST(Navigator, APageClosedFromItsOwnButtonOutlivesTheClick)
{
    Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    navigator.push(u"/a"_s, [] { return new QWidget; });
    QPointer<QPushButton> close;
    navigator.push(u"/b"_s, [&] {
        auto *page = new QWidget;
        close = new QPushButton(u"Close"_s, page);
        QObject::connect(close.data(), &QPushButton::clicked, &navigator, &Navigator::back);
        (new QVBoxLayout(page))->addWidget(close);
        return page;
    });
    QCoreApplication::processEvents();

    QTest::mouseClick(close.data(), Qt::LeftButton);
    EXPECT_EQ(navigator.routeNames(), QStringList{u"/a"_s});
    EXPECT_FALSE(close.isNull()); // deleted later, not under the click
    flushDeletes();
    EXPECT_TRUE(close.isNull());
}

TEST(Navigator, APageBelowIsNotShownInPassingWhileThePagesAboveAreReplaced)
{
    // A page that starts work when it comes on screen must not see a show event for a page it never displayed.
    class ShowCounter : public QObject {
    public:
        int shows = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            shows += event->type() == QEvent::Show ? 1 : 0;
            return false;
        }
    };
    Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    ShowCounter counter;
    navigator.push(u"/frame"_s, [&] {
        auto *page = new QWidget;
        page->installEventFilter(&counter);
        return page;
    });
    QWidget *frame = navigator.currentPage();
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(frame->geometry(), navigator.rect());

    navigator.push(u"/form"_s, [] { return new QWidget; });
    navigator.replace(u"/print"_s, [] { return new QWidget; });
    EXPECT_EQ(counter.shows, 1);
    EXPECT_FALSE(frame->isVisible());

    navigator.back();
    EXPECT_EQ(counter.shows, 2);
    EXPECT_TRUE(frame->isVisible());
    navigator.resize(500, 200);
    EXPECT_EQ(frame->geometry(), navigator.rect());
}

namespace {

QToolButton *backButtonOf(QWidget *page)
{
    return page ? page->findChild<QToolButton *>(u"backButton"_s) : nullptr;
}

// A page with a top bar, as the application's pages build them.
QWidget *pageWithBar(const QString &title)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *bar = new toolkit::AppBar(page);
    bar->setTitle(new QLabel(title));
    column->addWidget(bar);
    column->addStretch(1);
    return page;
}

// A page that shows a drawer above itself until Escape closes it.
class PageWithDrawer : public QWidget, public toolkit::DismissibleOverlays {
public:
    bool drawerOpen = true;
    bool dismissOverlay() override { return std::exchange(drawerOpen, false); }
};

// A page with unsaved work: answers the navigator's question as the test says, now or later.
class PageWithWork : public QWidget, public toolkit::LeaveGuard {
public:
    int asked = 0;
    bool agree = false;
    std::function<void()> pendingLeave;
    void confirmLeave(std::function<void()> leave) override
    {
        ++asked;
        if (agree)
            leave();
        else
            pendingLeave = std::move(leave);
    }
};

// A navigator shown as the active window, so window-wide keys reach it.
struct ActiveNavigator {
    Navigator navigator;

    ActiveNavigator()
    {
        navigator.resize(480, 360);
        navigator.show();
        navigator.activateWindow();
    }
    bool active() { return QTest::qWaitForWindowActive(&navigator); }
};

} // namespace

TEST(NavigatorBack, EveryPageAboveAnotherGetsTheArrowAndTheBottomPageNever)
{
    Navigator navigator;
    navigator.push(u"/dashboard"_s, [] { return pageWithBar(u"Dashboard"_s); });
    EXPECT_EQ(backButtonOf(navigator.currentPage()), nullptr) << "the bottom page";

    navigator.push(u"/common-area"_s, [] { return pageWithBar(u"Edit Sale Invoice"_s); });
    QToolButton *arrow = backButtonOf(navigator.currentPage());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->toolTip(), u"Back");
    auto *bar = navigator.currentPage()->findChild<toolkit::AppBar *>();
    EXPECT_EQ(bar->leading(), arrow) << "in the leading slot of the page's top bar";

    // A page without a top bar gets it at its top-left corner.
    navigator.push(u"/member-media"_s, [] { return new QWidget; });
    arrow = backButtonOf(navigator.currentPage());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->parentWidget(), navigator.currentPage());
    EXPECT_LT(arrow->x(), 10);
    EXPECT_LT(arrow->y(), 10);

    // A page that replaces the whole stack, or the only page, is the bottom one again.
    navigator.clearAndPush(u"/splash"_s, [] { return pageWithBar(u"Splash"_s); });
    EXPECT_EQ(backButtonOf(navigator.currentPage()), nullptr);
    navigator.replace(u"/login"_s, [] { return pageWithBar(u"Login"_s); });
    EXPECT_EQ(backButtonOf(navigator.currentPage()), nullptr);
    // A page that replaces a page above another keeps the way back.
    navigator.push(u"/shopping"_s, [] { return pageWithBar(u"New Sale Info"_s); });
    navigator.replace(u"/print"_s, [] { return pageWithBar(u"Print & Share"_s); });
    EXPECT_NE(backButtonOf(navigator.currentPage()), nullptr);
}

TEST(NavigatorBack, ArrowEscapeAltLeftAndTheMouseBackButtonCloseTheTopPageOnly)
{
    const struct {
        const char *way;
        std::function<void(Navigator &)> goBack;
    } cases[] = {
        {"back arrow", [](Navigator &n) { backButtonOf(n.currentPage())->click(); }},
        {"Escape", [](Navigator &n) { QTest::keyClick(n.currentPage(), Qt::Key_Escape); }},
        {"Alt+Left", [](Navigator &n) { QTest::keyClick(n.currentPage(), Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back button",
         [](Navigator &n) {
             QWidget *inside = n.currentPage()->findChild<QLabel *>();
             QTest::mouseClick(inside ? inside : n.currentPage(), Qt::BackButton);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        ActiveNavigator shown;
        ASSERT_TRUE(shown.active());
        Navigator &navigator = shown.navigator;
        navigator.push(u"/dashboard"_s, [] { return pageWithBar(u"Dashboard"_s); });
        navigator.push(u"/shopping"_s, [] { return pageWithBar(u"New Sale Info"_s); });
        navigator.push(u"/print"_s, [] { return pageWithBar(u"Print & Share"_s); });

        c.goBack(navigator);
        EXPECT_EQ(navigator.routeNames(), (QStringList{u"/dashboard"_s, u"/shopping"_s}));
        c.goBack(navigator);
        EXPECT_EQ(navigator.routeNames(), QStringList{u"/dashboard"_s});
        // The bottom page has no arrow, and the keys leave it in place.
        QTest::keyClick(navigator.currentPage(), Qt::Key_Escape);
        QTest::keyClick(navigator.currentPage(), Qt::Key_Left, Qt::AltModifier);
        QTest::mouseClick(navigator.currentPage(), Qt::BackButton);
        EXPECT_EQ(navigator.routeNames(), QStringList{u"/dashboard"_s});
        flushDeletes();
    }
}

TEST(NavigatorBack, EscapeClosesWhatThePageShowsAboveItselfFirst)
{
    ActiveNavigator shown;
    ASSERT_TRUE(shown.active());
    Navigator &navigator = shown.navigator;
    navigator.push(u"/dashboard"_s, [] { return new QWidget; });
    PageWithDrawer *page = nullptr;
    navigator.push(u"/shopping"_s, [&] { return page = new PageWithDrawer; });

    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(page->drawerOpen);
    EXPECT_EQ(navigator.depth(), 2) << "the first Escape only closes the drawer";
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST(NavigatorBack, AnArrowClickedAfterItsPageWentDoesNotCloseThePageBelow)
{
    Navigator navigator;
    navigator.push(u"/dashboard"_s, [] { return new QWidget; });
    navigator.push(u"/shopping"_s, [] { return new QWidget; });
    navigator.push(u"/print"_s, [] { return new QWidget; });
    QPointer<QToolButton> printArrow = backButtonOf(navigator.currentPage());
    ASSERT_TRUE(printArrow);
    navigator.back();
    // The print page is on its way out but not deleted yet: a queued second click reaches its arrow.
    ASSERT_TRUE(printArrow);
    printArrow->click();
    EXPECT_EQ(navigator.routeNames(), (QStringList{u"/dashboard"_s, u"/shopping"_s}));
    flushDeletes();
}

TEST(NavigatorBack, EveryWayBackAsksAPageWithWorkAndLeavesOnlyWhenItAgrees)
{
    const struct {
        const char *way;
        std::function<void(Navigator &)> goBack;
    } cases[] = {
        {"back arrow", [](Navigator &n) { backButtonOf(n.currentPage())->click(); }},
        {"Escape", [](Navigator &n) { QTest::keyClick(n.currentPage(), Qt::Key_Escape); }},
        {"Alt+Left", [](Navigator &n) { QTest::keyClick(n.currentPage(), Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back button", [](Navigator &n) { QTest::mouseClick(n.currentPage(), Qt::BackButton); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        ActiveNavigator shown;
        ASSERT_TRUE(shown.active());
        Navigator &navigator = shown.navigator;
        navigator.push(u"/dashboard"_s, [] { return new QWidget; });
        PageWithWork *page = nullptr;
        navigator.push(u"/common-area"_s, [&] { return page = new PageWithWork; });

        // Given the page keeps its work, when the user goes back, then the page is asked and stays
        c.goBack(navigator);
        EXPECT_EQ(page->asked, 1);
        EXPECT_EQ(navigator.depth(), 2);

        // When the user agrees later, the page closes; an agreement that comes after another page went in front
        // closes nothing
        navigator.push(u"/print"_s, [] { return new QWidget; });
        page->pendingLeave();
        EXPECT_EQ(navigator.depth(), 3);
        navigator.back();
        page->pendingLeave();
        EXPECT_EQ(navigator.routeNames(), QStringList{u"/dashboard"_s});
        flushDeletes();
    }

    // The application's own back() (after a save) never asks.
    Navigator navigator;
    navigator.push(u"/dashboard"_s, [] { return new QWidget; });
    PageWithWork *page = nullptr;
    navigator.push(u"/common-area"_s, [&] { return page = new PageWithWork; });
    navigator.back();
    EXPECT_EQ(page->asked, 0);
    EXPECT_EQ(navigator.depth(), 1);
    flushDeletes();
}

TEST(NavigatorBack, AnOpenPopUpClosesBeforeAnythingElse)
{
    ActiveNavigator shown;
    ASSERT_TRUE(shown.active());
    Navigator &navigator = shown.navigator;
    navigator.push(u"/dashboard"_s, [] { return new QWidget; });
    PageWithDrawer *page = nullptr;
    navigator.push(u"/shopping"_s, [&] { return page = new PageWithDrawer; });
    // A suggestion list left showing while the keyboard stayed with its field.
    auto *list = new QWidget(page, Qt::Popup);
    list->resize(120, 80);
    list->show();
    ASSERT_TRUE(list->isVisible());

    backButtonOf(page)->click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(page->drawerOpen);
    EXPECT_EQ(navigator.depth(), 2);
    backButtonOf(page)->click();
    EXPECT_FALSE(page->drawerOpen);
    EXPECT_EQ(navigator.depth(), 2);
    backButtonOf(page)->click();
    EXPECT_EQ(navigator.depth(), 1);
    flushDeletes();
}

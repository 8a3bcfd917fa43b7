#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "lists_support.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "lockedFiles/kit/record_row.h"
#include "toolkit/widgets/skeleton_list.h"
#include "toolkit/widgets/virtual_list.h"

using namespace Qt::StringLiterals;

namespace {

QStringList textsIn(const QWidget *widget)
{
    QStringList texts;
    if (!widget)
        return texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

class ListAreaTest : public ::testing::Test {
protected:
    FakeModule module;
    GlobalController global{idleSeams()};
    std::unique_ptr<ListArea> area;

    void TearDown() override
    {
        area.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A tab-1 area with its search row and filter button, shown at 400 x 460 (the list's view about 400 high).
    ListArea *show(std::function<void()> onFilter = {})
    {
        area = std::make_unique<MyTab1DisplayArea>(&module, true, true, QIcon(), std::move(onFilter), &global);
        area->setRowBuilder(module.rows(0));
        area->resize(400, 460);
        area->show();
        QCoreApplication::processEvents();
        return area.get();
    }

    toolkit::VirtualList *list() const { return area->list(); }

    void scrollTo(int value)
    {
        list()->verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
    }
};

// Given the tab's state, when the area draws, then it shows the view, rows and search row of that state.
TEST_F(ListAreaTest, DrawsTheViewOfTheTabsState)
{
    struct Case {
        const char *name;
        int connection;
        int usePage;
        bool loading;
        int records;
        bool more;
        const char *search;
        ListArea::View view;
        int rows; // rows of the list, the loading row included
        bool loadingRowLast;
        bool searchRow;
        const char *text; // a text the placeholder shows
    };
    const Case cases[] = {
        {"offline", 0, 2, false, 3, true, "", ListArea::View::Offline, 4, true, false, "Network Error"},
        {"offline while the first page loads", 0, 1, true, 0, true, "", ListArea::View::Offline, 1, true, false,
         "Internet not found !!"},
        {"first page loading: the search row stays", 1, 1, true, 0, true, "", ListArea::View::Skeleton, 1, true, true,
         nullptr},
        {"later page loading keeps the rows", 1, 2, true, 3, true, "", ListArea::View::Rows, 4, true, true, nullptr},
        {"rows with more pages", 1, 2, false, 3, true, "", ListArea::View::Rows, 4, true, true, nullptr},
        {"rows, all loaded", 1, 2, false, 3, false, "", ListArea::View::Rows, 3, false, true, nullptr},
        {"search text: no loading row", 1, 2, false, 3, true, "abc", ListArea::View::Rows, 3, false, true, nullptr},
        {"empty", 1, 1, false, 0, false, "", ListArea::View::Empty, 0, false, true, "Content unavailable"},
        {"empty, more claimed", 1, 2, false, 0, true, "", ListArea::View::Empty, 1, true, true, "Content not found"},
    };
    // Asking for more is looked at elsewhere; here it must not change the state under test.
    module.loadsOnFetch = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        module.tab1SearchText = QString::fromUtf8(c.search);
        show();
        // The state changes after the area is up, so each change must redraw it.
        module.tab1Data.reset(FakeModule::records(c.records));
        module.tab1MoreData.set(c.more);
        module.tab1UsePage.set(c.usePage);
        module.isLoadingTab1.set(c.loading);
        global.connectionStatus.set(c.connection);
        QCoreApplication::processEvents();

        EXPECT_EQ(area->view(), c.view);
        EXPECT_EQ(list()->rowCount(), c.rows);
        if (c.rows > 0 && c.view == ListArea::View::Rows) {
            QWidget *last = list()->rowWidget(c.rows - 1);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->objectName() == u"loadingRow", c.loadingRowLast);
            EXPECT_TRUE(list()->isVisible());
        }
        EXPECT_EQ(area->searchBox()->isVisible(), c.searchRow);
        if (c.view == ListArea::View::Skeleton) {
            auto *skeleton = area->placeholder()->findChild<toolkit::SkeletonList *>();
            ASSERT_NE(skeleton, nullptr);
            EXPECT_EQ(skeleton->rows().size(), 12);
        }
        if (c.text) {
            EXPECT_TRUE(textsIn(area->placeholder()).contains(QString::fromUtf8(c.text)));
        }

        global.connectionStatus.set(1);
        module.isLoadingTab1.set(false);
    }
}

// Given a list with a later page on its way, when the page arrives, then its rows follow the earlier ones and the
// rows already built stay the same widgets.
TEST_F(ListAreaTest, ANextPageAppendsBelowTheRowsInView)
{
    module.tab1Data.reset(FakeModule::records(3));
    module.tab1UsePage.set(2);
    show();
    QWidget *first = list()->rowWidget(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list()->rowCount(), 4);

    module.isLoadingTab1.set(true);
    module.deliverPage(2, false);
    QCoreApplication::processEvents();

    EXPECT_EQ(area->view(), ListArea::View::Rows);
    EXPECT_EQ(list()->rowCount(), 5);
    EXPECT_EQ(list()->rowWidget(0), first);
    auto *fourth = qobject_cast<QLabel *>(list()->rowWidget(3));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->text(), u"record 3");
}

// A floating button over the area's bottom-right corner, where the module screens put theirs, covers none of the
// rows once the list is scrolled to its end, whether the list is long or ends inside the view.
TEST_F(ListAreaTest, AFloatingButtonCoversNoRowAtTheEndOfTheList)
{
    for (const int count : {30, 4}) {
        SCOPED_TRACE(count);
        module.tab1Data.reset(FakeModule::records(count));
        module.tab1MoreData.set(false);
        show();
        const int size = common_tabs_display::floatingButtonSize;
        const int margin = common_tabs_display::floatingButtonMargin;
        const QRect button(area->width() - size - margin, area->height() - size - margin, size, size);
        scrollTo(list()->verticalScrollBar()->maximum());

        QWidget *last = list()->rowWidget(count - 1);
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(last->isVisible());
        const QRect lastRow(last->mapTo(area.get(), QPoint()), last->size());
        EXPECT_LE(lastRow.bottom(), button.top()) << "the last row ends above the button";
        EXPECT_EQ(list()->distanceToEnd(), 0);
        area.reset();
    }
}

// Given a module screen whose rows end in their "Edit Data" button, when the list is scrolled anywhere (each row in
// turn the last one in view, and every position between), then no part of a row's button that shows lies under the
// floating button: the list's view stops above the band the button floats over. A screen without the button gives
// the band back to the rows.
TEST(ModuleScreenFloatingButton, HidesNoRowsButtonAtAnyScrollPosition)
{
    FakeModule module;
    module.tab1Data.reset(FakeModule::records(40));
    module.tab1MoreData.set(false);
    GlobalController global{idleSeams()};
    ModuleScreen screen(&module, &global, {.tabs = {{}, {}}});
    screen.useRecordRows(0, [&module](int index) {
        RecordRowValues values;
        values.id = QString::number(index);
        values.title = module.tab1Data.at(index).name;
        values.lines = {u"line"_s};
        return values;
    });
    screen.resize(500, 600);
    screen.show();
    QCoreApplication::processEvents();

    toolkit::VirtualList *list = screen.area(0)->list();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows must overflow the view";
    const QToolButton *floating = screen.addButton();
    ASSERT_TRUE(floating->isVisible());
    const QRect button(floating->mapTo(&screen, QPoint()), floating->size());
    const QRect view(list->viewport()->mapTo(&screen, QPoint()), list->viewport()->size());

    // Each row brought to the bottom of the view, then every few pixels of the way.
    QList<int> positions;
    for (int row = 0; row < list->rowCount(); ++row)
        positions << std::clamp(list->rowTop(row) + list->rowHeight(row) - view.height(), 0, bar->maximum());
    for (int value = 0; value <= bar->maximum(); value += 7)
        positions << value;
    int checked = 0;
    for (const int value : positions) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        for (int row = 0; row < list->rowCount(); ++row) {
            const QWidget *widget = list->rowWidget(row);
            const auto *edit = widget ? widget->findChild<QToolButton *>(u"editData"_s) : nullptr;
            if (!edit || !edit->isVisible())
                continue;
            const QRect shown = QRect(edit->mapTo(&screen, QPoint()), edit->size()) & view;
            if (shown.isEmpty())
                continue;
            ++checked;
            EXPECT_FALSE(shown.intersects(button)) << "row " << row << " at scroll " << value;
        }
    }
    EXPECT_GT(checked, list->rowCount()) << "no buttons were looked at";

    const int withBand = list->viewport()->height();
    screen.hideFloatingButton();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->viewport()->height(), withBand + common_tabs_display::floatingButtonRoom);
}

// Given a screen's drawers, each where the screen put it, when a tab's filter button is pressed, then tab 1's opens
// the start drawer (against the left edge) and tab 2's the end drawer (against the right edge), one at a time; a
// screen with one drawer opens it from either button. Going back closes the open drawer alone.
TEST(ModuleScreenDrawers, EachFilterButtonOpensTheDrawerOfItsSide)
{
    using Side = ModuleScreen::DrawerSide;
    struct Case {
        const char *name;
        bool start;
        bool end;
        // What tab 1's and tab 2's buttons open: the start drawer ('s') or the end drawer ('e').
        char tab1Opens;
        char tab2Opens;
    };
    const Case cases[] = {
        {"a drawer on each side", true, true, 's', 'e'},
        {"an end drawer alone", false, true, 'e', 'e'},
        {"a start drawer alone", true, false, 's', 's'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeModule module;
        module.loadsOnFetch = false;
        GlobalController global{idleSeams()};
        ModuleScreen screen(&module, &global, {.tabs = {{true, true}, {true, true}}});
        if (c.start)
            screen.setDrawer(ModuleScreen::filterPanel({}), Side::Start);
        if (c.end)
            screen.setDrawer(ModuleScreen::filterPanel({}), Side::End);
        screen.resize(800, 600);
        screen.show();
        QCoreApplication::processEvents();
        const auto drawerOf = [&screen](char side) { return screen.drawer(side == 's' ? Side::Start : Side::End); };
        const std::pair<int, char> presses[] = {{0, c.tab1Opens}, {1, c.tab2Opens}};
        for (const auto &[tab, opens] : presses) {
            SCOPED_TRACE(tab + 1);
            module.selectedTab.set(tab);
            QCoreApplication::processEvents();
            QToolButton *filter = screen.area(tab)->filterButton();
            ASSERT_NE(filter, nullptr);
            filter->click();
            QWidget *open = drawerOf(opens);
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->isVisible());
            EXPECT_EQ(open->width(), ModuleScreen::drawerWidth);
            EXPECT_EQ(open->x(), opens == 's' ? 0 : 800 - ModuleScreen::drawerWidth);
            const char other = opens == 's' ? 'e' : 's';
            if (QWidget *closed = drawerOf(other)) {
                EXPECT_FALSE(closed->isVisible()) << "one drawer at a time";
            }
            EXPECT_TRUE(screen.dismissOverlay());
            EXPECT_FALSE(screen.isDrawerOpen());
        }
    }
}

// Given the row builders a screen gave its areas (the kit's record rows, and rows drawn from a part of the controller),
// when a row is asked for after the controller is gone, then no row is drawn and nothing of the controller is read.
TEST(ModuleScreenRows, ABuilderThatOutlivesItsControllerDrawsNoRow)
{
    auto module = std::make_unique<FakeModule>();
    module->tab1Data.reset(FakeModule::records(3));
    module->tab2Data.reset(FakeModule::records(3));
    GlobalController global{idleSeams()};
    ModuleScreen screen(module.get(), &global, {.tabs = {{}, {}}});
    screen.useRecordRows(0, [source = module.get()](int index) {
        RecordRowValues values;
        values.title = source->tab1Data.at(index).name;
        return values;
    });
    screen.setRowBuilder(1, ModuleScreen::rowsFrom(module.get(), [](FakeModule *source, int index, QWidget *recycled) {
                             return source->rows(1)(index, recycled);
                         }));
    const ListArea::RowBuilder kept[] = {screen.area(0)->rowBuilder(), screen.area(1)->rowBuilder()};
    for (const ListArea::RowBuilder &builder : kept) {
        std::unique_ptr<QWidget> drawn(builder(2, nullptr));
        EXPECT_NE(drawn, nullptr) << "drawn while the controller lives";
    }

    module.reset();
    for (const ListArea::RowBuilder &builder : kept) {
        QWidget recycled;
        EXPECT_EQ(builder(2, &recycled), nullptr);
        EXPECT_EQ(builder(0, nullptr), nullptr);
    }
}

// Given a module screen and a dropped connection, every tab's area shows the offline view when the screen was handed
// the global controller, and none does when it was handed none.
TEST(ModuleScreenConnection, EveryAreaReadsTheHandedGlobalController)
{
    FakeModule module;
    module.loadsOnFetch = false;
    GlobalController global{idleSeams()};
    global.connectionStatus.set(0);
    struct Case {
        const char *name;
        GlobalController *handed;
        ListArea::View view;
    };
    const Case cases[] = {{"handed", &global, ListArea::View::Offline}, {"none", nullptr, ListArea::View::Empty}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleScreen screen(&module, c.handed, {.tabs = {{}, {}}});
        screen.show();
        QCoreApplication::processEvents();
        for (int tab = 0; tab < 2; ++tab) {
            ASSERT_NE(screen.area(tab), nullptr);
            EXPECT_EQ(screen.area(tab)->view(), c.view) << "tab " << tab + 1;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Paging by scroll position: one request per arrival at the end, none while loading, and a list that ends inside
// the view, or is jumped to its end, still asks.
TEST_F(ListAreaTest, AsksForTheNextPageWhenTheEndComesNear)
{
    module.tab1Data.reset(FakeModule::records(30));
    module.tab1UsePage.set(2);
    show();
    ASSERT_TRUE(module.fetches.isEmpty()) << "the end is far away";
    const int end = list()->verticalScrollBar()->maximum();

    // Near the end (50 px left): one request.
    scrollTo(end - 50);
    EXPECT_EQ(module.fetches, QStringList{u"1 scroll"_s});
    // Further moves while the page loads ask nothing more.
    scrollTo(end);
    scrollTo(end - 500);
    scrollTo(end - 30);
    EXPECT_EQ(module.fetches.size(), 1);

    // The page arrives below: the end is far again, nothing asked.
    module.deliverPage(20, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(module.fetches.size(), 1);

    // A jump straight to the very end (distance 0) asks again.
    scrollTo(list()->verticalScrollBar()->maximum());
    EXPECT_EQ(module.fetches.size(), 2);

    // With no more pages the end asks nothing.
    module.deliverPage(5, false);
    QCoreApplication::processEvents();
    scrollTo(0);
    scrollTo(list()->verticalScrollBar()->maximum());
    EXPECT_EQ(module.fetches.size(), 2);
}

TEST_F(ListAreaTest, AShortListKeepsAskingUntilTheViewIsFullOrNoPagesRemain)
{
    module.tab1Data.reset(FakeModule::records(2));
    module.tab1UsePage.set(2);
    show();
    // The list ends inside the view: asked at once.
    EXPECT_EQ(module.fetches, QStringList{u"1 scroll"_s});

    module.deliverPage(2, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(module.fetches.size(), 2) << "still short after the page: asks again";

    module.deliverPage(2, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(module.fetches.size(), 2) << "no pages left";
}

TEST_F(ListAreaTest, WithSearchTextTheEndStillAsksWhileMorePagesExist)
{
    module.tab1SearchText = QStringLiteral("rec");
    module.tab1Data.reset(FakeModule::records(30));
    module.tab1UsePage.set(2);
    show();
    EXPECT_EQ(list()->rowCount(), 30);
    scrollTo(list()->verticalScrollBar()->maximum());
    EXPECT_EQ(module.fetches, QStringList{u"1 scroll"_s});
}

TEST_F(ListAreaTest, ARequestThatFailsLetsTheNextArrivalAskAgain)
{
    module.tab1Data.reset(FakeModule::records(30));
    module.tab1UsePage.set(2);
    show();
    scrollTo(list()->verticalScrollBar()->maximum());
    ASSERT_EQ(module.fetches.size(), 1);
    // The request fails: loading ends, nothing appended.
    module.isLoadingTab1.set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(module.fetches.size(), 2) << "still at the end after the failure: the same page is asked again";
}

TEST_F(ListAreaTest, ThousandsOfRecordsHoldOnlyTheRowsInView)
{
    module.tab1Data.reset(FakeModule::records(1500));
    module.tab1MoreData.set(false);
    show();
    const int inView = list()->viewport()->height() / FakeModule::rowHeight + 1;
    const int bound = inView + 2 * list()->overscan() + 2;
    EXPECT_LE(list()->liveRowCount(), bound);

    QScrollBar *bar = list()->verticalScrollBar();
    for (int value = 0; value < bar->maximum(); value += 97)
        scrollTo(value);
    scrollTo(bar->maximum());
    EXPECT_LE(list()->liveRowCount(), bound);
    EXPECT_LE(module.rowsBuilt, bound + 2) << "rows scrolled out are reused, not rebuilt";
    auto *last = qobject_cast<QLabel *>(list()->rowWidget(1499));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), u"record 1499");
}

// Given two areas over one controller's tab (a screen and a second view of it), each draws its rows with the builder
// its own view gave it, whichever came last; a builder given to a shown area redraws the rows in view with it.
TEST_F(ListAreaTest, EachAreaDrawsItsRowsWithItsOwnBuilder)
{
    module.tab1Data.reset(FakeModule::records(3));
    module.tab1MoreData.set(false);
    show();
    MyTab1DisplayArea other(&module, true, true, QIcon(), {}, &global);
    other.setRowBuilder([](int index, QWidget *recycled) -> QWidget * {
        auto *label = qobject_cast<QLabel *>(recycled);
        if (!label)
            label = new QLabel;
        label->setText(u"other %1"_s.arg(index));
        return label;
    });
    other.resize(400, 460);
    other.show();
    QCoreApplication::processEvents();
    auto rowText = [](const ListArea &shown, int index) {
        auto *label = qobject_cast<QLabel *>(shown.list()->rowWidget(index));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(rowText(*area, 2), u"record 2");
    EXPECT_EQ(rowText(other, 2), u"other 2");

    area->setRowBuilder({});
    QCoreApplication::processEvents();
    EXPECT_EQ(list()->rowWidget(0), nullptr) << "without a builder a record takes no row";
    area->setRowBuilder(module.rows(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowText(*area, 0), u"record 0");
    EXPECT_EQ(rowText(other, 0), u"other 0");
}

// Given the search box, typing fills the search text without fetching; Enter, and emptying the box, start over.
TEST_F(ListAreaTest, SearchWritesTheTextAndStartsOverOnEnterOrWhenEmptied)
{
    module.tab1Data.reset(FakeModule::records(30));
    module.tab1UsePage.set(2);
    module.tab1SearchText = QStringLiteral("old");
    show();
    EXPECT_EQ(area->searchBox()->objectName(), u"searchTab1");
    EXPECT_EQ(area->searchBox()->placeholderText(), u"Search...");
    EXPECT_EQ(area->searchBox()->text(), u"old");

    area->searchBox()->clear();
    QTest::keyClicks(area->searchBox(), QStringLiteral("ab"));
    // clear() is not an edit; the typed letters are.
    EXPECT_EQ(module.tab1SearchText, u"ab");
    EXPECT_TRUE(module.fetches.isEmpty());

    QTest::keyClick(area->searchBox(), Qt::Key_Return);
    EXPECT_EQ(module.fetches, QStringList{u"1 search"_s});
    EXPECT_TRUE(module.tab1Data.isEmpty()) << "started over";
    EXPECT_EQ(area->view(), ListArea::View::Skeleton);

    module.deliverPage(3, false);
    QCoreApplication::processEvents();
    area->searchBox()->setFocus();
    QTest::keyClick(area->searchBox(), Qt::Key_Backspace);
    QTest::keyClick(area->searchBox(), Qt::Key_Backspace);
    EXPECT_EQ(module.tab1SearchText, u"");
    EXPECT_EQ(module.fetches, (QStringList{u"1 search"_s, u"1 search"_s}));

    // Typed text alone redraws nothing: the loading row under the rows of an unfiltered list stays until the tab
    // changes.
    module.deliverPage(3, true);
    QCoreApplication::processEvents();
    ASSERT_EQ(list()->rowCount(), 4);
    QTest::keyClicks(area->searchBox(), QStringLiteral("x"));
    EXPECT_EQ(list()->rowCount(), 4);
    module.tab1UsePage.set(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(list()->rowCount(), 3) << "with the text in the box, the next redraw has no loading row";
}

TEST(ListAreaFilter, TheFilterButtonOpensTheTabsDrawerOrRunsItsAction)
{
    FakeModule module;
    GlobalController global{idleSeams()};
    int actions = 0;
    struct Case {
        const char *name;
        std::function<ListArea *()> make;
        bool hasButton;
        int actions;
        std::optional<ListArea::DrawerSide> drawer;
    };
    const Case cases[] = {
        {"tab 1 with an action",
         [&] {
             return new MyTab1DisplayArea(
                 &module, true, true, {}, [&] { ++actions; }, &global);
         },
         true, 1, std::nullopt},
        {"tab 1 without an action", [&] { return new MyTab1DisplayArea(&module, true, true, {}, {}, &global); }, true,
         0, ListArea::DrawerSide::Start},
        {"tab 2", [&] { return new MyTab2DisplayArea(&module, true, true, {}, &global); }, true, 0,
         ListArea::DrawerSide::End},
        {"tab 1 without search", [&] { return new MyTab1DisplayArea(&module, false, true, {}, {}, &global); }, false, 0,
         std::nullopt},
        {"tab 2 without filter", [&] { return new MyTab2DisplayArea(&module, true, false, {}, &global); }, false, 0,
         std::nullopt},
        {"tab 3", [&] { return new MyTab3DisplayArea(&module, &global); }, false, 0, std::nullopt},
        {"single page", [&] { return new SinglePageDisplayArea(&module, true, &global); }, false, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        actions = 0;
        std::unique_ptr<ListArea> area(c.make());
        QSignalSpy drawers(area.get(), &ListArea::drawerRequested);
        ASSERT_EQ(area->filterButton() != nullptr, c.hasButton);
        if (!c.hasButton)
            continue;
        area->filterButton()->click();
        EXPECT_EQ(actions, c.actions);
        ASSERT_EQ(drawers.size(), c.drawer ? 1 : 0);
        if (c.drawer) {
            EXPECT_EQ(drawers.at(0).at(0).value<ListArea::DrawerSide>(), *c.drawer);
        }
    }
}

TEST(TabBar, ShowsOneTabPerListAndStartsATappedTabOver)
{
    for (int total : {1, 2, 3, 5}) {
        FakeModule module;
        module.totalTabs = total;
        MyTabBar bar(&module);
        EXPECT_EQ(bar.tabCount(), std::min(total, 3)) << total;
    }

    FakeModule module;
    MyTabBar bar(&module);
    EXPECT_EQ(bar.caption(0)->caption(), u"Sales");
    module.tab2Title.set(QStringLiteral("On Hold"));
    EXPECT_EQ(bar.caption(1)->caption(), u"On Hold");

    // Tapping a tab selects it and starts it over.
    bar.caption(1)->click();
    EXPECT_EQ(module.selectedTab.value(), 1);
    EXPECT_TRUE(bar.caption(1)->isChecked());
    EXPECT_FALSE(bar.caption(0)->isChecked());
    EXPECT_EQ(module.fetches, QStringList{u"2 topTabBar"_s});

    // The tab in front again: started over again.
    module.isLoadingTab2.set(false);
    bar.caption(1)->click();
    EXPECT_EQ(module.fetches.size(), 2);

    // A loading tab is only selected.
    module.isLoadingTab1.set(true);
    bar.caption(0)->click();
    EXPECT_EQ(module.selectedTab.value(), 0);
    EXPECT_EQ(module.fetches.size(), 2);

    // The module choosing a tab moves the mark.
    module.selectedTab.set(1);
    EXPECT_TRUE(bar.caption(1)->isChecked());
}

// Given a prefilled amount field and the search boxes of two list tabs in one window, when a field takes the focus
// and the user types, then an amount's old value is typed over whatever way the field was reached (only a click into
// a field that has the focus already places the cursor), and a search box keeps the focus through Enter and the
// reload it starts, so the next text typed still goes into it.
TEST(TypingIntoFields, AmountsAreTypedOverAndSearchBoxesKeepTheFocusThroughEnter)
{
    FakeModule module;
    GlobalController global{idleSeams()};
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    column->addWidget(before);
    toolkit::FormField *amount = record_form::decimalField(u"Price"_s);
    column->addWidget(amount);
    auto *tab1 = new MyTab1DisplayArea(&module, true, false, QIcon(), {}, &global);
    auto *tab2 = new MyTab2DisplayArea(&module, true, false, QIcon(), &global);
    tab1->setRowBuilder(module.rows(0));
    tab2->setRowBuilder(module.rows(1));
    column->addWidget(tab1);
    column->addWidget(tab2);
    window.resize(500, 900);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit *price = amount->lineEdit();

    enum class Reach { Tab, Click, Code, ClickWhileFocused };
    const struct {
        const char *name;
        Reach reach;
        QString typed;
        QString shown;
    } amounts[] = {
        {"Tab from the field before", Reach::Tab, u"10000"_s, u"10000"_s},
        {"a click into the middle", Reach::Click, u"10000"_s, u"10000"_s},
        {"the focus given by code", Reach::Code, u"8999.5"_s, u"8999.5"_s},
        {"a second click places the cursor", Reach::ClickWhileFocused, u"5"_s, u"9449.05"_s},
    };
    for (const auto &c : amounts) {
        SCOPED_TRACE(c.name);
        before->setFocus();
        QCoreApplication::processEvents();
        amount->setText(u"9449.0"_s);
        switch (c.reach) {
        case Reach::Tab:
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        case Reach::Click:
            QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(price->width() / 4, price->height() / 2));
            break;
        case Reach::Code:
            price->setFocus();
            break;
        case Reach::ClickWhileFocused:
            price->setFocus();
            QCoreApplication::processEvents();
            QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(price->width() - 4, price->height() / 2));
            break;
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(price->hasFocus());
        QTest::keyClicks(price, c.typed);
        EXPECT_EQ(price->text(), c.shown);
    }

    const struct {
        const char *name;
        ListArea *area;
        QString fetch;
    } searches[] = {{"tab 1", tab1, u"1 search"_s}, {"tab 2", tab2, u"2 search"_s}};
    for (const auto &c : searches) {
        SCOPED_TRACE(c.name);
        module.fetches.clear();
        QLineEdit *box = c.area->searchBox();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, u"abc"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(module.fetches, QStringList{c.fetch});
        EXPECT_EQ(c.area->view(), ListArea::View::Skeleton) << "the reload is on its way";
        EXPECT_TRUE(box->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), u"d"_s);
        EXPECT_EQ(box->text(), u"abcd"_s);
        module.tab(c.area->tab()).isLoading->set(false);
        box->clear();
    }
}

// Given a tab that shows rows, when its reset's first page fails, then none of those rows comes back (they belong to
// the filter before the reset): the area says the load failed, never "Content unavailable", under a bar with
// "Retry"; when a later page fails the rows stay, and the area no longer asks for pages by itself. "Retry" starts the
// tab over, or asks for the failed page again.
TEST_F(ListAreaTest, AFailedLoadOffersARetryAndShowsNoRowsOfTheFilterBefore)
{
    module.tab1Data.reset(FakeModule::records(5));
    module.tab1MoreData.set(false);
    show();
    ASSERT_EQ(area->view(), ListArea::View::Rows);
    EXPECT_FALSE(area->failureBar()->isVisible());

    // The first page after a reset (a new search) fails.
    common_utils::resetThenFetchNewData(&module, 0, u"search"_s);
    EXPECT_EQ(area->view(), ListArea::View::Skeleton);
    module.tabLoadFailed(0);
    module.isLoadingTab1.set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(module.tab1Data.size(), 0) << "the rows of the search before are not shown under the new one";
    EXPECT_EQ(module.tabLoadFailure(0).value(), ModuleController::LoadFailure::FirstPage);
    EXPECT_EQ(area->view(), ListArea::View::Failed);
    EXPECT_TRUE(textsIn(area->placeholder()).contains(u"Loading failed"_s));
    EXPECT_FALSE(textsIn(area->placeholder()).contains(u"Content unavailable"_s));
    EXPECT_TRUE(area->failureBar()->isVisible());
    EXPECT_TRUE(textsIn(area->failureBar()).contains(u"The list could not be loaded."_s));

    // Retry starts over; the page arrives and the bar goes.
    module.fetches.clear();
    area->failureBar()->findChild<QPushButton *>(u"retryLoad"_s)->click();
    EXPECT_EQ(module.fetches, QStringList{u"1 retry"_s});
    EXPECT_FALSE(area->failureBar()->isVisible()) << "a new load is no failure";
    module.deliverPage(30, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(module.tab1Data.size(), 30);

    // A later page fails: the rows stay and the end of the list asks no more by itself.
    const auto failPage = [this] {
        module.tabLoadFailed(0);
        module.isLoadingTab1.set(false);
        QCoreApplication::processEvents();
    };
    module.fetches.clear();
    scrollTo(list()->verticalScrollBar()->maximum());
    ASSERT_EQ(module.fetches, QStringList{u"1 scroll"_s});
    failPage();
    scrollTo(list()->verticalScrollBar()->maximum());
    EXPECT_EQ(module.fetches.size(), 1) << "a failed page is not asked for again and again";
    EXPECT_EQ(module.tab1Data.size(), 30);
    EXPECT_TRUE(textsIn(area->failureBar()).contains(u"More rows could not be loaded."_s));
    area->failureBar()->findChild<QPushButton *>(u"retryLoad"_s)->click();
    EXPECT_EQ(module.fetches, (QStringList{u"1 scroll"_s, u"1 scroll"_s})) << "Retry asks for the page again";

    // The user coming back to the end asks for the failed page again: scrolled away and back, or the wheel turned
    // down at the very end (pulled beyond it).
    failPage();
    scrollTo(0);
    EXPECT_EQ(module.fetches.size(), 2) << "leaving the end asks nothing";
    scrollTo(list()->verticalScrollBar()->maximum());
    EXPECT_EQ(module.fetches.size(), 3) << "arriving at the end again asks for the page again";
    failPage();
    const auto wheel = [this](int delta) {
        const QPointF at = list()->viewport()->rect().center();
        QWheelEvent event(at, list()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list()->viewport(), &event);
        QCoreApplication::processEvents();
    };
    wheel(120);
    scrollTo(list()->verticalScrollBar()->maximum());
    EXPECT_EQ(module.fetches.size(), 3) << "a wheel turned up, and a move back that never left the end, ask nothing";
    wheel(-120);
    EXPECT_EQ(module.fetches.size(), 4) << "the wheel pulling beyond the end asks for the page again";
    EXPECT_FALSE(area->failureBar()->isVisible()) << "the page is on its way again";
}

} // namespace

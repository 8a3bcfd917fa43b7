// The Sale screen: tab bar, list areas, the filter panel in its end drawer and the add button.
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "lockedFiles/common_tabs_display.h"
#include "modules/allSale/views/all_sale_view.h"
#include "sale_rows_support.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/virtual_list.h"

using namespace Qt::StringLiterals;

namespace {

// The screen with the panel's choices written down as the controller's filterHelper and downloadExcel calls.
class SaleViewTest : public SaleRowsTest {
protected:
    // Records the panel's actions in order; each case clears it first.
    QStringList actions;
    std::unique_ptr<AllSaleView> view;

    // isProcessing is set before the view is built, so a test can see the build clear it. Both
    // dates start on 2024-03-05 for the date-range cases.
    void SetUp() override
    {
        SaleRowsTest::SetUp();
        controller->fromDate.set(u"2024-03-05"_s);
        controller->toDate.set(u"2024-03-05"_s);
        AllSaleFilterPanel::Actions recorded;
        recorded.filterHelper = [this](const QString &brandId) { actions << u"filterHelper "_s + brandId; };
        recorded.downloadExcel = [this] { actions << u"downloadExcel"_s; };
        global->isProcessing.set(true);
        view = std::make_unique<AllSaleView>(controller.get(), recorded);
        view->resize(1100, 700);
        view->show();
        settleEvents();
    }

    // The view is destroyed before the base teardown, so it never outlives the controller it was
    // given.
    void TearDown() override
    {
        view.reset();
        SaleRowsTest::TearDown();
    }

    // Opens the drop-down's popup and picks a row as a user would, then lets queued signals run.
    static void choose(toolkit::SearchableDropDownField *field, int row)
    {
        field->openPopup();
        ASSERT_NE(field->popup(), nullptr);
        field->popup()->choose(row);
        settleEvents();
    }
};

// Clicking the second tab's caption updates selectedTab and the visible area, and asks for a tab 2
// fetch with topTabBar as the reason.
TEST_F(SaleViewTest, ScreenShowsBothTabsWithSearchAndFilterAndClearsTheBusyFlag)
{
    EXPECT_FALSE(global->isProcessing()) << "each build of the screen clears the busy flag";
    ASSERT_EQ(view->tabBar()->tabCount(), 2);
    EXPECT_EQ(view->tabBar()->caption(0)->caption(), u"Sale Records");
    EXPECT_EQ(view->tabBar()->caption(1)->caption(), u"Sale Details");
    for (ListArea *area : {view->tab1Area(), view->tab2Area()}) {
        EXPECT_NE(area->searchBox(), nullptr);
        EXPECT_NE(area->filterButton(), nullptr);
    }
    EXPECT_EQ(view->tabs()->currentWidget(), view->tab1Area());
    // Row 0 of the first tab must be built as a Tab1Display, which shows that the view installed
    // the row builder.
    EXPECT_NE(qobject_cast<all_sale_controller::Tab1Display *>(view->tab1Area()->list()->rowWidget(0)), nullptr);

    view->tabBar()->caption(1)->click();
    settleEvents();
    EXPECT_EQ(controller->selectedTab(), 1);
    EXPECT_EQ(view->tabs()->currentWidget(), view->tab2Area());
    EXPECT_EQ(controller->calls, QStringList{u"fetch2 topTabBar"_s});
}

// Each tab's filter button opens the same end drawer. Clicking the scrim outside the panel closes
// it, so the next iteration starts with the drawer closed.
TEST_F(SaleViewTest, BothFilterButtonsOpenThePanelInTheEndDrawer)
{
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        ListArea *area = tab == 0 ? view->tab1Area() : view->tab2Area();
        controller->selectedTab.set(tab);
        EXPECT_FALSE(view->isEndDrawerOpen());
        area->filterButton()->click();
        EXPECT_TRUE(view->isEndDrawerOpen());
        EXPECT_EQ(view->filterPanel()->geometry().right(), view->rect().right()) << "on the right-hand side";
        QWidget *scrim = view->findChild<QWidget *>(u"drawerScrim"_s);
        ASSERT_NE(scrim, nullptr);
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_FALSE(view->isEndDrawerOpen());
    }
}

// Cases run in order and share the controller's state. Row 1 is the fixture's only brand and row 0
// is All, whose choice sends an empty brand id.
TEST_F(SaleViewTest, PanelChoicesRunTheFilters)
{
    AllSaleFilterPanel *panel = view->filterPanel();
    EXPECT_EQ(panel->brand()->label(), u"Brand");
    EXPECT_EQ(panel->type()->label(), u"Type");
    EXPECT_EQ(panel->brand()->text(), u"All");
    EXPECT_EQ(panel->type()->text(), u"All");
    EXPECT_EQ(panel->fromDate()->minimumDate(), QDate(1970, 1, 1));
    EXPECT_EQ(panel->fromDate()->maximumDate(), QDate(2030, 1, 1));

    const struct {
        const char *name;
        std::function<void()> act;
        QStringList actions;
        const char16_t *financeFilter;
    } cases[] = {
        {"brand chosen", [&] { choose(panel->brand(), 1); }, {u"filterHelper 65e6f0a1c2b3d4e5f6a7b801"_s}, u""},
        {"all brands", [&] { choose(panel->brand(), 0); }, {u"filterHelper "_s}, u""},
        // The type keeps the brand the controller holds.
        {"financed only",
         [&] {
             // The brand is set on the controller directly, so the type choice must pass it along
             // unchanged.
             controller->brandFilter.set(u"65e6f0a1c2b3d4e5f6a7b801"_s);
             choose(panel->type(), 1);
         },
         {u"filterHelper 65e6f0a1c2b3d4e5f6a7b801"_s},
         u"Finance"},
        {"every type", [&] { choose(panel->type(), 0); }, {u"filterHelper 65e6f0a1c2b3d4e5f6a7b801"_s}, u""},
        {"download", [&] { panel->downloadButton()->click(); }, {u"downloadExcel"_s}, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        c.act();
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(controller->financeFilter(), QString::fromUtf16(c.financeFilter));
    }
    // The panel shows what the controller holds.
    EXPECT_EQ(panel->brand()->text(), u"Orvane");
    // A finance filter set by the controller shows up in the panel's text.
    controller->financeFilter.set(u"Finance"_s);
    EXPECT_EQ(panel->type()->text(), u"Finance");
}

// Cases build on each other from 2024-03-05 at both ends. An earlier start moves only the start
// and a later end moves only the end; a start of 03-25 past the end of 03-20 makes 03-20 the start
// and 03-25 the end.
TEST_F(SaleViewTest, NewDateRangeSetsBothDatesAndShowsEveryBrand)
{
    AllSaleFilterPanel *panel = view->filterPanel();
    const struct {
        const char *name;
        bool fromEnd;
        QDate picked;
        const char16_t *from;
        const char16_t *to;
    } cases[] = {
        {"earlier start", true, QDate(2024, 3, 1), u"2024-03-01", u"2024-03-05"},
        {"later end", false, QDate(2024, 3, 20), u"2024-03-01", u"2024-03-20"},
        // A range never ends before it starts: the earlier day is its start, as on every report.
        {"start after the end", true, QDate(2024, 3, 25), u"2024-03-20", u"2024-03-25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        QDateEdit *edit = c.fromEnd ? panel->fromDate() : panel->toDate();
        edit->setDate(c.picked);
        // Enter commits the edited date, and each commit calls filterHelper with an empty brand id
        // so every brand is shown.
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_EQ(controller->fromDate(), QString::fromUtf16(c.from));
        EXPECT_EQ(controller->toDate(), QString::fromUtf16(c.to));
        EXPECT_EQ(actions, QStringList{u"filterHelper "_s});
    }
    // Dates set by the controller (a new day) are shown, not taken for a choice.
    actions.clear();
    controller->fromDate.set(u"2024-04-02"_s);
    // A date set by the controller updates the edit but is not recorded as an action.
    EXPECT_EQ(panel->fromDate()->date(), QDate(2024, 4, 2));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(SaleViewTest, DownloadShowsProgressWhileProcessing)
{
    AllSaleFilterPanel *panel = view->filterPanel();
    // The drawer is opened first, since otherwise isVisible could never be true.
    view->openEndDrawer();
    for (bool busy : {true, false, true}) {
        SCOPED_TRACE(busy);
        global->isProcessing.set(busy);
        EXPECT_EQ(panel->progress()->isVisible(), busy);
        EXPECT_EQ(panel->downloadButton()->isVisible(), !busy);
    }
}

// From either tab the add button asks for tab 1's new-sale form with an empty reference. The ref=0
// shows that the inv-a edit reference set just before was replaced before the form was asked for.
TEST_F(SaleViewTest, AddButtonOpensANewSaleFromEitherTab)
{
    EXPECT_EQ(view->addButton()->toolTip(), u"Sale Stock");
    for (int tab : {0, 1}) {
        controller->calls.clear();
        controller->selectedTab.set(tab);
        controller->formEditReference.set(u"inv-a"_s);
        view->addButton()->click();
        // Tab 2's form is the same new sale (myFormTab2 runs myFormTab1).
        EXPECT_EQ(controller->calls, QStringList{u"form1 NEW  ref=0"_s}) << tab;
    }
}

} // namespace

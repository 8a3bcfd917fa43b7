/*
 * Tests for toolkit::VirtualList, a scrolling list that builds widgets only for the rows in view
 * plus an overscan margin and hands released widgets back to a row builder for reuse. The
 * fixture's builder counts every call, reuses the recycled TestRow it is given or makes a new one,
 * and binds it to an index and a height read from the test's table. The kind callback splits rows
 * into two kinds at m_cardRows, and the builder flags any recycled widget of the wrong kind. The
 * tests cover widget counts, placement, measured heights, keeping the view still when rows above
 * change, headers and footers, and when the nearEnd signal fires.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "toolkit/widgets/virtual_list.h"

namespace {

// A row whose height is whatever the test's table says for its index.
class TestRow : public QWidget {
public:
    // The kind is fixed for the widget's lifetime, which lets the builder check that a recycled
    // widget came back for a row of its own kind.
    explicit TestRow(int kind)
        : m_kind(kind)
    {}

    int kind() const { return m_kind; }
    int index() const { return m_index; }
    // Rebinding a recycled row can change its height, and updateGeometry tells Qt's layout system
    // that the size hint changed, so the list measures the row again.
    void bind(int index, int height)
    {
        m_index = index;
        m_height = height;
        updateGeometry();
    }
    // Only the height is used: expectPlaced checks that the list stretches each row to the
    // viewport's width, whatever width the hint gives.
    QSize sizeHint() const override { return {100, m_height}; }

private:
    int m_kind;
    // Stays -1 until the builder first binds the row.
    int m_index = -1;
    int m_height = 0;
};

// A list 300 x 400 without a frame, whose rows are TestRows sized by `heights` (40 pixels unless set).
class VirtualListTest : public ::testing::Test {
public:
    // With these sizes, 400 / 40 = 10 rows fill the view exactly when it is scrolled to a row
    // boundary.
    static constexpr int kViewHeight = 400;
    static constexpr int kRowHeight = 40;

    void SetUp() override
    {
        // Without a frame, no border takes pixels from the viewport, so the tests' arithmetic on a
        // 400-pixel view holds.
        m_list.setFrameShape(QFrame::NoFrame);
        m_list.resize(300, kViewHeight);
        m_list.setEstimatedRowHeight(kRowHeight);
        // Every call adds one to m_builds, so tests can count how often rows are built or rebuilt.
        // A null recycled pointer means no pooled widget was available and a new TestRow is made.
        m_list.setRowBuilder([this](int index, QWidget *recycled) -> QWidget * {
            ++m_builds;
            const int kind = kindOf(index);
            // Every widget this builder returns is a TestRow, so a widget the list hands back is
            // cast to that type.
            auto *row = static_cast<TestRow *>(recycled);
            if (row && row->kind() != kind)
                m_wrongKindHandedBack = true;
            if (!row)
                row = new TestRow(kind);
            row->bind(index, heightOf(index));
            return row;
        });
        // Gives the list each row's kind, so it only recycles a pooled widget into a row of the
        // same kind.
        m_list.setRowKind([this](int index) { return kindOf(index); });
    }

    // Sets the row count first, then shows the list, which lays out the view and builds the rows
    // that fall in it.
    void show(int rows)
    {
        m_list.resetRows(rows);
        m_list.show();
    }

    // An index past the table, or an entry of 0 or less, gives the default of 40. For example,
    // after setHeight(5, 70), heightOf(3) finds the fill value 0 and returns 40. setHeight(i, 0)
    // therefore puts row i back to the default.
    int heightOf(int index) const
    {
        const auto slot = static_cast<std::size_t>(index);
        return slot < m_heights.size() && m_heights[slot] > 0 ? m_heights[slot] : kRowHeight;
    }
    // Grows the table as needed, filling new slots with 0, which heightOf reads as the default
    // height.
    void setHeight(int index, int height)
    {
        if (m_heights.size() <= static_cast<std::size_t>(index))
            m_heights.resize(static_cast<std::size_t>(index) + 1, 0);
        m_heights[static_cast<std::size_t>(index)] = height;
    }
    // With the default m_cardRows of 1 << 30, every row is of kind 0 unless a test lowers the
    // boundary.
    int kindOf(int index) const { return index >= m_cardRows ? 1 : 0; }

    // Row index a shown widget displays, -1 when the list holds none for it.
    int shownIndex(int index) const
    {
        // Null for a row that has no live widget, which is then reported as -1.
        const auto *row = static_cast<const TestRow *>(m_list.rowWidget(index));
        return row ? row->index() : -1;
    }
    // Each row's widget sits at its row's place and size in the viewport.
    void expectPlaced(int index) const
    {
        const QWidget *row = m_list.rowWidget(index);
        ASSERT_NE(row, nullptr) << "row " << index;
        EXPECT_TRUE(row->isVisible()) << "row " << index;
        // A row's on-screen y is its top in the content minus the scroll offset.
        EXPECT_EQ(row->y(), m_list.rowTop(index) - m_list.verticalScrollBar()->value()) << "row " << index;
        EXPECT_EQ(row->height(), heightOf(index)) << "row " << index;
        EXPECT_EQ(row->width(), m_list.viewport()->width()) << "row " << index;
    }

    toolkit::VirtualList m_list;
    std::vector<int> m_heights;
    int m_cardRows = 1 << 30; // rows from here on are of kind 1 (a trailing spinner, say)
    int m_builds = 0;
    bool m_wrongKindHandedBack = false;
};

// Rows the view can show at once plus the overscan on both sides.
int rowsAllowed(const toolkit::VirtualList &list, int rowHeight)
{
    // For a 400-pixel view with 40-pixel rows this is 10 + 1 + 2 * overscan. The extra 1 covers a
    // view that sits off a row boundary: at offset 20, rows 0 to 10 (11 rows) are each partly
    // visible.
    return list.viewport()->height() / rowHeight + 1 + 2 * list.overscan();
}

TEST_F(VirtualListTest, GivenManyRowsWhenShownThenOnlyTheRowsInViewHoldWidgets)
{
    show(1500);

    EXPECT_LE(m_list.liveRowCount(), rowsAllowed(m_list, kRowHeight));
    EXPECT_LE(m_list.widgetsCreated(), rowsAllowed(m_list, kRowHeight));
    // At least the 10 rows that fill the view must be live.
    EXPECT_GE(m_list.liveRowCount(), kViewHeight / kRowHeight);
    for (int i = 0; i < kViewHeight / kRowHeight; ++i) {
        expectPlaced(i);
        EXPECT_EQ(shownIndex(i), i);
    }
    // Row 100 starts 4000 pixels down, far past the view and its margin.
    EXPECT_EQ(m_list.rowWidget(100), nullptr);
    // Rows not yet measured count at the 40-pixel estimate, which here matches their real height,
    // so the total is exact.
    EXPECT_EQ(m_list.contentHeight(), 1500 * kRowHeight);
}

TEST_F(VirtualListTest, GivenManyRowsWhenScrolledEndToEndThenWidgetsAreRecycledNotMultiplied)
{
    show(1500);
    QScrollBar *bar = m_list.verticalScrollBar();
    int largestLive = 0;
    // A step of 37 is not a multiple of 40, so most positions leave a row partly cut off at the
    // top. The scroll maximum is 1500 * 40 - 400 = 59600.
    for (int value = 0; value <= bar->maximum(); value += 37) {
        bar->setValue(value);
        largestLive = std::max(largestLive, m_list.liveRowCount());
        // Rounds up: at value 37, (37 + 39) / 40 = 1, because row 0 is partly scrolled out.
        const int top = (value + kRowHeight - 1) / kRowHeight; // first row wholly in view
        expectPlaced(top);
        EXPECT_EQ(shownIndex(top), top);
    }
    // The loop's last step need not land on the maximum, so the end is set explicitly to bring row
    // 1499 into view.
    bar->setValue(bar->maximum());
    expectPlaced(1499);
    EXPECT_EQ(shownIndex(1499), 1499);

    EXPECT_LE(largestLive, rowsAllowed(m_list, kRowHeight));
    EXPECT_LE(m_list.widgetsCreated(), rowsAllowed(m_list, kRowHeight));
    // Every row passed through the builder once on the way down, nothing near one per row and step.
    EXPECT_LT(m_builds, 1500 + 4 * rowsAllowed(m_list, kRowHeight));
}

TEST_F(VirtualListTest, GivenARowJustScrolledOutOfViewThenItKeepsItsWidgetWithinTheMargin)
{
    show(100);
    QWidget *first = m_list.rowWidget(0);
    QScrollBar *bar = m_list.verticalScrollBar();

    // With the scroll value at 40 * overscan, rows 0 to overscan - 1 lie above the view, so row 0
    // is the farthest row the margin still keeps.
    bar->setValue(kRowHeight * m_list.overscan()); // row 0 is the margin's last row
    EXPECT_EQ(m_list.rowWidget(0), first);
    const int builds = m_builds;
    // Scrolling back must reuse the kept widget as it is, with no builder call.
    bar->setValue(0);
    EXPECT_EQ(m_builds, builds) << "coming back shows the kept widget";
    EXPECT_EQ(m_list.rowWidget(0), first);

    // One more row down, row 0 leaves the margin. Its widget goes to the pool and is rebound to a
    // row coming in at the bottom.
    bar->setValue(kRowHeight * (m_list.overscan() + 1));
    EXPECT_EQ(m_list.rowWidget(0), nullptr);
    // index() reports the row the builder last bound this widget to.
    const int nowShowing = static_cast<TestRow *>(first)->index();
    EXPECT_NE(nowShowing, 0);
    EXPECT_EQ(m_list.rowWidget(nowShowing), first) << "recycled for the row that came into view";
}

TEST_F(VirtualListTest, GivenAJumpIntoTheMiddleThenTheRowsThereAreBuiltFromThePool)
{
    show(1500);

    // 700 * 40 = 28000 puts row 700's top at the view's top edge, with no widgets near it
    // beforehand.
    m_list.verticalScrollBar()->setValue(700 * kRowHeight);

    EXPECT_EQ(shownIndex(700), 700);
    expectPlaced(700);
    EXPECT_EQ(m_list.rowWidget(0), nullptr);
    // The widgets of the rows left behind serve the rows there; new ones only for the overscan above, which the top
    // of the list does not have.
    EXPECT_EQ(m_list.pooledWidgetCount(), 0);
    EXPECT_EQ(m_list.widgetsCreated(), m_list.liveRowCount());
}

TEST_F(VirtualListTest, GivenRowsOfDifferentHeightsThenEachIsMeasuredAndTheFollowingRowsSitBelowIt)
{
    // Tops add up the heights above: row 1 at 25, row 2 at 25 + 90 = 115, row 3 at 115 + 60 = 175.
    setHeight(0, 25);
    setHeight(1, 90);
    setHeight(2, 60);
    show(20);

    EXPECT_EQ(m_list.rowTop(1), 25);
    EXPECT_EQ(m_list.rowTop(2), 115);
    EXPECT_EQ(m_list.rowTop(3), 175);
    for (int i = 0; i < 4; ++i)
        expectPlaced(i);
}

// Given a builder that gives no widget for some rows (a list area shown before its view gave it a builder, say), those
// rows take no space and the rows around them are placed as if they were not there.
TEST_F(VirtualListTest, GivenRowsWithoutAWidgetThenTheyTakeNoSpace)
{
    // Replaces the fixture's builder and does not count builds. Odd rows get no widget, and the
    // rest are kind 0, which matches the fixture's kind callback because m_cardRows stays at its
    // default.
    m_list.setRowBuilder([this](int index, QWidget *recycled) -> QWidget * {
        if (index % 2 == 1)
            return nullptr;
        auto *row = recycled ? static_cast<TestRow *>(recycled) : new TestRow(0);
        row->bind(index, heightOf(index));
        return row;
    });
    show(20);

    EXPECT_EQ(m_list.rowWidget(1), nullptr);
    EXPECT_EQ(m_list.rowHeight(1), 0);
    // Row 1 adds 0 pixels, so row 2 starts right after row 0 at 40, and row 4 starts at 80 after
    // rows 0 and 2.
    EXPECT_EQ(m_list.rowTop(2), kRowHeight);
    EXPECT_EQ(m_list.rowTop(4), 2 * kRowHeight);
    for (int i : {0, 2, 4})
        expectPlaced(i);
}

TEST_F(VirtualListTest, GivenARowThatGrowsWhenItIsReportedChangedThenTheFollowingRowsMoveDown)
{
    show(50);
    // Before the change this is 3 * 40 = 120.
    const int topOfNext = m_list.rowTop(3);
    const int builds = m_builds;

    setHeight(2, 150); // the card at index 2 expands
    // rowChanged asks the list to build row 2 again and measure its new height.
    m_list.rowChanged(2);

    EXPECT_EQ(m_list.rowHeight(2), 150);
    // Row 3 moves from 120 to 120 + 150 - 40 = 230.
    EXPECT_EQ(m_list.rowTop(3), topOfNext + 150 - kRowHeight);
    expectPlaced(2);
    expectPlaced(3);
    EXPECT_EQ(m_builds, builds + 1) << "only the changed row is built again";
    // 49 rows at 40 plus the grown row: 1960 + 150 = 2110.
    EXPECT_EQ(m_list.contentHeight(), 49 * kRowHeight + 150);
}

TEST_F(VirtualListTest, GivenTheViewInTheMiddleWhenARowAboveItGrowsThenTheRowsInViewStayWhereTheyAre)
{
    show(200);
    // Row 50's top is at 2000, so it sits at the view's top edge.
    m_list.verticalScrollBar()->setValue(m_list.rowTop(50));
    const int shownAt = m_list.rowWidget(50)->y();

    setHeight(49, 300); // held in the overscan above the view
    m_list.rowChanged(49);
    setHeight(10, 300); // far above, known only by its height
    m_list.rowChanged(10);

    // Each row grows by 260, so rowTop(50) becomes 2520. The scroll value must move by the same
    // amount so that row 50 keeps its on-screen y.
    EXPECT_EQ(m_list.rowWidget(50)->y(), shownAt);
    EXPECT_EQ(m_list.verticalScrollBar()->value(), m_list.rowTop(50));
}

TEST_F(VirtualListTest, GivenEstimatesBelowTheRealHeightsWhenScrolledUpFromTheEndThenTheViewDoesNotJump)
{
    // Each row estimated at 10 pixels against a real 40, so the first content height of 300 * 10 =
    // 3000 pixels is far below the real 12000.
    m_list.setEstimatedRowHeight(10);
    show(300);
    QScrollBar *bar = m_list.verticalScrollBar();
    // The maximum first comes from estimates. The list must keep the view at the end while rows
    // measured on arrival turn out taller.
    bar->setValue(bar->maximum());
    EXPECT_EQ(m_list.distanceToEnd(), 0) << "the jump to the end stays at the end while the last rows get measured";
    expectPlaced(299);

    // Each step up brings unmeasured rows into the overscan above the view; the rows in view must move down by the
    // step and no more.
    for (int step = 0; step < 20; ++step) {
        // Finds the row at the view's top edge, the last row whose top is at or above the scroll
        // value.
        int topRow = 0;
        while (m_list.rowTop(topRow + 1) <= bar->value())
            ++topRow;
        // The row's offset from the view's top, zero or negative.
        const int shownAt = m_list.rowTop(topRow) - bar->value();
        bar->setValue(bar->value() - 15);
        // Rows above get measured during the step and rowTop(topRow) can change. Only the
        // on-screen offset must move by exactly the 15-pixel step.
        EXPECT_EQ(m_list.rowTop(topRow) - bar->value(), shownAt + 15) << "step " << step;
        expectPlaced(topRow);
    }
}

TEST_F(VirtualListTest, GivenRowsThatWrapTextWhenTheListGetsNarrowerThenTheyAreMeasuredAgain)
{
    // Word-wrapped QLabels whose height depends on the width they get. The fixture's height table
    // plays no part, so expectPlaced is not used here.
    m_list.setRowBuilder([](int, QWidget *recycled) -> QWidget * {
        auto *label = static_cast<QLabel *>(recycled);
        if (!label) {
            label = new QLabel;
            label->setWordWrap(true);
        }
        label->setText(QStringLiteral("a long line of words that wraps onto more lines as the row gets narrower"));
        return label;
    });
    // Clears the fixture's kind callback, which was written for TestRow rows.
    m_list.setRowKind(nullptr);
    show(10);
    const int wideHeight = m_list.rowHeight(0);

    // At 120 pixels the same text wraps onto more lines, so the list must measure the live rows
    // again.
    m_list.resize(120, kViewHeight);

    EXPECT_GT(m_list.rowHeight(0), wideHeight);
    EXPECT_EQ(m_list.rowWidget(0)->height(), m_list.rowHeight(0));
    EXPECT_EQ(m_list.rowTop(1), m_list.rowHeight(0));
}

TEST_F(VirtualListTest, GivenTheViewInTheMiddleWhenRowsAreAppendedThenItStaysWhereItWas)
{
    show(100);
    QScrollBar *bar = m_list.verticalScrollBar();
    // Row 30 spans 1200 to 1240, so row 31's top sits 6 pixels below the view's top.
    bar->setValue(1234);
    const int shownAt = m_list.rowWidget(31)->y();

    // The new rows come after everything in view, so neither the scroll value nor the rows in view
    // should move.
    m_list.appendRows(100);

    EXPECT_EQ(m_list.rowCount(), 200);
    EXPECT_EQ(bar->value(), 1234);
    EXPECT_EQ(m_list.rowWidget(31)->y(), shownAt);
    // 200 * 40 - 400 = 7600 once the appended rows count toward the content height.
    EXPECT_EQ(bar->maximum(), 200 * kRowHeight - m_list.viewport()->height());
}

TEST_F(VirtualListTest, GivenTheViewInTheMiddleWhenRowsAreResetThenItReturnsToTheTopWithFreshRows)
{
    // Row 0 is measured at 70 before the reset, so the reset test can tell whether that
    // measurement survives.
    setHeight(0, 70);
    show(100);
    m_list.verticalScrollBar()->setValue(2000);

    // Puts row 0 back to the 40-pixel default in the data before the reset.
    setHeight(0, 0);
    m_list.resetRows(30);

    EXPECT_EQ(m_list.verticalScrollBar()->value(), 0);
    EXPECT_EQ(m_list.rowHeight(0), kRowHeight) << "the old measurement is gone";
    EXPECT_EQ(shownIndex(0), 0);
    expectPlaced(0);
    // Row 60 is past the new count of 30.
    EXPECT_EQ(m_list.rowWidget(60), nullptr);
}

TEST_F(VirtualListTest, GivenRowsInViewWhenSomeAreRemovedThenTheLaterRowsMoveUp)
{
    // Row 5 is the one measured at 70; after the removal it becomes row 2.
    setHeight(5, 70);
    show(30);
    QWidget *formerFifth = m_list.rowWidget(5);

    // Erasing indices 2 to 4 shifts the 70 that was at index 5 down to index 2, so the builder
    // reads the new heights when the list binds rows at their new indices.
    m_heights.erase(m_heights.begin() + 2, m_heights.begin() + 5); // the data goes first, as a model's would
    m_list.removeRows(2, 3);

    EXPECT_EQ(m_list.rowCount(), 27);
    // Rows 0 and 1 are unchanged, so row 2 starts at 80.
    EXPECT_EQ(m_list.rowTop(2), 2 * kRowHeight);
    EXPECT_EQ(m_list.rowHeight(2), 70) << "the moved row keeps its measured height";
    EXPECT_EQ(m_list.rowWidget(2), formerFifth);
    EXPECT_EQ(shownIndex(2), 2) << "bound again at its new index";
    // Rows 0 to 8 all start inside the 400-pixel view: row 8's top is 2 * 40 + 70 + 5 * 40 = 350.
    for (int i = 0; i < 9; ++i)
        expectPlaced(i);
    // 27 rows, one of them 70: 26 * 40 + 70 = 1110.
    EXPECT_EQ(m_list.contentHeight(), 26 * kRowHeight + 70);
}

TEST_F(VirtualListTest, GivenATrailingRowOfAnotherKindWhenItBecomesACardThenEachKindGetsOnlyItsOwnWidgets)
{
    // Nine rows of 40 take 360 pixels, so all fit in the view: rows 0 to 7 are kind 0 and row 8 is
    // kind 1.
    m_cardRows = 8; // eight cards and a spinner row, all in view
    show(9);
    QWidget *spinner = m_list.rowWidget(8);

    m_cardRows = 9; // a page of one arrived: the spinner's index is a card now, the spinner moves to the end
    // Row 8 is now kind 0, so the list must give it a card widget and pool the spinner. The
    // appended row 9 is kind 1 and can take the spinner from the pool.
    m_list.rowChanged(8);
    m_list.appendRows(1);

    EXPECT_NE(m_list.rowWidget(8), spinner);
    EXPECT_EQ(static_cast<TestRow *>(m_list.rowWidget(8))->kind(), 0);
    EXPECT_EQ(m_list.rowWidget(9), spinner) << "the pooled spinner serves the new trailing row";
    // The builder was never handed a widget whose kind differed from its row's.
    EXPECT_FALSE(m_wrongKindHandedBack);
}

TEST_F(VirtualListTest, GivenAHeaderAndAFooterThenTheyFrameTheRowsAndScrollWithThem)
{
    auto *header = new QLabel(QStringLiteral("search"));
    header->setFixedHeight(50);
    auto *footer = new QLabel(QStringLiteral("spinner"));
    footer->setFixedHeight(30);
    m_list.setHeader(header);
    m_list.setFooter(footer);
    show(40);

    // The 50-pixel header sits above row 0, so every row top is offset by it.
    EXPECT_EQ(m_list.rowTop(0), 50);
    // 50 + 40 * 40 + 30 = 1680.
    EXPECT_EQ(m_list.contentHeight(), 50 + 40 * kRowHeight + 30);
    expectPlaced(0);
    EXPECT_EQ(header->y(), 0);

    QScrollBar *bar = m_list.verticalScrollBar();
    bar->setValue(bar->maximum());
    // The header moves with the content: at the maximum of 1280 it sits at y = -1280.
    EXPECT_EQ(header->y(), -bar->maximum());
    // QRect::bottom() is y + height - 1, so adding 1 gives the footer's lower edge, which must
    // meet the view's bottom edge.
    EXPECT_EQ(footer->geometry().bottom() + 1, m_list.viewport()->height());

    footer->hide(); // no more pages: the spinner goes
    // Runs pending events so the list has reacted to the hidden footer before the sizes are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_list.contentHeight(), 50 + 40 * kRowHeight);
    EXPECT_EQ(bar->maximum(), m_list.contentHeight() - m_list.viewport()->height());
}

TEST_F(VirtualListTest, GivenABottomInsetThenTheEndLeavesThatRoomBelowTheLastRowAndTheFooter)
{
    constexpr int inset = 72;
    auto *footer = new QLabel(QStringLiteral("spinner"));
    footer->setFixedHeight(30);
    m_list.setFooter(footer);
    m_list.setBottomInset(inset);
    // 40 rows overflow the view. Two rows do not: 80 + 30 + 72 = 182 pixels fits in 400 with no
    // scrolling.
    for (const int rows : {40, 2}) {
        SCOPED_TRACE(rows);
        show(rows);
        // For 40 rows this is 1600 + 30 + 72 = 1702; for 2 rows it is 80 + 30 + 72 = 182.
        EXPECT_EQ(m_list.contentHeight(), rows * kRowHeight + 30 + inset);
        QScrollBar *bar = m_list.verticalScrollBar();
        bar->setValue(bar->maximum());
        expectPlaced(rows - 1);
        // Scrolled to the end, the room lies between the footer and the view's bottom edge.
        EXPECT_LE(footer->geometry().bottom() + 1, m_list.viewport()->height() - inset);
        EXPECT_EQ(m_list.distanceToEnd(), 0);
    }
}

// nearEnd(): which moves of a list make it ask for more, and how often.
struct NearEndCase {
    // The case name also names the instantiated test.
    const char *name;
    int rows;
    std::function<void(toolkit::VirtualList &, VirtualListTest &)> act; // after the list is shown
    // Emissions counted during show. The spy is then cleared, and emitsAfterAct counts only what
    // the act adds.
    int emitsOnShow;
    int emitsAfterAct;
};

// Inherits the full list fixture, so acts can change row heights through setHeight.
class NearEndTest : public VirtualListTest, public ::testing::WithParamInterface<NearEndCase> {};

TEST_P(NearEndTest, EmitsOncePerArrivalNearTheEnd)
{
    const NearEndCase &c = GetParam();
    // The spy is attached before show, so emissions caused by the first layout are counted.
    QSignalSpy spy(&m_list, &toolkit::VirtualList::nearEnd);
    show(c.rows);
    EXPECT_EQ(spy.count(), c.emitsOnShow) << "on show";
    spy.clear();
    c.act(m_list, *this);
    EXPECT_EQ(spy.count(), c.emitsAfterAct) << "after the act";
}

void scrollTo(toolkit::VirtualList &list, int value)
{
    list.verticalScrollBar()->setValue(value);
}
int maxScroll(toolkit::VirtualList &list)
{
    return list.verticalScrollBar()->maximum();
}

// The threshold and just-outside cases put the default boundary at 100 pixels: 101 pixels from the
// end gives no emission and 100 gives one. A list whose end already shows on screen, such as 3
// rows of 40 or no rows, emits once on show.
INSTANTIATE_TEST_SUITE_P(VirtualList, NearEndTest,
                         ::testing::Values(
                             NearEndCase{"ShortListEndsInsideTheView", 3,
                                         [](toolkit::VirtualList &, VirtualListTest &) {}, 1, 0},
                             NearEndCase{"EmptyList", 0, [](toolkit::VirtualList &, VirtualListTest &) {}, 1, 0},
                             NearEndCase{"FarFromTheEnd", 100,
                                         [](toolkit::VirtualList &l, VirtualListTest &) { scrollTo(l, 1000); }, 0, 0},
                             NearEndCase{
                                 "JustOutsideTheThreshold", 100,
                                 [](toolkit::VirtualList &l, VirtualListTest &) { scrollTo(l, maxScroll(l) - 101); }, 0,
                                 0},
                             NearEndCase{
                                 "ScrolledToWithinTheThreshold", 100,
                                 [](toolkit::VirtualList &l, VirtualListTest &) { scrollTo(l, maxScroll(l) - 100); }, 0,
                                 1},
                             NearEndCase{"JumpedToTheEnd", 100,
                                         [](toolkit::VirtualList &l, VirtualListTest &) { scrollTo(l, maxScroll(l)); },
                                         0, 1},
                             NearEndCase{"MovingWithinTheZoneAsksNoMore", 100,
                                         [](toolkit::VirtualList &l, VirtualListTest &) {
                                             // All three positions are within 100 pixels of the
                                             // end, so only the first arrival emits.
                                             scrollTo(l, maxScroll(l) - 90);
                                             scrollTo(l, maxScroll(l));
                                             scrollTo(l, maxScroll(l) - 50);
                                         },
                                         0, 1},
                             NearEndCase{"LeavingAndComingBackAsksAgain", 100,
                                         [](toolkit::VirtualList &l, VirtualListTest &) {
                                             // Going back to the top leaves the zone, so coming
                                             // back to the end counts as a new arrival.
                                             scrollTo(l, maxScroll(l));
                                             scrollTo(l, 0);
                                             scrollTo(l, maxScroll(l));
                                         },
                                         0, 2},
                             NearEndCase{"AppendStillEndingInsideTheView", 3,
                                         [](toolkit::VirtualList &l, VirtualListTest &) { l.appendRows(2); }, 1, 1},
                             NearEndCase{"AppendAtTheEndStillWithinTheThreshold", 100,
                                         [](toolkit::VirtualList &l, VirtualListTest &) {
                                             // At the end, two more rows of 40 put the end 80
                                             // pixels away, still inside the zone, and the list
                                             // asks again.
                                             scrollTo(l, maxScroll(l));
                                             l.appendRows(2); // 80 more pixels: still near
                                         },
                                         0, 2},
                             NearEndCase{"AppendPushingTheEndAway", 100,
                                         [](toolkit::VirtualList &l, VirtualListTest &) {
                                             scrollTo(l, maxScroll(l));
                                             // Fifty more rows put the end 2000 pixels away, so
                                             // only the first arrival at the end emits.
                                             l.appendRows(50);
                                         },
                                         0, 1},
                             NearEndCase{"ResetOfAShortList", 2,
                                         [](toolkit::VirtualList &l, VirtualListTest &) { l.resetRows(4); }, 1, 1},
                             NearEndCase{"ARowGrowingPushesTheEndAwayUntilScrolledThere", 8,
                                         [](toolkit::VirtualList &l, VirtualListTest &t) {
                                             // Eight rows of 40 fit in the view, so show emits.
                                             // Growing row 0 to 900 makes the content 900 + 7 * 40
                                             // = 1180 pixels, putting the end 780 pixels away, and
                                             // only scrolling there emits again.
                                             t.setHeight(0, 900); // a card expands
                                             l.rowChanged(0);
                                             EXPECT_GT(l.distanceToEnd(), 100);
                                             scrollTo(l, maxScroll(l));
                                         },
                                         1, 1},
                             NearEndCase{"RowsShrinkingBringTheEndNear", 14,
                                         [](toolkit::VirtualList &l, VirtualListTest &t) {
                                             // Fourteen rows make 560 pixels, so the end starts
                                             // 160 pixels below the view. Shrinking row 0 to 1
                                             // leaves 121 pixels, still outside. Shrinking row 1
                                             // to 1 leaves 82, inside the threshold, which gives
                                             // one emission.
                                             t.setHeight(0, 1);
                                             l.rowChanged(0); // 121 pixels left below the view
                                             t.setHeight(1, 1);
                                             l.rowChanged(1); // 82
                                         },
                                         0, 1}),
                         [](const ::testing::TestParamInfo<NearEndCase> &info) {
                             // Uses each case's name as its test's name.
                             return std::string(info.param.name);
                         });

TEST_F(VirtualListTest, GivenAHiddenListThenItAsksForMoreOnlyOnceShown)
{
    QSignalSpy spy(&m_list, &toolkit::VirtualList::nearEnd);
    // While hidden, neither the reset nor the append emits, even though all three rows would end
    // inside the view.
    m_list.resetRows(2);
    m_list.appendRows(1);
    EXPECT_EQ(spy.count(), 0);

    m_list.show();
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(VirtualListTest, GivenAThresholdOfItsOwnThenTheListUsesIt)
{
    // With a 300-pixel threshold, the list must emit at 300 pixels from the end, where the default
    // of 100 would stay silent.
    m_list.setNearEndThreshold(300);
    QSignalSpy spy(&m_list, &toolkit::VirtualList::nearEnd);
    show(100);

    scrollTo(m_list, maxScroll(m_list) - 300);
    EXPECT_EQ(spy.count(), 1);
}

} // namespace

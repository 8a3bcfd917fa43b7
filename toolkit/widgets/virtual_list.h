#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QPointer>

namespace toolkit {

// A vertically scrolling list that holds widgets only for the rows in view plus a few rows of margin on each side.
// Rows are built when they come into view; a row scrolled out of view keeps its widget while it stays within the
// margin (overscan), so scrolling back and forth does not build it again, and beyond the margin its widget is hidden
// and pooled for the next row to come into view.
//
// Rows come from a builder: `builder(index, recycled)` returns the widget that shows row `index`. `recycled` is a
// widget this list built earlier for a row of the same kind (see setRowKind) and no longer shows, or nullptr; the
// builder refills and returns it, or returns a new widget (the unused `recycled` then goes back to the pool). The
// builder must never delete `recycled` nor return a widget the list already holds for another row or in its pool,
// and it must not change the rows (resetRows and the like) while it runs. Returned widgets belong to the list; a
// nullptr row takes no space. State a row widget shows (an expanded card, say) belongs with the row's data, since
// the widget serves other rows later.
//
// Heights may differ from row to row: an unmeasured row counts with the estimated height, a built row with its
// height for the viewport's width (heightForWidth, else sizeHint), with its layouts brought up to date first, so that a
// recycled widget is measured for what it shows now. Rows are measured again when they are built again (a reset, a
// recycled widget), when the width changes and when rowChanged() says so. Row positions live in a prefix sum of the
// heights, so finding the rows in view is a binary search, whatever the row count.
//
// Near the end: nearEnd() is emitted when the distance from the bottom of the viewport to the end of the content is
// at most nearEndThreshold() pixels, a list shorter than its viewport being at distance 0. It is emitted once per
// arrival: after emitting, the list stays quiet until either it leaves the near zone (the user scrolls away or the
// content grows past the threshold) or its row count changes (reset, append, removal); whichever happens, the next
// layout that finds it near the end emits again. A hidden list does not emit; it checks when it is shown.
//
// Everything is laid out synchronously: after a call that changes rows, widgets are built, measured and placed
// before it returns, and nearEnd() may be emitted from inside it (a receiver may change the rows). The list shows
// its vertical scroll bar exactly when the content is taller than the view and sets the scroll bar policies itself.
class VirtualList : public QAbstractScrollArea {
    Q_OBJECT

public:
    using RowBuilder = std::function<QWidget *(int index, QWidget *recycled)>;
    // Kind of widget a row needs; rows of one kind share one pool of recycled widgets.
    using RowKind = std::function<int(int index)>;

    explicit VirtualList(QWidget *parent = nullptr);
    ~VirtualList() override;

    void setRowBuilder(RowBuilder builder);
    // Without a kind function every row is of kind 0.
    void setRowKind(RowKind kind);

    // Optional widgets above the first row and after the last one; they scroll with the rows, and take no space
    // while their owner keeps them hidden. The list owns them and deletes a replaced one; nullptr removes the slot.
    void setHeader(QWidget *header);
    QWidget *header() const { return m_header; }
    void setFooter(QWidget *footer);
    QWidget *footer() const { return m_footer; }
    // Empty room after the last row and the footer, part of the content: a button floating over the list's bottom
    // edge then covers this room, never a row, once the list is scrolled to its end.
    void setBottomInset(int pixels);
    int bottomInset() const { return m_bottomInset; }
    // A band along the bottom of the list that the view leaves out: rows never show there, wherever the list is
    // scrolled, so a button floating over the band covers no row at any scroll position.
    void setBottomBand(int pixels);
    int bottomBand() const { return m_bottomBand; }

    // Rows are replaced by `count` fresh ones: every measurement is dropped and the view returns to the top.
    void resetRows(int count);
    // `count` rows are added at the end; the rows in view stay where they are.
    void appendRows(int count);
    // `count` rows starting at `first` are gone; the later rows move up, keep their heights and are bound again at
    // their new indexes.
    void removeRows(int first, int count);
    // The content of row `index` changed: a row in the list's hands is built again from its widget and measured again;
    // the rows after it move to its new height. The rows above the view keep the view still.
    void rowChanged(int index);
    int rowCount() const { return static_cast<int>(m_heights.size()); }

    // Height counted for a row until it is measured; applies to rows added after the call.
    void setEstimatedRowHeight(int pixels);
    int estimatedRowHeight() const { return m_estimatedHeight; }
    // Rows beyond each edge of the viewport that keep their widgets after scrolling out of view.
    void setOverscan(int rows);
    int overscan() const { return m_overscan; }
    void setNearEndThreshold(int pixels);
    int nearEndThreshold() const { return m_nearEndThreshold; }

    // Widget of row `index` while the list holds one for it, else nullptr.
    QWidget *rowWidget(int index) const;
    // Top of row `index` in content coordinates (0 is the top of the header) and its current height.
    int rowTop(int index) const;
    int rowHeight(int index) const;
    int contentHeight() const;
    // Distance from the bottom of the viewport to the end of the content, 0 when the content ends inside the view.
    int distanceToEnd() const;

    // Counters for tests and benchmarks: widgets the builder ever handed over new, rows holding a widget now, and
    // widgets kept for reuse.
    int widgetsCreated() const { return m_widgetsCreated; }
    int liveRowCount() const { return static_cast<int>(m_live.size()); }
    int pooledWidgetCount() const;

signals:
    void nearEnd();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QSize viewportSizeHint() const override;

private:
    struct LiveRow {
        int index = 0;
        int kind = 0;
        QWidget *widget = nullptr;
        bool stale = false; // content changed since it was built
    };

    void relayout();
    void layoutPass();
    void showScrollBarIfNeeded();
    void checkNearEnd();
    void buildRow(int index);
    void releaseRow(std::size_t liveSlot);
    void releaseOutside(int first, int last);
    void recycle(QWidget *widget, int kind);
    QWidget *takeFromPool(int kind);
    LiveRow *findLive(int index);
    const LiveRow *findLive(int index) const;
    static void settleLayouts(QWidget *widget);
    int measure(QWidget *widget, int width) const;
    int rowAt(int y) const;
    void rebuildOffsets(int from);
    int rowsHeight() const { return m_offsets.back(); }
    int kindOf(int index) const;
    void replaceSlot(QPointer<QWidget> &slot, QWidget *widget);

    RowBuilder m_builder;
    RowKind m_kind;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_footer;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    int m_bottomInset = 0;
    int m_bottomBand = 0;

    std::vector<int> m_heights;
    std::vector<bool> m_measured;
    std::vector<int> m_offsets{0}; // m_offsets[i] = top of row i below the header; back() = height of all rows
    std::vector<LiveRow> m_live;   // sorted by index
    std::unordered_map<int, std::vector<QWidget *>> m_pool;

    int m_estimatedHeight = 48;
    int m_overscan = 2;
    int m_nearEndThreshold = 100;
    int m_measuredWidth = -1;
    int m_widgetsCreated = 0;

    bool m_inLayout = false;
    bool m_layoutAgain = false;
    bool m_keepEnd = false; // the user put the view at the very end: keep it there while rows get measured
    bool m_nearEndArmed = true;
};

} // namespace toolkit

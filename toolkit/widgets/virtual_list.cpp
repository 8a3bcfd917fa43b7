#include "toolkit/widgets/virtual_list.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

namespace toolkit {

namespace {

// Widgets kept per kind beyond the ones in use. A screen rarely shows more rows than this at once, so a pool of this
// size covers a full jump while keeping a long-lived list from hoarding widgets after a reset.
constexpr std::size_t kPoolLimit = 32;

// Passes allowed for measuring to settle: built rows change the prefix sums, which can bring further rows into view.
constexpr int kMaxPasses = 8;

} // namespace

VirtualList::VirtualList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
}

VirtualList::~VirtualList() = default;

void VirtualList::setRowBuilder(RowBuilder builder)
{
    m_builder = std::move(builder);
}

void VirtualList::setRowKind(RowKind kind)
{
    m_kind = std::move(kind);
}

void VirtualList::replaceSlot(QPointer<QWidget> &slot, QWidget *widget)
{
    if (slot == widget)
        return;
    if (slot) {
        slot->hide();
        // Later, not now: the old widget may be the one whose signal led here.
        slot->deleteLater();
    }
    slot = widget;
    if (widget) {
        widget->setParent(viewport());
        widget->show();
    }
}

void VirtualList::setHeader(QWidget *header)
{
    replaceSlot(m_header, header);
    relayout();
}

void VirtualList::setFooter(QWidget *footer)
{
    replaceSlot(m_footer, footer);
    relayout();
}

void VirtualList::setBottomInset(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == m_bottomInset)
        return;
    m_bottomInset = pixels;
    relayout();
}

void VirtualList::setBottomBand(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == m_bottomBand)
        return;
    m_bottomBand = pixels;
    // The viewport shrinks; its resize lays the rows out again.
    setViewportMargins(0, 0, 0, pixels);
}

void VirtualList::resetRows(int count)
{
    count = std::max(0, count);
    while (!m_live.empty())
        releaseRow(m_live.size() - 1);
    m_heights.assign(static_cast<std::size_t>(count), m_estimatedHeight);
    m_measured.assign(static_cast<std::size_t>(count), false);
    m_offsets.assign(static_cast<std::size_t>(count) + 1, 0);
    rebuildOffsets(0);
    m_nearEndArmed = true;
    {
        // The scroll bar follows at the end of the layout; moving it here must not lay out the old rows again.
        const bool wasInLayout = std::exchange(m_inLayout, true);
        verticalScrollBar()->setValue(0);
        m_inLayout = wasInLayout;
    }
    relayout();
}

void VirtualList::appendRows(int count)
{
    if (count <= 0)
        return;
    const int first = rowCount();
    m_heights.resize(m_heights.size() + static_cast<std::size_t>(count), m_estimatedHeight);
    m_measured.resize(m_heights.size(), false);
    m_offsets.resize(m_heights.size() + 1, 0);
    rebuildOffsets(first);
    m_nearEndArmed = true;
    relayout();
}

void VirtualList::removeRows(int first, int count)
{
    first = std::clamp(first, 0, rowCount());
    count = std::clamp(count, 0, rowCount() - first);
    if (count == 0)
        return;
    const int end = first + count;
    // Back to front, so the slots still to visit keep their places.
    for (std::size_t slot = m_live.size(); slot-- > 0;) {
        if (m_live[slot].index >= first && m_live[slot].index < end)
            releaseRow(slot);
    }
    for (LiveRow &row : m_live) {
        if (row.index >= end) {
            row.index -= count;
            // Same content at a new index: bound again, since builders tend to keep the index in the row.
            row.stale = true;
        }
    }
    m_heights.erase(m_heights.begin() + first, m_heights.begin() + end);
    m_measured.erase(m_measured.begin() + first, m_measured.begin() + end);
    m_offsets.resize(m_heights.size() + 1);
    rebuildOffsets(first);
    m_nearEndArmed = true;
    relayout();
}

void VirtualList::rowChanged(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    m_measured[static_cast<std::size_t>(index)] = false;
    if (LiveRow *row = findLive(index))
        row->stale = true;
    relayout();
}

void VirtualList::setEstimatedRowHeight(int pixels)
{
    m_estimatedHeight = std::max(1, pixels);
}

void VirtualList::setOverscan(int rows)
{
    m_overscan = std::max(0, rows);
    relayout();
}

void VirtualList::setNearEndThreshold(int pixels)
{
    m_nearEndThreshold = std::max(0, pixels);
    relayout();
}

QWidget *VirtualList::rowWidget(int index) const
{
    const LiveRow *row = findLive(index);
    return row ? row->widget : nullptr;
}

int VirtualList::rowTop(int index) const
{
    if (index < 0 || index > rowCount())
        return -1;
    return m_headerHeight + m_offsets[static_cast<std::size_t>(index)];
}

int VirtualList::rowHeight(int index) const
{
    if (index < 0 || index >= rowCount())
        return 0;
    return m_heights[static_cast<std::size_t>(index)];
}

int VirtualList::contentHeight() const
{
    return m_headerHeight + rowsHeight() + m_footerHeight + m_bottomInset;
}

int VirtualList::distanceToEnd() const
{
    const int viewBottom = verticalScrollBar()->value() + viewport()->height();
    return std::max(0, contentHeight() - viewBottom);
}

int VirtualList::pooledWidgetCount() const
{
    std::size_t total = 0;
    for (const auto &entry : m_pool)
        total += entry.second.size();
    return static_cast<int>(total);
}

void VirtualList::scrollContentsBy(int, int dy)
{
    // The list's own moves of the scroll bar happen while it places every row anyway.
    if (m_inLayout)
        return;
    // Moving what is already drawn, rows included, leaves only the strip that came into view to be painted.
    viewport()->scroll(0, dy);
    QScrollBar *bar = verticalScrollBar();
    // A view sent to the very end stays at the end while the rows arriving there are measured.
    m_keepEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
    relayout();
    m_keepEnd = false;
}

void VirtualList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void VirtualList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

bool VirtualList::viewportEvent(QEvent *event)
{
    // A header or footer that changes its size hint asks its parent, the viewport, to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QAbstractScrollArea::viewportEvent(event);
}

QSize VirtualList::viewportSizeHint() const
{
    return {m_measuredWidth > 0 ? m_measuredWidth : 200, std::min(contentHeight(), 400)};
}

void VirtualList::relayout()
{
    if (m_inLayout) {
        // A scroll bar showing up or going away resizes the viewport in the middle of a pass: run one more.
        m_layoutAgain = true;
        return;
    }
    if (!isVisible())
        return; // laid out when shown; a hidden list has no size to fill
    m_inLayout = true;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        m_layoutAgain = false;
        layoutPass();
        if (!m_layoutAgain)
            break;
    }
    m_inLayout = false;
    checkNearEnd();
}

void VirtualList::layoutPass()
{
    QScrollBar *bar = verticalScrollBar();
    // Settle the scroll bar from the heights known so far before measuring anything: a scroll bar showing up narrows
    // the viewport, and rows measured at the old width would have to be measured again.
    showScrollBarIfNeeded();
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    const int width = viewport()->width();
    const int viewHeight = viewport()->height();
    if (width != m_measuredWidth) {
        // Heights measured at another width stay as estimates until their rows are built again.
        std::fill(m_measured.begin(), m_measured.end(), false);
        m_measuredWidth = width;
    }
    // A slot hidden by its owner (a spinner while no page is pending, say) takes no space.
    m_headerHeight = m_header && !m_header->isHidden() ? measure(m_header, width) : 0;
    m_footerHeight = m_footer && !m_footer->isHidden() ? measure(m_footer, width) : 0;

    int scrollY = std::clamp(bar->value(), 0, std::max(0, contentHeight() - viewHeight));
    const int n = rowCount();

    // The row at the top of the view is the anchor: rows above it that get measured change the content above the
    // view, and the view follows its anchor instead of jumping.
    int anchor = -1;
    int anchorOffset = 0;
    if (n > 0 && scrollY >= m_headerHeight) {
        anchor = rowAt(scrollY - m_headerHeight);
        anchorOffset = scrollY - rowTop(anchor);
    }

    int first = 0;
    int last = -1;
    for (int attempt = 0; attempt < kMaxPasses && n > 0; ++attempt) {
        const int top = scrollY - m_headerHeight;
        const int firstVisible = rowAt(top);
        const int lastVisible = std::max(firstVisible, rowAt(top + viewHeight - 1));
        first = std::max(0, firstVisible - m_overscan);
        last = std::min(n - 1, lastVisible + m_overscan);

        // Release first, so that the rows coming into view reuse the widgets of the rows leaving it.
        releaseOutside(first, last);
        int firstChanged = n;
        for (int i = first; i <= last; ++i) {
            const bool inView = i >= firstVisible && i <= lastVisible;
            const LiveRow *row = findLive(i);
            if (!inView && (!row || row->stale)) {
                // The margin keeps rows that were in view; it builds none of its own, which would only cost time
                // before the next paint. A changed one is built again when it comes back.
                if (row)
                    releaseRow(static_cast<std::size_t>(row - m_live.data()));
                continue;
            }
            if (!row || row->stale)
                buildRow(i);
            const auto slot = static_cast<std::size_t>(i);
            if (m_measured[slot])
                continue;
            const LiveRow *built = findLive(i);
            if (built && built->widget)
                settleLayouts(built->widget);
            const int height = built && built->widget ? measure(built->widget, width) : 0;
            m_measured[slot] = true;
            if (height != m_heights[slot]) {
                m_heights[slot] = height;
                firstChanged = std::min(firstChanged, i);
            }
        }
        if (firstChanged == n)
            break;
        rebuildOffsets(firstChanged);
        const int maxScroll = std::max(0, contentHeight() - viewHeight);
        if (m_keepEnd)
            scrollY = maxScroll;
        else if (anchor >= 0)
            scrollY = std::clamp(rowTop(anchor) + anchorOffset, 0, maxScroll);
        else
            scrollY = std::min(scrollY, maxScroll);
    }
    if (n == 0)
        releaseOutside(0, -1);

    showScrollBarIfNeeded(); // measuring may have changed the answer; the next pass then measures at the new width
    bar->setPageStep(std::max(1, viewHeight));
    bar->setRange(0, std::max(0, contentHeight() - viewHeight));
    bar->setValue(scrollY);
    scrollY = bar->value();

    if (m_header)
        m_header->setGeometry(0, -scrollY, width, m_headerHeight);
    for (const LiveRow &row : m_live) {
        if (!row.widget)
            continue;
        row.widget->setGeometry(0, rowTop(row.index) - scrollY, width, rowHeight(row.index));
        if (row.widget->isHidden())
            row.widget->show();
    }
    if (m_footer)
        m_footer->setGeometry(0, m_headerHeight + rowsHeight() - scrollY, width, m_footerHeight);
}

void VirtualList::showScrollBarIfNeeded()
{
    // The list switches its scroll bar itself: the base class would do it from a queued call, after the rows have been
    // measured at a width that the scroll bar then takes away. Rows only grow when the viewport narrows, so the answer
    // does not flip back and forth.
    const Qt::ScrollBarPolicy policy =
        contentHeight() > viewport()->height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

void VirtualList::checkNearEnd()
{
    if (!isVisible())
        return;
    if (distanceToEnd() > m_nearEndThreshold) {
        m_nearEndArmed = true;
        return;
    }
    if (!m_nearEndArmed)
        return;
    m_nearEndArmed = false;
    emit nearEnd();
}

void VirtualList::buildRow(int index)
{
    LiveRow *existing = findLive(index);
    const int kind = kindOf(index);
    QWidget *recycled = nullptr;
    if (existing && existing->kind == kind) {
        recycled = existing->widget;
    } else {
        if (existing)
            releaseRow(static_cast<std::size_t>(existing - m_live.data()));
        recycled = takeFromPool(kind);
    }

    QWidget *widget = m_builder ? m_builder(index, recycled) : nullptr;
    if (widget != recycled) {
        if (recycled)
            recycle(recycled, kind);
        if (widget && widget->parentWidget() != viewport()) {
            ++m_widgetsCreated;
            widget->setParent(viewport()); // hidden until placed
        }
    }

    LiveRow *row = findLive(index);
    if (!row) {
        const auto at = std::lower_bound(m_live.begin(), m_live.end(), index,
                                         [](const LiveRow &live, int wanted) { return live.index < wanted; });
        row = &*m_live.insert(at, LiveRow{index, kind, nullptr, false});
    }
    row->kind = kind;
    row->widget = widget;
    row->stale = false;
}

void VirtualList::releaseRow(std::size_t liveSlot)
{
    const LiveRow row = m_live[liveSlot];
    m_live.erase(m_live.begin() + static_cast<std::ptrdiff_t>(liveSlot));
    if (row.widget)
        recycle(row.widget, row.kind);
}

void VirtualList::releaseOutside(int first, int last)
{
    for (std::size_t slot = m_live.size(); slot-- > 0;) {
        if (m_live[slot].index < first || m_live[slot].index > last)
            releaseRow(slot);
    }
}

void VirtualList::recycle(QWidget *widget, int kind)
{
    widget->hide();
    std::vector<QWidget *> &pool = m_pool[kind];
    if (pool.size() >= kPoolLimit) {
        // Later, not now: a row often asks for its own change from one of its buttons.
        widget->deleteLater();
        return;
    }
    pool.push_back(widget);
}

QWidget *VirtualList::takeFromPool(int kind)
{
    const auto found = m_pool.find(kind);
    if (found == m_pool.end() || found->second.empty())
        return nullptr;
    QWidget *widget = found->second.back();
    found->second.pop_back();
    return widget;
}

VirtualList::LiveRow *VirtualList::findLive(int index)
{
    const auto at = std::lower_bound(m_live.begin(), m_live.end(), index,
                                     [](const LiveRow &live, int wanted) { return live.index < wanted; });
    return at != m_live.end() && at->index == index ? &*at : nullptr;
}

const VirtualList::LiveRow *VirtualList::findLive(int index) const
{
    return const_cast<VirtualList *>(this)->findLive(index);
}

void VirtualList::settleLayouts(QWidget *widget)
{
    // A refilled widget asks for its new layout only through posted events: a nested layout that changed marks its
    // widget for a layout request, and until that is served the parent's layout keeps the widget's old size. Served
    // here, innermost first, so that a recycled row is measured for the content it shows now.
    const QList<QWidget *> descendants = widget->findChildren<QWidget *>();
    for (auto it = descendants.crbegin(); it != descendants.crend(); ++it) {
        if (QLayout *layout = (*it)->layout())
            layout->activate();
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

int VirtualList::measure(QWidget *widget, int width) const
{
    widget->ensurePolished();
    int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    if (height < 0)
        height = widget->sizeHint().height();
    return std::clamp(std::max(height, widget->minimumHeight()), 0, widget->maximumHeight());
}

int VirtualList::rowAt(int y) const
{
    // Last row whose top is at or above y; rows of height 0 are passed over to the row that holds y.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), y);
    const int index = static_cast<int>(after - m_offsets.begin()) - 1;
    return std::clamp(index, 0, std::max(0, rowCount() - 1));
}

void VirtualList::rebuildOffsets(int from)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < m_heights.size(); ++i)
        m_offsets[i + 1] = m_offsets[i] + m_heights[i];
}

int VirtualList::kindOf(int index) const
{
    return m_kind ? m_kind(index) : 0;
}

} // namespace toolkit

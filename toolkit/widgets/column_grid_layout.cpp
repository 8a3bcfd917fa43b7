/*
 * Lays items on twelve columns and wraps them into lines, with each span chosen by the width class
 * of the enclosing window rather than by the layout's own width. One pass, arrange, serves both
 * measuring (heightForWidth, sizeHint) and placing (setGeometry), so both follow the same wrapping
 * and rounding. setGeometry calls watchWindow, which installs an event filter on the top-level
 * window, and that filter invalidates the layout only when a resize moves the window across
 * kMediumFrom or kWideFrom. GridCell carries the ColumnSpans that spanOf reads; any other item
 * spans all twelve columns.
 */
#include "toolkit/widgets/column_grid_layout.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace toolkit {

// Example: 700 falls between 596 and 896, so the medium span is used.
int ColumnSpans::forWindowWidth(int windowWidth) const
{
    if (windowWidth < ColumnGridLayout::kMediumFrom)
        return narrow;
    if (windowWidth < ColumnGridLayout::kWideFrom)
        return medium;
    return wide;
}

GridCell::GridCell(ColumnSpans spans, QWidget *child, int padding, QWidget *parent)
    : QWidget(parent)
    , m_spans(spans)
    , m_child(child)
{
    auto *box = new QVBoxLayout(this);
    // Padding on all four sides; the Maximum vertical policy keeps the cell no taller than its
    // hint.
    box->setContentsMargins(padding, padding, padding, padding);
    box->setSpacing(0);
    if (child)
        box->addWidget(child);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

ColumnGridLayout::ColumnGridLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

ColumnGridLayout::~ColumnGridLayout()
{
    // m_window is a QPointer, so a window already destroyed is skipped; the items are owned and
    // deleted here.
    if (m_window)
        m_window->removeEventFilter(this);
    qDeleteAll(m_items);
}

int ColumnGridLayout::widthClass(int windowWidth)
{
    // 0 for narrow, 1 for medium, 2 for wide, on the same thresholds as
    // ColumnSpans::forWindowWidth.
    return windowWidth < kMediumFrom ? 0 : windowWidth < kWideFrom ? 1 : 2;
}

void ColumnGridLayout::watchWindow()
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // Nothing changes while the window is the same one, so repeated setGeometry calls do not
    // reinstall the filter.
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // When the parent widget is itself the window, its resizes already reach this layout through
    // setGeometry, so no filter is needed.
    if (window && window != parentWidget())
        window->installEventFilter(this);
}

bool ColumnGridLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Example: 590 → 600 moves from class 0 to 1 and invalidates; 600 → 800 stays in class 1
        // and changes nothing.
        if (widthClass(resize->oldSize().width()) != widthClass(resize->size().width()))
            invalidate();
    }
    // The event is never consumed here.
    return QLayout::eventFilter(watched, event);
}

void ColumnGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *ColumnGridLayout::itemAt(int index) const
{
    // Out-of-range indexes give null, which is how QLayout callers detect the end of the items.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *ColumnGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int ColumnGridLayout::spanOf(int index, int windowWidth) const
{
    const QLayoutItem *item = itemAt(index);
    const auto *cell = item ? qobject_cast<const GridCell *>(item->widget()) : nullptr;
    // Spans are clamped to 1..12, so a span of 0 takes one column and 20 takes all twelve.
    const int span = cell ? cell->spans().forWindowWidth(windowWidth) : kColumns;
    return qBound(1, span, kColumns);
}

int ColumnGridLayout::windowWidth(int fallback) const
{
    const QWidget *host = parentWidget();
    // The width of the rect being laid out stands in when the layout has no parent widget.
    return host ? host->window()->width() : fallback;
}

int ColumnGridLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int window = windowWidth(rect.width());
    // Fractional, so twelve columns always cover the whole area.
    const qreal columnWidth = qreal(area.width()) / kColumns;

    int column = 0;
    int y = area.top();
    int lineHeight = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items.at(i);
        if (item->isEmpty())
            continue;
        const int span = spanOf(i, window);
        // Example: at column 8, a span of 6 would reach 14, so the item starts a new line. An item
        // at column 0 never wraps, so each line holds at least one item.
        if (column + span > kColumns) {
            y += lineHeight + spacing();
            column = 0;
            lineHeight = 0;
        }
        // Columns are placed on rounded edges so neighbouring cells neither overlap nor leave a gap.
        const int left = area.left() + qRound(column * columnWidth);
        // Example: area 100 wide, column width 8.33; span 4 from column 0 runs 0..33, and the next
        // span 4 runs 33..67, 34 wide.
        const int right = area.left() + qRound((column + span) * columnWidth);
        const int width = right - left;
        // Items with height-for-width get the height for the width they actually receive.
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        // With apply false the pass only measures.
        if (apply)
            item->setGeometry(QRect(left, y, width, height));
        lineHeight = qMax(lineHeight, height);
        column += span;
    }
    // Height measured from rect.top(): the top margin comes in through area.top(), the bottom
    // margin is added here; with no visible items it is just the two margins.
    return y + lineHeight - rect.top() + margins.bottom();
}

int ColumnGridLayout::heightForWidth(int width) const
{
    // Only the width matters; the zero height of the rect is never read.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ColumnGridLayout::sizeHint() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = qMax(width, item->sizeHint().width());
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    // The widest item's hint plus margins, with the height the grid needs at that width.
    return {width, heightForWidth(width)};
}

QSize ColumnGridLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = qMax(width, item->minimumSize().width());
    const QMargins margins = contentsMargins();
    // Minimum height 0; the real height comes from heightForWidth.
    return {width + margins.left() + margins.right(), 0};
}

void ColumnGridLayout::setGeometry(const QRect &rect)
{
    // The window is checked on each layout pass, so a reparented layout starts watching its new
    // window.
    watchWindow();
    QLayout::setGeometry(rect);
    // Runs after QLayout::setGeometry has stored the rect.
    arrange(rect, true);
}

} // namespace toolkit

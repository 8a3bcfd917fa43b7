/*
 * Draws a loading placeholder: a rounded card for each row, with bars whose widths come from the
 * row texts measured in the widget's font. All the bars are filled with one moving gradient. A
 * looping animation from 0 to 1 over 1.5 seconds repaints the widget on each step. It starts when
 * the widget is shown and stops when it is hidden, so a hidden placeholder does not keep
 * repainting.
 */
#include "toolkit/widgets/skeleton_list.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace toolkit {

SkeletonList::SkeletonList(QList<Row> rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_sweep(new QVariantAnimation(this))
{
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(1500);
    // A loop count of -1 repeats until stopped.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The height is fixed to the rows' total, while the width stretches with the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SkeletonList::sizeHint() const
{
    const int count = int(m_rows.size());
    // Height fits all rows and the gaps between them. Example: three rows give 3*72 + 2*8 = 232.
    return {320, count * rowHeight + qMax(0, count - 1) * rowSpacing};
}

void SkeletonList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_sweep->start();
}

void SkeletonList::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_sweep->stop();
}

void SkeletonList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette().color(QPalette::Mid);
    const QColor highlight = palette().color(QPalette::Midlight);
    const QColor card = palette().color(QPalette::Base);

    // One band sweeps across the whole list, so the rows shimmer together.
    const qreal phase = m_sweep->currentValue().toReal();
    // The gradient spans one widget width and slides from -width..0 at phase 0 to width..2*width
    // at phase 1, so its bright middle crosses the widget once per loop.
    QLinearGradient shimmer(QPointF(width() * (phase * 2 - 1), 0), QPointF(width() * (phase * 2), 0));
    shimmer.setColorAt(0.0, base);
    shimmer.setColorAt(0.5, highlight);
    shimmer.setColorAt(1.0, base);

    const QFontMetrics metrics(font());
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        const QRectF box(0, i * (rowHeight + rowSpacing), width(), rowHeight);
        QPainterPath cardShape;
        cardShape.addRoundedRect(box, 8, 8);
        painter.fillPath(cardShape, card);

        // Text bars end 16 pixels before the trailing square, which itself sits 16 pixels in from
        // the card's right edge.
        const qreal textRight = box.right() - 16 - row.trailingSize - 16;
        // A bar is as long as its text, capped at the room left before textRight; the qMax below
        // turns negative room on a narrow widget into zero width.
        const qreal titleWidth = qMin<qreal>(metrics.horizontalAdvance(row.title), textRight - box.left() - 16);
        const qreal subtitleWidth = qMin<qreal>(metrics.horizontalAdvance(row.subtitle), textRight - box.left() - 16);
        QPainterPath bars;
        bars.addRoundedRect(QRectF(box.left() + 16, box.top() + 18, qMax<qreal>(0, titleWidth), 14), 4, 4);
        bars.addRoundedRect(QRectF(box.left() + 16, box.top() + 42, qMax<qreal>(0, subtitleWidth), 12), 4, 4);
        // The trailing square is centred vertically in the card.
        bars.addRoundedRect(QRectF(box.right() - 16 - row.trailingSize, box.center().y() - row.trailingSize / 2.0,
                                   row.trailingSize, row.trailingSize),
                            6, 6);
        painter.fillPath(bars, shimmer);
    }
}

} // namespace toolkit

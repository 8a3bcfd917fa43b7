/*
 * Paints a bar chart by hand. setBars derives the axis from the highest value and starts a linear
 * animation of the progress from 0 to 1. During it, each bar's shown value moves from what was
 * shown at its place to its new value. plotArea and barRectAt turn values into rectangles for both
 * painting and barRect. The size hints come from the look's bar width, group space and bands.
 */
#include "toolkit/widgets/bar_chart.h"

#include <algorithm>
#include <cmath>

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace toolkit {

namespace {

// A step of 1, 2 or 5 times a power of ten that divides `maximum` into about five.
qreal roundStep(qreal maximum)
{
    // Called only with a positive maximum, since log10 of zero or less has no finite result.
    const qreal raw = maximum / 5;
    const qreal magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const qreal scaled = raw / magnitude;
    // For example, a maximum of 37 gives raw 7.4, magnitude 1 and scaled 7.4, which rounds up to
    // 10; setBars then raises the axis to 40.
    const qreal nice = scaled <= 1 ? 1 : scaled <= 2 ? 2 : scaled <= 5 ? 5 : 10;
    return nice * magnitude;
}

} // namespace

BarChart::BarChart(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setDuration(m_look.animationMs);
    // Each tick stores the progress and repaints; shownValue reads it.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void BarChart::setLook(const Look &look)
{
    m_look = look;
    m_animation->setDuration(std::max(1, m_look.animationMs));
    updateGeometry();
    update();
}

void BarChart::setBars(const QList<Bar> &bars)
{
    // Each bar grows from what was shown at its place (from nothing for a new one).
    QList<qreal> from;
    // Taken before m_bars is replaced, because shownValue reads the old bars and progress, so a
    // bar interrupted mid-animation grows on from its current height.
    for (qsizetype i = 0; i < bars.size(); ++i)
        from.append(i < m_bars.size() ? shownValue(int(i)) : 0.0);
    m_animation->stop();
    m_bars = bars;
    m_from = from;

    qreal highest = 0;
    for (const Bar &bar : std::as_const(m_bars))
        highest = std::max(highest, bar.value);
    if (highest > 0) {
        m_step = roundStep(highest);
        m_axisMaximum = std::ceil(highest / m_step) * m_step;
    } else {
        // With no bars, or all of them at zero, the axis runs from 0 to 1 in one step, which keeps
        // m_axisMaximum non-zero for painting.
        m_step = 1;
        m_axisMaximum = 1;
    }
    // Progress 0 makes a paint before the first tick show the starting values.
    m_progress = 0;
    updateGeometry();
    m_animation->start();
}

qreal BarChart::shownValue(int index) const
{
    const qreal to = m_bars.at(index).value;
    const qreal from = index < m_from.size() ? m_from.at(index) : to;
    // For example, a bar going from 10 to 30 shows 15 at progress 0.25.
    return from + (to - from) * m_progress;
}

bool BarChart::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QList<qreal> BarChart::axisSteps() const
{
    QList<qreal> steps;
    // The tolerance of one part in a billion keeps the top step when floating rounding leaves i *
    // m_step a hair above m_axisMaximum.
    for (int i = 0; i * m_step <= m_axisMaximum * (1 + 1e-9); ++i)
        steps.append(i * m_step);
    return steps;
}

QRectF BarChart::plotArea() const
{
    const qreal bottomBand = QFontMetricsF(m_look.bottomFont).height() + 8;
    // Clamped to 0, so a widget smaller than its bands gives an empty area, which paintEvent
    // skips.
    return QRectF(0, m_look.topBand, std::max(0, width() - m_look.rightBand),
                  std::max<qreal>(0, height() - m_look.topBand - bottomBand));
}

QRectF BarChart::barRectAt(int index, qreal value) const
{
    const QRectF plot = plotArea();
    // Each bar gets an equal slot and stands centred in it. A 300-wide plot with 3 bars gives
    // slots of 100 and centres at 50, 150 and 250.
    const qreal slot = plot.width() / qreal(std::max<qsizetype>(1, m_bars.size()));
    const qreal centre = plot.left() + slot * (index + 0.5);
    // The value is clamped to the axis range, so a bar never draws below the baseline or above the
    // top.
    const qreal height = m_axisMaximum > 0 ? plot.height() * std::clamp<qreal>(value / m_axisMaximum, 0, 1) : 0;
    return QRectF(centre - m_look.barWidth / 2.0, plot.bottom() - height, m_look.barWidth, height);
}

QRectF BarChart::barRect(int index) const
{
    if (index < 0 || index >= m_bars.size())
        return {};
    return barRectAt(index, m_bars.at(index).value);
}

QSize BarChart::minimumSizeHint() const
{
    // At least one bar is counted, so an empty chart still asks for one bar's width.
    const int count = int(std::max<qsizetype>(1, m_bars.size()));
    const int bottomBand = int(std::ceil(QFontMetricsF(m_look.bottomFont).height())) + 8;
    // Narrower than the group space allows, the bars close up rather than push the page wider.
    return {count * m_look.barWidth + m_look.rightBand, m_look.topBand + bottomBand + 60};
}

QSize BarChart::sizeHint() const
{
    const int count = int(std::max<qsizetype>(1, m_bars.size()));
    // For example, 5 bars of width 20 with a group space of 15 and a right band of 44 ask for 100
    // + 60 + 44 = 204, which the 400 by 300 floor then raises.
    const QSize spaced(count * m_look.barWidth + (count - 1) * m_look.groupSpace + m_look.rightBand, 0);
    return minimumSizeHint().expandedTo(spaced).expandedTo(QSize(400, 300));
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;

    // The value axis: a faint line at each step, its value in the band on the right.
    const QLocale plain = QLocale::c();
    painter.setFont(m_look.axisFont);
    const QFontMetricsF axisMetrics(m_look.axisFont);
    for (const qreal step : axisSteps()) {
        const qreal y = plot.bottom() - plot.height() * step / m_axisMaximum;
        painter.setPen(QPen(m_look.grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(m_look.labels);
        const QRectF band(plot.right() + 4, y - axisMetrics.height() / 2, m_look.rightBand - 4, axisMetrics.height());
        // With 'g' and 15 digits, trailing zeros are dropped, so the values read as 0.5 or 20.
        const QString value = plain.toString(step, 'g', 15);
        // A value wider than the band is written smaller rather than cut: a cut digit would read as another number.
        const qreal wide = axisMetrics.horizontalAdvance(value);
        QFont font = m_look.axisFont;
        if (wide > band.width()) {
            // A pixel-sized font shrinks to no less than 6 pixels and a point-sized one to no less
            // than 5 points. For example, a value 80 wide in a 40-wide band halves a 12-pixel font
            // to 6.
            const qreal scale = band.width() / wide;
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(6, int(std::floor(font.pixelSize() * scale))));
            else
                font.setPointSizeF(std::max(5.0, font.pointSizeF() * scale));
        }
        // Set on every pass, so a shrunken font never carries over to the next value.
        painter.setFont(font);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, value);
    }

    const qreal slot = plot.width() / qreal(std::max<qsizetype>(1, m_bars.size()));
    const QFontMetricsF bottomMetrics(m_look.bottomFont);
    for (int i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars.at(i);
        // Drawn at the animated value, whereas barRect gives the final one.
        const QRectF shape = barRectAt(i, shownValue(i));
        if (shape.height() > 0) {
            // The radius is capped at half the width and half the height, so a short bar still
            // forms a proper rounded shape; a bar 4 high gets a radius of 2.
            const qreal radius = std::min<qreal>({qreal(m_look.barRadius), shape.width() / 2, shape.height() / 2});
            QPainterPath path;
            path.addRoundedRect(shape, radius, radius);
            painter.fillPath(path, m_look.bar);
        }
        const qreal left = plot.left() + slot * i;
        painter.setPen(m_look.labels);
        painter.setFont(m_look.axisFont);
        // Each position is centred in the top band over its bar's slot.
        painter.drawText(QRectF(left, 0, slot, m_look.topBand), Qt::AlignCenter, QString::number(bar.position));
        painter.setFont(m_look.bottomFont);
        // The label sits 4 pixels below the plot, centred in its slot.
        painter.drawText(QRectF(left, plot.bottom() + 4, slot, bottomMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         bar.label);
    }
}

} // namespace toolkit

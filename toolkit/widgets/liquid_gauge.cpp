/*
 * Paints LiquidGauge in layers: the background colour fills a centred circle, a wavy liquid area
 * rises from the bottom to a height set by the progress and is clipped to the circle, and then a
 * border ring and the centred percentage are drawn. Each setter stores its value and schedules a
 * repaint.
 */
#include "toolkit/widgets/liquid_gauge.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace toolkit {

LiquidGauge::LiquidGauge(QWidget *parent)
    : QWidget(parent)
{}

void LiquidGauge::setProgress(double percent)
{
    // Exact comparison: setting the same value again schedules no repaint.
    if (percent == m_progress)
        return;
    m_progress = percent;
    update();
}

QString LiquidGauge::text() const
{
    return QString::number(m_progress, 'f', 1) + u'%';
}

void LiquidGauge::setColours(const QColor &background, const QColor &fill, const QColor &border, const QColor &text)
{
    m_background = background;
    m_fill = fill;
    m_border = border;
    m_text = text;
    update();
}

void LiquidGauge::setTextPixelSize(int pixelSize)
{
    m_textPixelSize = pixelSize;
    update();
}

void LiquidGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The largest centred square, inset 1 pixel on each side so the 2-pixel border stays inside
    // the widget; e.g. a 200×120 widget gives side 120 and a 118×118 circle at (41, 1).
    const QRectF circle((width() - side) / 2 + 1, (height() - side) / 2 + 1, side - 2, side - 2);

    QPainterPath clip;
    clip.addEllipse(circle);
    painter.fillPath(clip, m_background);

    // The liquid's surface is a gentle wave; its level is the progress.
    const qreal level = circle.bottom() - circle.height() * qBound(0.0, m_progress, 100.0) / 100.0;
    QPainterPath liquid;
    liquid.moveTo(circle.left(), circle.bottom());
    liquid.lineTo(circle.left(), level);
    const int steps = 24;
    // 24 samples of one full sine period across the width, with an amplitude of 3 pixels; at i =
    // 24 the sine is back to about 0, so the right edge sits at the level.
    for (int i = 1; i <= steps; ++i) {
        const qreal x = circle.left() + circle.width() * i / steps;
        liquid.lineTo(x, level + 3 * std::sin(2 * M_PI * i / steps));
    }
    liquid.lineTo(circle.right(), circle.bottom());
    liquid.closeSubpath();
    // The clip is saved and restored so that the border and the text drawn afterwards are not cut
    // by the circle.
    painter.save();
    painter.setClipPath(clip);
    painter.fillPath(liquid, m_fill);
    painter.restore();

    painter.setPen(QPen(m_border, 2));
    painter.drawEllipse(circle);

    QFont f = font();
    f.setPixelSize(m_textPixelSize);
    painter.setFont(f);
    painter.setPen(m_text);
    painter.drawText(circle, Qt::AlignCenter, text());
}

} // namespace toolkit

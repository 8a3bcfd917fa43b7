/*
 * Gives a network image wheel, pinch and double-click zoom plus dragging while zoomed, all ending
 * in setScale, which stores the scale, drops the pan offset at or below 1 and repaints. Gestures
 * go through zoomBy, which applies the factor at once within the overshoot range and then springs
 * back by animation. Animations use two clock timers: a repeating one for the eased frames and a
 * single shot that lands on the target. Any new zoom or animation cancels both first, so only one
 * animation runs at a time.
 */
#include "toolkit/widgets/zoomable_image_view.h"

#include <cmath>

#include <QEasingCurve>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace toolkit {

ZoomableImageView::ZoomableImageView(Clock *clock, int animationMs, QWidget *parent)
    : NetworkImageView(parent)
    , m_clock(clock)
    , m_animationMs(qMax(1, animationMs))
{}

QTransform ZoomableImageView::imageTransform() const
{
    // The scale is applied first and the offset after it, so the pan offset is in view pixels, not
    // image pixels.
    return QTransform::fromScale(m_scale, m_scale) * QTransform::fromTranslate(m_offset.x(), m_offset.y());
}

void ZoomableImageView::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Back at or below full size the pan is dropped, so the image returns to its place and cannot
    // stay dragged aside.
    if (m_scale <= 1.0)
        m_offset = {};
    emit scaleChanged(m_scale);
    update();
}

void ZoomableImageView::toggleZoom()
{
    // Exactly 1 means "not zoomed": any other value, a gesture's or a half-run animation's, zooms back out.
    animateTo(m_scale == 1.0 ? 2.0 : 1.0);
}

void ZoomableImageView::zoomBy(qreal factor)
{
    stopAnimation();
    // Example: at 3.2 a factor of 1.1 gives 3.52, held at 3.5, which is above maxScale, so it
    // animates back to 3.0.
    setScale(qBound(overshootMin, m_scale * factor, overshootMax));
    if (m_scale < minScale)
        animateTo(minScale);
    else if (m_scale > maxScale)
        animateTo(maxScale);
}

void ZoomableImageView::stopAnimation()
{
    m_clock->cancel(m_timer);
    m_clock->cancel(m_endTimer);
    m_timer = 0;
    m_endTimer = 0;
}

void ZoomableImageView::animateTo(qreal target)
{
    stopAnimation();
    const qreal from = m_scale;
    const qint64 startMs = m_clock->nowMs();
    m_timer = m_clock->repeating(frameMs, this, [this, from, target, startMs] {
        // Progress runs from 0 to 1 over m_animationMs; with 200 ms from 1 to 2, at 100 ms
        // InOutQuad gives 0.5, so the scale is 1.5.
        const qreal t = qMin<qreal>(1.0, qreal(m_clock->nowMs() - startMs) / m_animationMs);
        setScale(from + (target - from) * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t));
    });
    // The frames need not fall on the end; this lands the zoom exactly on its target when the time is up.
    m_endTimer = m_clock->singleShot(m_animationMs, this, [this, target] {
        stopAnimation();
        setScale(target);
    });
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    toggleZoom();
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    // Kept for mouseMoveEvent, which pans by the distance moved since this point.
    m_dragFrom = event->position();
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_scale <= 1.0)
        return;
    m_offset += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    update();
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units, so one notch in zooms by 1.1 and one notch out by 1/1.1; a zero
    // vertical delta does nothing.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.1, steps));
    event->accept();
}

bool ZoomableImageView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The pinch reports the change since its last event, so 0.05 zooms by 1.05.
            zoomBy(1.0 + gesture->value());
            return true;
        }
    }
    return NetworkImageView::event(event);
}

} // namespace toolkit

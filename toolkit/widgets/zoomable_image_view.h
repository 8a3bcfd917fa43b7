#pragma once

#include <QPointF>

#include "toolkit/clock.h"
#include "toolkit/widgets/network_image.h"

namespace toolkit {

// A network image that zooms with the wheel or a pinch between minScale and maxScale, and may be dragged while
// zoomed. A zoom pushed past those bounds (down to overshootMin, up to overshootMax) springs back once the gesture
// ends. A double click animates the zoom from its value to 2 when it is exactly 1, else to 1; a double click during
// that animation starts a new one from the value reached. Animations are timed by the clock, which must outlive the
// view.
class ZoomableImageView : public NetworkImageView {
    Q_OBJECT
public:
    static constexpr qreal minScale = 0.9;
    static constexpr qreal maxScale = 3.0;
    static constexpr qreal overshootMin = 0.7;
    static constexpr qreal overshootMax = 3.5;
    static constexpr int frameMs = 16;

    ZoomableImageView(Clock *clock, int animationMs, QWidget *parent = nullptr);

    qreal scale() const { return m_scale; }
    bool isAnimating() const { return m_timer != 0; }
    // What a double click does.
    void toggleZoom();
    // Zooms by `factor` as a gesture would, overshoot included, and springs back when beyond the bounds.
    void zoomBy(qreal factor);

signals:
    void scaleChanged(qreal scale);

protected:
    QTransform imageTransform() const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void animateTo(qreal target);
    void stopAnimation();
    void setScale(qreal scale);

    Clock *m_clock;
    int m_animationMs;
    qreal m_scale = 1.0;
    QPointF m_offset;
    QPointF m_dragFrom;
    Clock::TimerId m_timer = 0;    // the frames
    Clock::TimerId m_endTimer = 0; // the end
};

} // namespace toolkit

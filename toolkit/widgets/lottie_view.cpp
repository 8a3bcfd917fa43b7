/*
 * Drives LottieView through a player module that is loaded once, on first use. load() reads a
 * file, loadFromData() hands the JSON to the module, and take() adopts the result and reads its
 * frame count and rate. A timer runs only while an animation is loaded and the widget is visible,
 * stepping the frame at the frame rate. Each paint asks the module to render the current frame
 * into an image at the device's pixel size.
 */
#include "toolkit/widgets/lottie_view.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

#include "toolkit/lazy/lottie_module.h"
#include "toolkit/lazy_module.h"

namespace toolkit {

namespace {

const LottieModule *module()
{
    // Looked up once per process on the first call; a failed load stays null and is not retried.
    static const auto *loaded = loadModule<LottieModule>(lottieModuleName, lottieModuleEntry);
    return loaded;
}

} // namespace

void LottieView::Release::operator()(LottieAnimation *animation) const
{
    // Only the module makes animations, so it is loaded whenever there is one to release.
    module()->release(animation);
}

LottieView::LottieView(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &LottieView::advanceFrame);
}

LottieView::~LottieView() = default;

bool LottieView::load(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return take(nullptr);
    return loadFromData(in.readAll());
}

bool LottieView::loadFromData(const QByteArray &json)
{
    // Without the module there is no animation, so the view is emptied and false returned.
    return take(module() ? module()->load(json) : nullptr);
}

bool LottieView::take(LottieAnimation *animation)
{
    // Replacing the pointer hands any previous animation back to the module through Release.
    m_animation.reset(animation);
    m_frame = 0;
    m_frameCount = m_animation ? int(module()->frameCount(m_animation.get())) : 0;
    m_frameRate = m_animation ? module()->frameRate(m_animation.get()) : 0;
    // An animation without frames or without a rate could not be stepped or timed (the rate is a
    // divisor in updateTimer), so it is dropped.
    if (m_frameCount <= 0 || m_frameRate <= 0) {
        m_animation.reset();
        m_frameCount = 0;
        m_frameRate = 0;
    }
    updateTimer();
    update();
    return isLoaded();
}

void LottieView::updateTimer()
{
    if (isLoaded() && isVisible()) {
        // Interval in whole milliseconds, at least 1; e.g. 30 fps gives 33 ms, and any rate above
        // 1000 fps runs at 1 ms.
        m_timer->start(qMax(1, int(1000.0 / m_frameRate)));
    } else {
        m_timer->stop();
    }
}

void LottieView::advanceFrame()
{
    if (!isLoaded())
        return;
    // Loops; e.g. with 60 frames, frame 59 is followed by 0.
    m_frame = (m_frame + 1) % m_frameCount;
    update();
}

QImage LottieView::renderFrame(int frame, const QSize &size) const
{
    if (!m_animation || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The frame index is clamped into 0 to frameCount - 1 before it reaches the module.
    module()->render(m_animation.get(), std::size_t(qBound(0, frame, m_frameCount - 1)), image);
    return image;
}

void LottieView::paintEvent(QPaintEvent *)
{
    if (!isLoaded())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rendered at physical size and tagged with the ratio; e.g. on a 2x screen a 100×100 widget
    // draws a 200×200 image over 100×100 logical pixels.
    QImage frame = renderFrame(m_frame, size() * ratio);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), frame);
}

void LottieView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Called after the base handler so the timer starts or stops with the widget's visibility.
    updateTimer();
}

void LottieView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

} // namespace toolkit

#include "toolkit/widgets/lottie_view.h"

#include <rlottie.h>

#include <QFile>
#include <QPainter>
#include <QTimer>

namespace toolkit {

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
    // No shared cache: each view owns its model, so nothing outlives the widgets that use it.
    return take(rlottie::Animation::loadFromData(json.toStdString(), std::string(), std::string(), false));
}

bool LottieView::take(std::unique_ptr<rlottie::Animation> animation)
{
    m_animation = std::move(animation);
    m_frame = 0;
    m_frameCount = m_animation ? int(m_animation->totalFrame()) : 0;
    m_frameRate = m_animation ? m_animation->frameRate() : 0;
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
        m_timer->start(qMax(1, int(1000.0 / m_frameRate)));
    } else {
        m_timer->stop();
    }
}

void LottieView::advanceFrame()
{
    if (!isLoaded())
        return;
    m_frame = (m_frame + 1) % m_frameCount;
    update();
}

QImage LottieView::renderFrame(int frame, const QSize &size) const
{
    if (!m_animation || size.isEmpty())
        return {};
    // rlottie draws premultiplied ARGB words, which is Qt's own premultiplied 32-bit layout.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), size_t(size.width()), size_t(size.height()),
                             size_t(image.bytesPerLine()));
    m_animation->renderSync(size_t(qBound(0, frame, m_frameCount - 1)), surface, true);
    return image;
}

void LottieView::paintEvent(QPaintEvent *)
{
    if (!isLoaded())
        return;
    const qreal ratio = devicePixelRatioF();
    QImage frame = renderFrame(m_frame, size() * ratio);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), frame);
}

void LottieView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void LottieView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

} // namespace toolkit

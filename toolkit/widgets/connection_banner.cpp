/*
 * Defines Banner, a frame that paints its own background, bottom rule and kind symbol around a
 * laid-out message label and Dismiss button, and ConnectionBanner, which keeps at most one Banner
 * on a host widget. show hides any current banner, builds a new one, starts a Clock timer for
 * visibleMs and places it across the top of the host. hide cancels that timer, hides the banner,
 * deletes it later and emits hidden. An event filter on the host places the banner again on every
 * host resize.
 */
#include "toolkit/widgets/connection_banner.h"
#include "toolkit/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

// Also sets the left layout margin, so the text starts after the painted symbol.
constexpr int symbolSize = 24;

} // namespace

Banner::Banner(MessageKind kind, const QString &message, const QColor &foreground, const QColor &background,
               QWidget *parent)
    : QFrame(parent)
    , m_kind(kind)
    , m_foreground(foreground)
    , m_background(background)
    , m_message(new toolkit::TextLabel(message, this))
    , m_dismiss(new QPushButton(u"Dismiss"_s, this))
{
    setObjectName(u"connectionBanner"_s);
    // The kind is exposed as a dynamic property on the frame.
    setProperty("messageKind", messageKindName(kind));

    m_message->setObjectName(u"bannerMessage"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QPalette textPalette = m_message->palette();
    textPalette.setColor(QPalette::WindowText, foreground);
    // Set through the palette, so the message uses the banner's foreground colour.
    m_message->setPalette(textPalette);

    m_dismiss->setObjectName(u"bannerDismiss"_s);
    m_dismiss->setFlat(true);
    m_dismiss->setCursor(Qt::PointingHandCursor);
    QPalette buttonPalette = m_dismiss->palette();
    buttonPalette.setColor(QPalette::ButtonText, foreground);
    m_dismiss->setPalette(buttonPalette);
    // The button only emits dismissed; ConnectionBanner decides whether that hides anything.
    connect(m_dismiss, &QPushButton::clicked, this, &Banner::dismissed);

    auto *layout = new QHBoxLayout(this);
    // Left margin 16 + 24 + 12 = 52: 16 pixels before the symbol, the symbol itself, then 12
    // before the text.
    layout->setContentsMargins(16 + symbolSize + 12, 8, 8, 8);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_dismiss);
}

QString Banner::message() const
{
    return m_message->text();
}

void Banner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_foreground);
    // A rule along the bottom edge in the foreground colour.
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    // Centres the symbol; for a 40-pixel banner its top is 8.
    const qreal top = (height() - symbolSize) / 2.0;
    paintMessageSymbol(painter, QRectF(16, top, symbolSize, symbolSize), m_kind, m_foreground);
}

ConnectionBanner::ConnectionBanner(QWidget *host, Clock *clock, QObject *parent)
    : QObject(parent ? parent : host)
    , m_host(host)
    , m_clock(clock)
{
    if (host)
        host->installEventFilter(this);
}

ConnectionBanner::~ConnectionBanner()
{
    m_clock->cancel(m_timer);
    // m_banner is null if the host already deleted the banner.
    delete m_banner.data();
}

Banner *ConnectionBanner::show(MessageKind kind, const QString &message)
{
    if (!m_host)
        return nullptr;
    // Hides the previous banner first, so its timer is cancelled and hidden is emitted for it.
    hide();
    // An invalid colour means setColours gave none, so the kind's default or the host's base
    // colour is used.
    const QColor foreground = m_foreground.isValid() ? m_foreground : defaultMessageColour(kind);
    const QColor background = m_background.isValid() ? m_background : m_host->palette().color(QPalette::Base);
    auto *banner = new Banner(kind, message, foreground, background, m_host);
    m_banner = banner;
    connect(banner, &Banner::dismissed, this, [this, banner] {
        // A Dismiss from an older banner still waiting for deleteLater does not hide the newer
        // one.
        if (m_banner == banner)
            hide();
    });
    // This banner's own timer: it only ever hides this banner, and goes with it when a newer one takes its place.
    const QPointer<Banner> guard(banner);
    m_timer = m_clock->singleShot(visibleMs, this, [this, guard] {
        // guard turns null if the banner was deleted; the comparison ignores a timer whose banner
        // was replaced.
        if (guard && m_banner == guard)
            hide();
    });
    // Placed before show, so it appears at its final size.
    place();
    banner->show();
    // Raised above the host's other children.
    banner->raise();
    return banner;
}

void ConnectionBanner::hide()
{
    m_clock->cancel(m_timer);
    m_timer = 0;
    Banner *banner = m_banner.data();
    // Cleared before hidden is emitted, so current() is already null in its slots.
    m_banner = nullptr;
    if (!banner)
        return;
    banner->hide();
    // Later: the banner may be hiding from its own "Dismiss".
    banner->deleteLater();
    // The pointer stays valid in slots connected directly, since deletion waits for the event
    // loop.
    emit hidden(banner);
}

void ConnectionBanner::setColours(const QColor &foreground, const QColor &background)
{
    m_foreground = foreground;
    // Only banners shown from now on use these colours; a banner on screen keeps its own.
    m_background = background;
}

bool ConnectionBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void ConnectionBanner::place()
{
    if (!m_host || !m_banner)
        return;
    const int width = m_host->width();
    const int hinted = m_banner->heightForWidth(width);
    // When the frame reports no height for the width (0 or less), the size hint's height is used
    // instead.
    m_banner->setGeometry(0, 0, width, hinted > 0 ? hinted : m_banner->sizeHint().height());
}

} // namespace toolkit

/*
 * Shows short coloured notices, toasts and titled snack bars, stacked from the top right of a host
 * widget. Each one closes from its close button or when its lifetime runs out on the given clock.
 * ToastHost creates each Toast as a child of the host, starts a single-shot timer, and keeps the
 * pair in m_shown. close cancels the timer, drops the entry, deletes the toast later and restacks
 * the rest. The close button is a sibling of its toast in the host, so the toast repositions,
 * shows and hides it on its own move, resize, show and hide events. The host's resize and
 * new-child events restack and raise the toasts.
 */
#include "toolkit/widgets/toast_host.h"

#include <algorithm>
#include <utility>

#include <QChildEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

constexpr int symbolSize = 24;
constexpr qreal cornerRadius = 12;
constexpr int closeSize = 24;
// Glyph code handed to IconFont for the close button's icon.
constexpr char32_t closeSymbol = 0xE5CD;

// Index of a kind into m_colours, taken from the enum value.
int kindIndex(MessageKind kind)
{
    return int(kind);
}

} // namespace

// Success leaves the switch and takes the value after it.
QColor defaultMessageColour(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QColor(0xc6, 0x28, 0x28);
    case MessageKind::Warning:
        return QColor(0xe6, 0x51, 0x00);
    case MessageKind::Info:
        return QColor(0x15, 0x65, 0xc0);
    case MessageKind::Success:
        break;
    }
    return QColor(0x2e, 0x7d, 0x32);
}

void paintMessageSymbol(QPainter &painter, const QRectF &box, MessageKind kind, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(box);

    // A 24-pixel box gives u = 1 and a 48-pixel one u = 2; the stroke width scales with it.
    const qreal u = box.width() / 24.0; // drawn on a 24-unit grid
    const auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    QPen pen(Qt::white, 2.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case MessageKind::Success: {
        QPainterPath tick(at(7, 12.5));
        tick.lineTo(at(10.5, 16));
        tick.lineTo(at(17, 8.5));
        painter.drawPath(tick);
        break;
    }
    case MessageKind::Error:
        painter.drawLine(at(8, 8), at(16, 16));
        painter.drawLine(at(16, 8), at(8, 16));
        break;
    case MessageKind::Warning:
        // Warning is a bar with a dot below it; Info reverses this, with the dot above the bar.
        painter.drawLine(at(12, 6.5), at(12, 13.5));
        painter.drawPoint(at(12, 17.5));
        break;
    case MessageKind::Info:
        painter.drawPoint(at(12, 6.5));
        painter.drawLine(at(12, 10.5), at(12, 17.5));
        break;
    }
    painter.restore();
}

Toast::Toast(MessageKind kind, const QString &text, const QColor &colour, QWidget *parent, const QString &title)
    : QFrame(parent)
    , m_kind(kind)
    , m_colour(colour)
    , m_text(new toolkit::TextLabel(text, this))
{
    setObjectName(u"toast"_s);
    setProperty("messageKind", messageKindName(kind));
    setAttribute(Qt::WA_StyledBackground, false);
    // The card itself never takes the mouse; only its close control does.
    setAttribute(Qt::WA_TransparentForMouseEvents);

    m_text->setObjectName(u"toastText"_s);
    m_text->setTextFormat(Qt::PlainText); // callers pass server messages: never markup
    m_text->setWordWrap(true);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QVBoxLayout(this);
    // A plain toast leaves room at the left for the symbol painted there (16 + 24 + 12). Both
    // forms leave closeSize at the right for the close button.
    if (title.isEmpty()) {
        layout->setContentsMargins(16 + symbolSize + 12, 12, 16 + closeSize, 12);
    } else {
        setObjectName(u"snackBar"_s);
        layout->setContentsMargins(16, 12, 16 + closeSize, 12);
        layout->setSpacing(4);
        m_title = new toolkit::TextLabel(title, this);
        m_title->setObjectName(u"snackBarTitle"_s);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont bold = m_title->font();
        bold.setBold(true);
        m_title->setFont(bold);
        layout->addWidget(m_title);
    }
    layout->addWidget(m_text);
    // A snack bar of one line (a notice such as "SKU Copied") is its bold title alone.
    if (m_title && text.isEmpty())
        m_text->hide();

    // The shadow uses the toast's own colour at low alpha.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    QColor shadowColour = colour;
    shadowColour.setAlpha(90);
    shadow->setColor(shadowColour);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);

    if (parent) {
        // Mouse events pass through the toast and its children, so the close button is made a
        // child of the parent instead. placeCloseButton keeps it over the toast's corner. With no
        // parent there is no close button.
        m_close = new QToolButton(parent);
        m_close->setObjectName(u"toastClose"_s);
        m_close->setToolTip(u"Close"_s);
        m_close->setAccessibleName(u"Close"_s);
        m_close->setIcon(IconFont::icon(IconFont::Family::MaterialIcons, closeSymbol, colour));
        m_close->setIconSize({16, 16});
        m_close->setFixedSize(closeSize, closeSize);
        m_close->setAutoRaise(true);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setFocusPolicy(Qt::NoFocus);
        m_close->hide();
        // A click on the button is re-emitted as the toast's clicked signal, which the host turns
        // into close.
        connect(m_close, &QToolButton::clicked, this, &Toast::clicked);
    }
}

Toast::~Toast()
{
    // The button belongs to the parent rather than the toast, so it is deleted here with the
    // toast.
    delete m_close.data();
}

QString Toast::text() const
{
    return m_text->text();
}

QString Toast::title() const
{
    return m_title ? m_title->text() : QString();
}

// The button is raised after the toast so it stays above it.
void Toast::bringToFront()
{
    raise();
    if (m_close)
        m_close->raise();
}

void Toast::placeCloseButton()
{
    if (!m_close)
        return;
    // Puts the button at the toast's top-right corner, 3 pixels in from the right and 4 down; it
    // uses parent coordinates because the button shares the toast's parent.
    m_close->move(geometry().right() - closeSize - 3, geometry().top() + 4);
}

void Toast::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    placeCloseButton();
}

void Toast::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeCloseButton();
}

// The button is placed, shown and raised together with the toast.
void Toast::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_close) {
        placeCloseButton();
        m_close->show();
        m_close->raise();
    }
}

void Toast::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (m_close)
        m_close->hide();
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Flat and coloured: a light wash of the kind's colour over the base, edged in the colour itself.
    QColor wash = m_colour;
    wash.setAlpha(36);
    // The half-pixel inset keeps the 1-pixel edge on whole pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_colour, 1));
    // The opaque base is painted first, so the translucent wash has a solid ground; both passes
    // draw the same edge.
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    painter.setBrush(wash);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);

    if (m_title)
        return; // a snack bar carries its title instead of a symbol
    // The symbol is centred vertically in the left margin the constructor reserved for it.
    const qreal top = (height() - symbolSize) / 2.0;
    paintMessageSymbol(painter, QRectF(16, top, symbolSize, symbolSize), m_kind, m_colour);
}

// Without a parent, the host widget owns the ToastHost. Each kind starts with its default colour.
ToastHost::ToastHost(QWidget *host, Clock *clock, QObject *parent)
    : QObject(parent ? parent : host)
    , m_host(host)
    , m_clock(clock)
{
    for (MessageKind kind : {MessageKind::Success, MessageKind::Error, MessageKind::Warning, MessageKind::Info})
        m_colours[kindIndex(kind)] = defaultMessageColour(kind);
    // The filter watches the host's resizes and new children.
    if (host)
        host->installEventFilter(this);
}

ToastHost::~ToastHost()
{
    // Pending timers are cancelled and any toasts still listed are deleted.
    for (const Shown &shown : std::as_const(m_shown)) {
        m_clock->cancel(shown.timer);
        delete shown.toast.data();
    }
}

Toast *ToastHost::show(MessageKind kind, const QString &text)
{
    // Without a host, nothing is shown and nullptr is returned.
    if (!m_host)
        return nullptr;
    return present(new Toast(kind, text, m_colours[kindIndex(kind)], m_host), lifetimeMs);
}

Toast *ToastHost::showSnackBar(const QString &title, const QString &message, const QColor &colour, int lifetime)
{
    if (!m_host)
        return nullptr;
    // A snack bar is an Info toast with a title, its own colour and its own lifetime.
    return present(new Toast(MessageKind::Info, message, colour, m_host, title), lifetime);
}

Toast *ToastHost::present(Toast *toast, int lifetime)
{
    // The QPointer lets the click and timer callbacks pass null once the toast is gone, which
    // close then ignores.
    const QPointer<Toast> guard(toast);
    connect(toast, &Toast::clicked, this, [this, guard] { close(guard); });
    const Clock::TimerId timer = m_clock->singleShot(lifetime, this, [this, guard] { close(guard); });
    m_shown.append(Shown{guard, timer});
    // The stack is laid out after appending, so the new toast is placed below the others before it
    // shows.
    layoutToasts();
    toast->show();
    toast->bringToFront();
    return toast;
}

void ToastHost::close(Toast *toast)
{
    // Only toasts still listed are closed, so a click and a timer that both arrive close a toast
    // once.
    const auto it = std::find_if(m_shown.begin(), m_shown.end(),
                                 [toast](const Shown &shown) { return toast && shown.toast == toast; });
    if (it == m_shown.end())
        return;
    m_clock->cancel(it->timer);
    m_shown.erase(it);
    toast->hide();
    // Later: the toast may be closing from its own click.
    toast->deleteLater();
    // The pointer is still valid here, because deleteLater defers the deletion.
    emit toastClosed(toast);
    // The remaining toasts move up to fill the gap.
    layoutToasts();
}

QList<Toast *> ToastHost::toasts() const
{
    QList<Toast *> list;
    for (const Shown &shown : m_shown) {
        // Entries whose toast has already been deleted are skipped.
        if (shown.toast)
            list << shown.toast.data();
    }
    return list;
}

void ToastHost::setKindColour(MessageKind kind, const QColor &colour)
{
    m_colours[kindIndex(kind)] = colour;
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        if (event->type() == QEvent::Resize) {
            layoutToasts();
        } else if (event->type() == QEvent::ChildAdded) {
            // A widget added to the host later would cover the toasts.
            auto *child = static_cast<QChildEvent *>(event)->child();
            // Only non-toast widgets trigger the raise; present raises each new toast itself.
            if (child->isWidgetType() && !qobject_cast<Toast *>(child)) {
                for (Toast *toast : toasts())
                    toast->bringToFront();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void ToastHost::layoutToasts()
{
    if (!m_host)
        return;
    // Width is the host width less both margins, capped at maxWidth and never below 120.
    const int width = std::max(120, std::min(maxWidth, m_host->width() - 2 * margin));
    int y = margin;
    for (Toast *toast : toasts()) {
        // Height follows the word-wrapped text at that width; when there is no height-for-width,
        // the size hint is used instead.
        const int hinted = toast->heightForWidth(width);
        const int height = hinted > 0 ? hinted : toast->sizeHint().height();
        toast->setGeometry(m_host->width() - margin - width, y, width, height);
        // Toasts stack downward, spacing pixels apart.
        y += height + spacing;
    }
}

} // namespace toolkit

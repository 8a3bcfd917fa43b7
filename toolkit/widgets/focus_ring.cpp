#include "toolkit/widgets/focus_ring.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace toolkit {

namespace {

constexpr int ringMargin = 3;
constexpr qreal ringWidth = 2;

// The ring: drawn around the widget it is placed over, in the colour of the text of what the widget sits on, so it
// shows against that surface whatever the theme.
class RingWidget : public QWidget {
public:
    explicit RingWidget(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = parentWidget() ? parentWidget()->palette().color(QPalette::WindowText)
                                             : palette().color(QPalette::WindowText);
        painter.setPen(QPen(colour, ringWidth));
        painter.setBrush(Qt::NoBrush);
        const QRectF box = QRectF(rect()).adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
        const qreal radius = std::min<qreal>(8, box.height() / 2);
        painter.drawRoundedRect(box, radius, radius);
    }
};

} // namespace

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

FocusRing::~FocusRing()
{
    delete m_ring.data();
}

QWidget *FocusRing::target() const
{
    return m_ring && m_ring->isVisible() ? m_target.data() : nullptr;
}

QWidget *FocusRing::ring() const
{
    return m_ring && m_ring->isVisible() ? m_ring.data() : nullptr;
}

bool FocusRing::wantsRing(const QWidget *widget)
{
    if (!widget || widget->isWindow() || !widget->parentWidget())
        return false;
    if (!widget->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return false;
    if (widget->property(ownFocusProperty).toBool())
        return false;
    // What shows its own focus: a text cursor and outline, a list's current row, a drop-down's frame.
    return !qobject_cast<const QLineEdit *>(widget) && !qobject_cast<const QAbstractScrollArea *>(widget) &&
           !qobject_cast<const QAbstractSpinBox *>(widget) && !qobject_cast<const QComboBox *>(widget);
}

void FocusRing::follow(QWidget *focused)
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = wantsRing(focused) ? focused : nullptr;
    if (!m_target) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    m_target->installEventFilter(this);
    if (!m_ring || m_ring->parentWidget() != m_target->parentWidget()) {
        delete m_ring.data();
        m_ring = new RingWidget(m_target->parentWidget());
    }
    place();
}

void FocusRing::place()
{
    if (!m_ring || !m_target)
        return;
    if (!m_target->isVisible()) {
        m_ring->hide();
        return;
    }
    // Around the widget, kept inside what it sits on: at an edge of it the ring runs along the widget's own edge.
    const QRect around = m_target->geometry().adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin);
    m_ring->setGeometry(around.intersected(m_ring->parentWidget()->rect()));
    m_ring->raise();
    m_ring->show();
    m_ring->update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            place();
            break;
        case QEvent::ParentChange:
            follow(m_target);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit

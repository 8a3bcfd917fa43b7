/*
 * Implements ProgressButton's behaviour and painting. setLook() stores the look for the current
 * stage and updates the accessible name. The spinner timer runs only while the look is busy and
 * the button is visible, turning the arc 20 degrees per tick. Every click reaches
 * QAbstractButton::clicked, but activated is emitted only while presses are accepted. paintEvent
 * draws the rounded fill (darker while held down), an inner focus ring, and then a centred row
 * with the icon or spinner followed by the text.
 */
#include "toolkit/widgets/progress_button.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "toolkit/widgets/focus_ring.h"

namespace toolkit {

ProgressButton::ProgressButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_labelFont(font())
    , m_spinner(new QTimer(this))
{
    setCursor(Qt::PointingHandCursor);
    // Its focus ring is drawn inside its fill (paintEvent), not around it.
    setProperty(FocusRing::ownFocusProperty, true);
    // Every 40 ms the arc turns 20 degrees, so a full turn takes 18 ticks, or 0.72 s.
    m_spinner->setInterval(40);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 20) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_acceptsPresses)
            emit activated();
    });
}

void ProgressButton::setLook(const Look &look)
{
    m_look = look;
    setAccessibleName(look.text);
    updateSpinner();
    update();
}

void ProgressButton::setAcceptsPresses(bool accepts)
{
    m_acceptsPresses = accepts;
    // The arrow cursor signals that a click will be swallowed.
    setCursor(accepts ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ProgressButton::setLabelFont(const QFont &font)
{
    m_labelFont = font;
    // The size hint depends on the font, so the layout is told to ask again.
    updateGeometry();
    update();
}

QSize ProgressButton::sizeHint() const
{
    const QFontMetrics metrics(m_labelFont);
    const int iconSide = metrics.height();
    // Text width plus a line-high symbol plus 48 of padding, by the line height plus 20; e.g. text
    // 80 wide with a 20-pixel line gives 148×40.
    return {metrics.horizontalAdvance(m_look.text) + iconSide + 48, iconSide + 20};
}

void ProgressButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter press it as Space does: a save button is the end of a form filled from the keyboard.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only an unrepeated press with no modifier counts (the keypad flag that Enter carries is
    // allowed); held keys and combinations go to the base class.
    if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // click() goes through clicked, so activated still depends on acceptsPresses.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ProgressButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Repaints so that the focus ring appears or disappears.
    update();
}

void ProgressButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void ProgressButton::updateSpinner()
{
    if (m_look.busy && isVisible())
        m_spinner->start();
    else
        m_spinner->stop();
}

void ProgressButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    updateSpinner();
}

void ProgressButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    updateSpinner();
}

void ProgressButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    // A negative radius gives a pill: half the height of the box.
    const qreal radius = m_look.cornerRadius < 0 ? box.height() / 2 : m_look.cornerRadius;
    shape.addRoundedRect(box, radius, radius);
    QColor background = m_look.background;
    // Darkened only when the press will be accepted, so a refusing button shows no pressed state.
    if (isDown() && m_acceptsPresses)
        background = background.darker(115);
    painter.fillPath(shape, background);
    if (hasFocus()) {
        // Inside the fill, in the text's colour: it shows on every look the button takes, in either theme.
        const QRectF ring = box.adjusted(3, 3, -3, -3);
        // The ring keeps the fill's shape 3 pixels inside it: a pill stays a pill, and any other
        // radius shrinks by 3 but not below 0.
        const qreal ringRadius = m_look.cornerRadius < 0 ? ring.height() / 2 : std::max<qreal>(0, radius - 3);
        painter.setPen(QPen(m_look.foreground, 2));
        painter.drawRoundedRect(ring, ringRadius, ringRadius);
    }

    const QFontMetrics metrics(m_labelFont);
    const int side = m_look.iconSize > 0 ? m_look.iconSize : metrics.height();
    const bool hasSymbol = m_look.busy || !m_look.icon.isNull();
    const int textWidth = metrics.horizontalAdvance(m_look.text);
    const int gap = hasSymbol && !m_look.text.isEmpty() ? 8 : 0;
    // The whole row is centred; e.g. a 20-pixel symbol, an 8-pixel gap and text 60 wide make 88,
    // so the row starts 44 left of the centre.
    const int total = (hasSymbol ? side : 0) + gap + textWidth;
    qreal x = box.center().x() - total / 2.0;
    const qreal top = box.center().y() - side / 2.0;

    if (m_look.busy) {
        painter.setPen(QPen(m_look.foreground, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree; the start angle grows more negative with
        // m_angle, so the 270-degree arc turns clockwise, and the 2-pixel inset keeps the
        // 2.5-pixel pen within the symbol's square.
        painter.drawArc(QRectF(x + 2, top + 2, side - 4, side - 4), -m_angle * 16, 270 * 16);
    } else if (!m_look.icon.isNull()) {
        m_look.icon.paint(&painter, QRect(int(x), int(top), side, side));
    }
    if (hasSymbol)
        x += side + gap;
    if (!m_look.text.isEmpty()) {
        painter.setFont(m_labelFont);
        painter.setPen(m_look.foreground);
        painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_look.text);
    }
}

} // namespace toolkit

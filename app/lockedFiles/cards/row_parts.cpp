#include "lockedFiles/cards/row_parts.h"

#include "toolkit/widgets/icon_font.h"

#include <QMouseEvent>
#include <QPainter>

TapLabel::TapLabel(QWidget *parent)
    : toolkit::TextLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // As wide as its text and no wider: a press beside the text belongs to the row around it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void TapLabel::mousePressEvent(QMouseEvent *event)
{
    // The tap is this part's: the card around it never sees the press or the release.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

SymbolMark::SymbolMark(char32_t codePoint, QWidget *parent, const QString &toolTip)
    : QWidget(parent)
    , m_icon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codePoint))
{
    setFixedSize(14, 14);
    if (!toolTip.isEmpty()) {
        setToolTip(toolTip);
        setAccessibleName(toolTip);
    }
}

void SymbolMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_icon.paint(&painter, rect());
}

namespace row_parts {

QColor differenceColour(bool gain)
{
    return gain ? QColor(0x1B, 0x8A, 0x3C) : QColor(0xC6, 0x28, 0x28);
}

void showDifference(QLabel *label, const QString &text, bool gain)
{
    if (!label)
        return;
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, differenceColour(gain));
    label->setPalette(palette);
}

} // namespace row_parts

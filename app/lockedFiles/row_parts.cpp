/*
 * Builds two small widgets for report rows and colours a money difference. TapLabel turns a
 * left-button release into `tapped`, DayBlock stacks a day over its month and year, and
 * showDifference sets a label's text and paints it.
 */
#include "lockedFiles/row_parts.h"

#include <QMouseEvent>
#include <QVBoxLayout>

TapLabel::TapLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Text in the label can't be selected, so a tap never starts a selection.
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void TapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must land inside the label, so a press dragged out and released elsewhere does
    // not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

DayBlock::DayBlock(QWidget *parent)
    : QFrame(parent)
    , m_day(new QLabel(this))
    , m_monthYear(new QLabel(this))
{
    setObjectName(QStringLiteral("dayBlock"));
    // The fixed width keeps the dates of every row in one column, whatever their text.
    setFixedWidth(blockWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_day->setObjectName(QStringLiteral("day"));
    m_monthYear->setObjectName(QStringLiteral("monthYear"));
    QFont big = m_day->font();
    big.setBold(true);
    big.setPixelSize(22);
    m_day->setFont(big);
    QFont small = m_monthYear->font();
    small.setPixelSize(11);
    m_monthYear->setFont(small);
    m_day->setAlignment(Qt::AlignHCenter);
    m_monthYear->setAlignment(Qt::AlignHCenter);
    // Equal stretches above and below the two lines centre them vertically in a row taller than
    // they are.
    column->addStretch(1);
    column->addWidget(m_day);
    column->addWidget(m_monthYear);
    column->addStretch(1);
}

void DayBlock::setDay(const QString &day, const QString &monthYear)
{
    m_day->setText(day);
    m_monthYear->setText(monthYear);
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
    // QLabel draws its text in the WindowText role, so changing that role recolours only the text.
    palette.setColor(QPalette::WindowText, differenceColour(gain));
    label->setPalette(palette);
}

} // namespace row_parts

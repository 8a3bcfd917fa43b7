/*
 * Paints an InitialsAvatar: a fixed square widget filled with a disc or a rounded rectangle, whose
 * colour comes from hashing the letters, with the letters centred on it in bold white. The colour
 * depends only on the text, so a recycled widget given new letters is recoloured at its next
 * paint.
 */
#include "toolkit/widgets/initials_avatar.h"

#include <QPainter>
#include <QPainterPath>

namespace toolkit {

InitialsAvatar::InitialsAvatar(const QString &letters, Shape shape, int size, QWidget *parent)
    : QWidget(parent)
    , m_letters(letters)
    , m_shape(shape)
    , m_size(size)
{
    // Matches sizeHint(), so layouts can neither stretch nor squeeze the avatar.
    setFixedSize(size, size);
}

QColor InitialsAvatar::background() const
{
    // A stable hue per text (qHash is seeded per process, so it cannot be used here).
    uint sum = 0;
    // A polynomial hash over UTF-16 units that wraps modulo 2^32 as uint does; e.g. "AB" gives
    // 65*31+66 = 2081, hue 2081 % 360 = 281.
    for (const QChar c : m_letters)
        sum = sum * 31 + c.unicode();
    return QColor::fromHsl(int(sum % 360), 140, 110);
}

void InitialsAvatar::setFontPixelSize(int pixelSize)
{
    m_fontPixelSize = pixelSize;
    update();
}

void InitialsAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased outline lies inside the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (m_shape == Shape::Circle)
        shape.addEllipse(box);
    else
        shape.addRoundedRect(box, 4, 4);
    painter.fillPath(shape, background());

    QFont f = font();
    f.setPixelSize(m_fontPixelSize);
    f.setWeight(QFont::Bold);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, m_letters);
}

} // namespace toolkit

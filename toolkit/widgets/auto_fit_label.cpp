#include "toolkit/widgets/auto_fit_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace toolkit {

AutoFitLabel::AutoFitLabel(QWidget *parent)
    : AutoFitLabel(QString(), parent)
{}

AutoFitLabel::AutoFitLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AutoFitLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void AutoFitLabel::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void AutoFitLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void AutoFitLabel::setPixelSizes(int largest, int smallest)
{
    m_largest = qMax(1, largest);
    m_smallest = qBound(1, smallest, m_largest);
    updateGeometry();
    update();
}

QFont AutoFitLabel::fontOfSize(int pixelSize) const
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    return f;
}

int AutoFitLabel::fittedPixelSize(int width) const
{
    for (int size = m_largest; size > m_smallest; --size) {
        if (QFontMetrics(fontOfSize(size)).horizontalAdvance(m_text) <= width)
            return size;
    }
    return m_smallest;
}

QSize AutoFitLabel::sizeHint() const
{
    const QFontMetrics metrics(fontOfSize(m_largest));
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize AutoFitLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(fontOfSize(m_largest)).height()};
}

void AutoFitLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont f = fontOfSize(fittedPixelSize(width()));
    painter.setFont(f);
    painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    const QString shown = QFontMetrics(f).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, shown);
}

} // namespace toolkit

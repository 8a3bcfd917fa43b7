#include "toolkit/widgets/auto_fit_label.h"

#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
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

// The drawn width of `text`, rounded up: the whole-pixel advance can be a fraction short of what eliding measures,
// which would cut a text that was given exactly the width it asked for.
static int fullAdvance(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int AutoFitLabel::fittedPixelSize(int width) const
{
    for (int size = m_largest; size > m_smallest; --size) {
        if (fullAdvance(fontOfSize(size), m_text) <= width)
            return size;
    }
    return m_smallest;
}

QSize AutoFitLabel::sizeHint() const
{
    const QFont f = fontOfSize(m_largest);
    return {fullAdvance(f, m_text), QFontMetrics(f).height()};
}

QSize AutoFitLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(fontOfSize(m_largest)).height()};
}

void AutoFitLabel::changeEvent(QEvent *event)
{
    // A font given later (a style sheet, a parent's font) changes the width the text asks for.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void AutoFitLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont f = fontOfSize(fittedPixelSize(width()));
    painter.setFont(f);
    painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    const QString shown = QFontMetricsF(f).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, shown);
}

} // namespace toolkit

#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

// One line of text that shrinks its font, one pixel at a time, until the text fits the width, but no smaller than
// the minimum size; text that still does not fit is elided at the end.
class AutoFitLabel : public QWidget {
    Q_OBJECT
public:
    explicit AutoFitLabel(QWidget *parent = nullptr);
    AutoFitLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // An invalid colour draws with the palette's window text.
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    void setAlignment(Qt::Alignment alignment);
    // Largest and smallest pixel sizes of the font (the widget's own font gives family and weight).
    void setPixelSizes(int largest, int smallest);

    // The pixel size the text is drawn with at `width`.
    int fittedPixelSize(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont fontOfSize(int pixelSize) const;

    QString m_text;
    QColor m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_largest = 14;
    int m_smallest = 8;
};

} // namespace toolkit

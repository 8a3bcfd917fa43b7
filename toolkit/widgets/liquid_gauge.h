#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

// A round gauge filled from the bottom like a glass of liquid, with the percentage written across it.
class LiquidGauge : public QWidget {
    Q_OBJECT
public:
    explicit LiquidGauge(QWidget *parent = nullptr);

    // Percent, 0 to 100; values outside are drawn clamped but written as given.
    double progress() const { return m_progress; }
    void setProgress(double percent);
    // "42.0%": the percentage with one decimal.
    QString text() const;

    void setColours(const QColor &background, const QColor &fill, const QColor &border, const QColor &text);
    void setTextPixelSize(int pixelSize);

    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    QColor m_background = Qt::white;
    QColor m_fill = QColor(0xE9, 0x1E, 0x63);
    QColor m_border = QColor(0xE9, 0x1E, 0x63);
    QColor m_text = Qt::black;
    int m_textPixelSize = 25;
};

} // namespace toolkit

#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace toolkit {

// A bar chart of one bar per group, drawn by hand so that its bars keep a fixed width and rounded tops: the groups
// spread evenly over the width (never closer than the look's group space where the width allows), each labelled below
// with its text and above with its position; the value axis, from 0 to a round number above the highest bar, is written
// on the right with a faint line across the chart at each step. No frame is drawn around the chart. A change of the
// bars grows or shrinks them from what was shown, linearly over the look's animation time.
class BarChart : public QWidget {
    Q_OBJECT
public:
    struct Bar {
        int position = 0; // written above the bar
        qreal value = 0;  // 0 or more
        QString label;    // written below the bar
    };

    struct Look {
        QColor bar = Qt::darkCyan;
        QColor labels = Qt::black; // the texts of all three bands
        QColor grid = Qt::lightGray;
        QFont bottomFont; // the labels below the bars
        QFont axisFont;   // the positions above and the values on the right
        int barWidth = 20;
        int barRadius = 5;
        int groupSpace = 15;
        int topBand = 30;   // height of the positions' band
        int rightBand = 44; // width of the values' band
        int animationMs = 150;
    };

    explicit BarChart(QWidget *parent = nullptr);

    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // The bars in order, drawn left to right.
    void setBars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return m_bars; }

    // The value at the top of the axis, and the values written on it from 0 upwards.
    qreal axisMaximum() const { return m_axisMaximum; }
    QList<qreal> axisSteps() const;
    // Where bar `index` stands once any animation has ended, in the widget's coordinates.
    QRectF barRect(int index) const;
    // The area the bars stand in: the widget less the three bands.
    QRectF plotArea() const;
    bool isAnimating() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF barRectAt(int index, qreal value) const;
    qreal shownValue(int index) const;

    Look m_look;
    QList<Bar> m_bars;
    QList<qreal> m_from;
    qreal m_axisMaximum = 1;
    qreal m_step = 1;
    qreal m_progress = 1;
    QVariantAnimation *m_animation;
};

} // namespace toolkit

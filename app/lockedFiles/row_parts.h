#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

// Small pieces of report rows.

// A text in a row that reacts to a tap (copy a SKU, open an invoice): a pointing-hand cursor and `tapped` on a
// left-button release inside it.
class TapLabel : public QLabel {
    Q_OBJECT
public:
    explicit TapLabel(QWidget *parent = nullptr);

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The date at the start of a report row: the day in bold over "MMM - y". A stand-in until the invoice-card kit's
// date block is there to take its place.
class DayBlock : public QFrame {
    Q_OBJECT
public:
    static constexpr int blockWidth = 64;
    explicit DayBlock(QWidget *parent = nullptr);
    void setDay(const QString &day, const QString &monthYear);

private:
    QLabel *m_day;
    QLabel *m_monthYear;
};

namespace row_parts {

// The colour of a money difference in a report row: green for a gain (0 or more), red for a loss.
QColor differenceColour(bool gain);
// Shows `text` in `label` in the colour of a gain or a loss.
void showDifference(QLabel *label, const QString &text, bool gain);

} // namespace row_parts

#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include "toolkit/widgets/text_label.h"

// Small pieces of report rows.

// A text in a row that reacts to a tap (copy a SKU, open an invoice): a pointing-hand cursor and `tapped` on a
// left-button release inside it. The left button's clicks are its own: the row or card around it is not tapped too.
// It is only as wide as its text, so a press beside the text is the row's.
class TapLabel : public toolkit::TextLabel {
    Q_OBJECT
public:
    explicit TapLabel(QWidget *parent = nullptr);

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

namespace row_parts {

// The colour of a money difference in a report row: green for a gain (0 or more), red for a loss.
QColor differenceColour(bool gain);
// Shows `text` in `label` in the colour of a gain or a loss.
void showDifference(QLabel *label, const QString &text, bool gain);

} // namespace row_parts

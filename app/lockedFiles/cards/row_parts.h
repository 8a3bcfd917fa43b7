#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <QWidget>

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

// A small Material Icons symbol before a value in a row (a phone before a contact, a receipt before an invoice
// number), 14 by 14. It is drawn only when painted: a pixmap made up front would be drawn for every row the list
// builds. `toolTip` says what the value beside it is, for a symbol that stands in for a word.
class SymbolMark : public QWidget {
    Q_OBJECT
public:
    SymbolMark(char32_t codePoint, QWidget *parent, const QString &toolTip = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};

namespace row_parts {

// Material Icons code points of the rows' symbols.
constexpr char32_t callSymbol = 0xE0CD;
constexpr char32_t receiptSymbol = 0xE8B0;
constexpr char32_t cartSymbol = 0xE8CC;
// What a unit cost the shop (a cart with a plus) and what it sold for (a price tag).
constexpr char32_t purchaseSymbol = 0xE854;
constexpr char32_t saleSymbol = 0xE54E;

// The colour of a money difference in a report row: green for a gain (0 or more), red for a loss.
QColor differenceColour(bool gain);
// Shows `text` in `label` in the colour of a gain or a loss.
void showDifference(QLabel *label, const QString &text, bool gain);

} // namespace row_parts

#pragma once

#include <QFrame>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "lockedFiles/values/invoice_card_values.h"

class QLabel;
class StockCurrentStatus;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace toolkit {
class AutoFitLabel;
}

// The pieces of the invoice cards that the invoice lists share (sales, holds, other sales, pre-owned sales,
// purchases): the date block, the invoice head, the expanded lines and the expanded body. Each is fed by a small value
// struct (lockedFiles/values/invoice_card_values.h) the screen fills from its own record, through show(values), and
// reports clicks through signals carrying the ids it was shown with. A list recycles a card for other records: show()
// redraws the piece whole, so nothing of the record shown before stays (texts, hidden parts, lines, pictures, an open
// delete question).

// ---- date block

// The rounded date block at the start of a card: the "GST" mark when asked for (or a note in its place), the day, then
// "MMM - y".
class InvoiceDateBlock : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceDateBlock(QWidget *parent = nullptr);
    using QFrame::show;
    void show(const DateBlockValues &values);
    // Shows the values with a small note on top in the mark's place (a pre-owned unit's warranty left, "12 Days");
    // an empty note shows the mark as the values say.
    void show(const DateBlockValues &values, const QString &note);

    // Filled: the block is painted in the theme's primary colour with its words in the on-primary colour
    // (colour_pairs::filledDateBadge); otherwise it is an outlined box on the card. Both follow a theme switch.
    void setFilled(bool filled);
    bool isFilled() const { return m_filled; }

    QLabel *gstMark() const { return m_gst; }
    QLabel *day() const { return m_day; }
    QLabel *monthYear() const { return m_monthYear; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_gst;
    QLabel *m_day;
    QLabel *m_monthYear;
    bool m_filled = false;
};

// ---- invoice head

// The head of an invoice card: date block, title, contact, amount, invoice number, quantity and caption, and a slot
// under the texts for the lines a card adds (extraLines()). The amount's place follows the window's width class
// (AppResponsiveWidget::kDesktopFrom), also when the window is resized while the card is shown.
class InvoiceHead : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceHead(QWidget *parent = nullptr);
    using QWidget::show;
    void show(const InvoiceHeadValues &values);
    const InvoiceHeadValues &values() const { return m_values; }
    // Places the amount for the window's width.
    void applyWidth();

    InvoiceDateBlock *dateBlock() const { return m_date; }
    toolkit::AutoFitLabel *title() const { return m_title; }
    QToolButton *contact() const { return m_contact; }
    QLabel *inlineAmount() const { return m_inlineAmount; }
    QToolButton *invoiceLink() const { return m_invoiceLink; }
    QLabel *quantity() const { return m_quantity; }
    QLabel *caption() const { return m_caption; }
    QPushButton *amountButton() const { return m_amountButton; }
    // Under the head's texts; the card that owns the head fills and empties it.
    QVBoxLayout *extraLines() const { return m_extra; }

signals:
    // The contact button was pressed; `contact` is the text it showed.
    void callRequested(const QString &contact);
    // The invoice number was pressed; `id` is the record shown.
    void numberActivated(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeAmount(bool desktop);

    InvoiceHeadValues m_values;
    InvoiceDateBlock *m_date;
    toolkit::AutoFitLabel *m_title;
    QToolButton *m_contact;
    QLabel *m_inlineAmount;
    QToolButton *m_invoiceLink;
    QWidget *m_quantityIcon;
    QLabel *m_quantity;
    QLabel *m_caption;
    QPushButton *m_amountButton;
    QVBoxLayout *m_extra;
};

// ---- one unit under a head: its SKU and what it is

// One unit of a card on a single line: the SKU followed by " | " (pressing it asks for a copy), then the description.
class UnitInfoBar : public QWidget {
    Q_OBJECT
public:
    explicit UnitInfoBar(QWidget *parent = nullptr);
    using QWidget::show;
    void show(const UnitInfoValues &values);

    QToolButton *skuButton() const { return m_sku; }
    QLabel *description() const { return m_description; }

signals:
    void skuCopyRequested(const QString &sku);

private:
    UnitInfoValues m_values;
    QToolButton *m_sku;
    QLabel *m_description;
};

// ---- expanded lines and body

// One line of an expanded card: picture (or initials), title, SKU, sub-text and price text, and the delete when the
// line offers one. A click on the line (or on its SKU alone, as its values say) asks for a copy of its SKU; the delete
// asks "Are you sure?" (through
// toolkit::confirmation) with the delete label and reports the answer "yes" only.
class InvoiceLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureSize = 40;
    explicit InvoiceLine(QWidget *parent = nullptr);
    using QWidget::show;
    // Redraws the line; a delete question still open for the line shown before is closed unanswered.
    void show(const InvoiceLineValues &values);
    const InvoiceLineValues &values() const { return m_values; }

    QWidget *picture() const { return m_picture; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }
    toolkit::AutoFitLabel *skuLabel() const { return m_sku; }
    toolkit::AutoFitLabel *subTextLabel() const { return m_subText; }
    // The unit's status after the sub-text; hidden when the line gives none.
    StockCurrentStatus *statusLabel() const { return m_status; }
    toolkit::AutoFitLabel *priceLabel() const { return m_price; }
    QToolButton *deleteButton() const { return m_delete; }
    // The open delete question, if any.
    QMessageBox *confirmation() const { return m_confirmation; }

signals:
    void skuCopyRequested(const QString &sku);
    // The user confirmed the delete of the line `lineId`.
    void deleteConfirmed(const QString &lineId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void askDelete();

    InvoiceLineValues m_values;
    QWidget *m_picture = nullptr;
    toolkit::AutoFitLabel *m_title;
    toolkit::AutoFitLabel *m_sku;
    toolkit::AutoFitLabel *m_subText;
    StockCurrentStatus *m_status;
    toolkit::AutoFitLabel *m_price;
    QToolButton *m_delete;
    QPointer<QMessageBox> m_confirmation;
};

// The body of an expanded card: the totals line, one InvoiceLine per line, then the buttons. Lines and buttons are
// kept and refilled when the body shows other values.
class InvoiceBody : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceBody(QWidget *parent = nullptr);
    using QWidget::show;
    void show(const InvoiceBodyValues &values);
    const InvoiceBodyValues &values() const { return m_values; }

    QLabel *totals() const { return m_totals; }
    // The lines of the values shown, in order.
    QList<InvoiceLine *> lines() const { return m_lines.mid(0, m_values.lines.size()); }
    // The button of `action`; null when the values shown have none.
    QPushButton *button(int action) const;

signals:
    void actionTriggered(int action, const QString &id);
    void skuCopyRequested(const QString &sku);
    void lineDeleteConfirmed(const QString &id, const QString &lineId);

private:
    InvoiceBodyValues m_values;
    QLabel *m_totals;
    QVBoxLayout *m_lineColumn;
    QList<InvoiceLine *> m_lines;
    QList<QPushButton *> m_buttons;
    QLayout *m_buttonRow;
};

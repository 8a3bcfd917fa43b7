#pragma once

#include <QFrame>

#include "dataModels/other_sale.h"
#include "lockedFiles/invoice_cards.h"

class OtherSaleCardActions;
class QToolButton;
class QVBoxLayout;

// The card of an other-sale invoice, shared by "All Other Sale" and "Other Search", drawn with the kit's invoice
// cards. It holds its position and rereads the invoice there whenever it is drawn, so a list can recycle it.
namespace other_sale_cards {

// The head: "GST" on a GST bill, the customer, the contact, the net amount, the invoice number, the quantity and the
// finance company.
InvoiceHeadValues headValues(const OtherSale &invoice);
// The expanded body: the totals line, one line per item (no delete of its own), then "Delete".
InvoiceBodyValues bodyValues(const OtherSale &invoice);

inline constexpr int deleteAction = 1;

class OtherSaleCard : public QFrame {
    Q_OBJECT
public:
    OtherSaleCard(int index, OtherSaleCardActions *actions, QWidget *parent = nullptr);
    void setIndex(int index);
    void refresh();
    InvoiceHead *head() const { return m_head; }
    InvoiceBody *expanded() const { return m_expanded; }
    QToolButton *expandButton() const { return m_expand; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    OtherSaleCardActions *actions() const;
    void toggle();
    void askDelete();
    void dropBody();

    int m_index;
    OtherSale m_invoice;
    OtherSaleCardActions *m_actions;
    QPointer<QObject> m_context;
    InvoiceHead *m_head;
    QToolButton *m_expand;
    InvoiceBody *m_expanded = nullptr;
    QVBoxLayout *m_column;
};

// Row builder of the list area: `recycled` (a card made earlier, or null) is refilled for `index`.
QWidget *row(OtherSaleCardActions *actions, int index, QWidget *recycled);

} // namespace other_sale_cards

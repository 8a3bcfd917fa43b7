#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/invoice_fold_card.h"
#include "modules/allSale/controllers/all_sale_rows.h"

class QObject;

// The cards of the Sale screen's two lists, drawn with the kit's invoice cards (lockedFiles/cards/invoice_cards.h) from
// the values of all_sale_rows.h. Each card holds its position and rereads the invoice there whenever it is drawn,
// so a card widget can be recycled for another invoice (see ListArea::RowBuilder).
namespace all_sale_controller {

// Row builders of the list areas: `recycled` is a row this builder made earlier for the same tab, or null; it is
// refilled for `index` and returned.
QWidget *tab1Row(SaleCardActions *actions, int index, QWidget *recycled);
QWidget *tab2Row(SaleCardActions *actions, int index, QWidget *recycled);

// What both cards share: the position, the actions and the invoice as last drawn (what the card's actions act on).
// Its head's contact calls and its invoice number opens the print page.
class SaleCard {
public:
    virtual ~SaleCard() = default;
    int index() const { return m_index; }
    // Shows the invoice now at `index`.
    void setIndex(int index);
    virtual void refresh() = 0;

protected:
    SaleCard(int index, SaleCardActions *actions);
    // Null once the actions have gone.
    SaleCardActions *cardActions() const { return m_context ? m_actions : nullptr; }
    // Reads the invoice at the card's position of `list` into m_invoice; false past the end.
    bool readInvoice(SaleCardActions::List list);
    void copySku(const QString &sku);
    void callContact(const QString &contact);
    // `id` is the invoice whose number was tapped: the card may show another one by now.
    void openPrintPage(const QString &id);

    int m_index;
    SaleInvoice m_invoice;

private:
    SaleCardActions *m_actions;
    QPointer<QObject> m_context;
};

// A card of Sale Records: the kit's folding card, expanded while the actions say its invoice is.
class Tab1Display : public InvoiceFoldCard, public SaleCard {
    Q_OBJECT
public:
    Tab1Display(int index, SaleCardActions *actions, QWidget *parent = nullptr);

    void refresh() override;

    // Null while collapsed.
    InvoiceBody *expanded() const { return body(); }

private:
    void toggle();
    void act(SaleCardAction action);
    void deleteLine(const QString &invoiceId, const QString &stockId);
};

// A card of Sale Details: the head and one UnitInfoBar per unit; not expandable.
class Tab2Display : public QFrame, public SaleCard {
    Q_OBJECT
public:
    Tab2Display(int index, SaleCardActions *actions, QWidget *parent = nullptr);

    void refresh() override;

    InvoiceHead *head() const { return m_head; }

    QList<UnitInfoBar *> units() const { return m_units.mid(0, m_shownUnits); }

private:
    InvoiceHead *m_head;
    // Kept when the card is recycled; the first m_shownUnits are shown.
    QList<UnitInfoBar *> m_units;
    qsizetype m_shownUnits = 0;
};

} // namespace all_sale_controller

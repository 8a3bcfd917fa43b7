#pragma once

#include <QPointer>

#include "dataModels/other_sale.h"
#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/invoice_fold_card.h"

class OtherSaleCardActions;

// The card of an other-sale invoice, shared by "All Other Sale" and "Other Search", drawn with the kit's invoice
// cards from the values of controllers/other_sale_rows.h. It holds its position and rereads the invoice there whenever
// it is drawn, so a list can recycle it.
namespace other_sale_cards {

// The kit's folding card, expanded while the actions say its invoice is.
class OtherSaleCard : public InvoiceFoldCard {
    Q_OBJECT
public:
    OtherSaleCard(int index, OtherSaleCardActions *actions, QWidget *parent = nullptr);
    void setIndex(int index);
    void refresh();
    // Null while collapsed.
    InvoiceBody *expanded() const { return body(); }

private:
    OtherSaleCardActions *actions() const;
    void toggle();
    void askDelete();

    int m_index;
    OtherSale m_invoice;
    OtherSaleCardActions *m_actions;
    QPointer<QObject> m_context;
};

// Row builder of the list area: `recycled` (a card made earlier, or null) is refilled for `index`.
QWidget *row(OtherSaleCardActions *actions, int index, QWidget *recycled);

} // namespace other_sale_cards

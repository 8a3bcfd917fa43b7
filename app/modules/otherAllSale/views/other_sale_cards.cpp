/*
 * Implements the recyclable other-sale card. It keeps only a row index and its actions object, and
 * each refresh rereads the invoice at that index and draws the head, plus the body when expanded,
 * from other_sale_rows. The card's signals are forwarded to the actions, and delete goes through a
 * confirmation first. Nothing is forwarded once the actions' context object is destroyed.
 */
#include "modules/otherAllSale/views/other_sale_cards.h"

#include <QPushButton>

#include "modules/otherAllSale/controllers/other_sale_list.h"
#include "modules/otherAllSale/controllers/other_sale_rows.h"
#include "toolkit/confirmation.h"

namespace other_sale_cards {

OtherSaleCard::OtherSaleCard(int index, OtherSaleCardActions *actions, QWidget *parent)
    : InvoiceFoldCard(parent)
    , m_index(index)
    , m_actions(actions)
    , m_context(actions ? actions->cardContext() : nullptr)
{
    setObjectName(QStringLiteral("tab1Display"));
    connect(this, &InvoiceFoldCard::toggleRequested, this, &OtherSaleCard::toggle);
    connect(this, &InvoiceFoldCard::callRequested, this, [this](const QString &contact) {
        if (OtherSaleCardActions *a = this->actions())
            a->callContact(contact);
    });
    connect(this, &InvoiceFoldCard::numberActivated, this, [this](const QString &id) {
        // The id check drops a number click meant for an invoice that the card no longer shows
        // after being recycled.
        if (OtherSaleCardActions *a = this->actions(); a && id == m_invoice.id)
            a->openPrintPage(m_invoice);
    });
    connect(this, &InvoiceFoldCard::actionTriggered, this, [this](int action, const QString &id) {
        if (action == other_sale_rows::deleteAction && id == m_invoice.id)
            askDelete();
    });
    connect(this, &InvoiceFoldCard::skuCopyRequested, this, [this](const QString &sku) {
        if (OtherSaleCardActions *a = this->actions())
            a->copySku(sku);
    });
    refresh();
}

OtherSaleCardActions *OtherSaleCard::actions() const
{
    return m_context ? m_actions : nullptr;
}

void OtherSaleCard::setIndex(int index)
{
    m_index = index;
    refresh();
}

void OtherSaleCard::refresh()
{
    OtherSaleCardActions *a = actions();
    const OtherSale *invoice = a ? a->cardInvoice(m_index) : nullptr;
    if (!invoice) {
        // Past the end of the list: nothing to unfold.
        InvoiceFoldValues folded = values();
        folded.expanded = false;
        folded.body = {};
        show(folded);
        return;
    }
    // Copied because cardInvoice's pointer is valid only until the list changes, while print and
    // delete read m_invoice later.
    m_invoice = *invoice;
    const bool open = a->isExpanded(m_invoice.id);
    show({other_sale_rows::headValues(m_invoice), open,
          open ? other_sale_rows::bodyValues(m_invoice) : InvoiceBodyValues{}});
    // The invoice's delete is drawn in the error colour, apart from the harmless actions.
    if (QPushButton *remove = body() ? body()->button(other_sale_rows::deleteAction) : nullptr) {
        QPalette palette = remove->palette();
        palette.setColor(QPalette::ButtonText, QColor(0xE5, 0x39, 0x35));
        remove->setPalette(palette);
    }
}

void OtherSaleCard::askDelete()
{
    const QString id = m_invoice.id;
    toolkit::Question question;
    question.message = QStringLiteral("You won't be able to revert this!");
    question.acceptText = QStringLiteral("Delete");
    question.destructive = true;
    if (OtherSaleCardActions *a = actions())
        a->deleteAsked(id);
    // The card may be recycled for another invoice while the question is open: the answer is about `id`.
    toolkit::confirmation::confirm(this, question, this, [this, id] {
        if (OtherSaleCardActions *a = actions())
            a->deleteInvoice(id);
    });
}

void OtherSaleCard::toggle()
{
    OtherSaleCardActions *a = actions();
    if (!a)
        return;
    a->toggleExpanded(m_index);
    const OtherSale *invoice = a->cardInvoice(m_index);
    // Redraws only when whether a body is drawn no longer matches isExpanded. For example, if the
    // body is still present after toggling an expanded card, refresh folds it; if the two already
    // agree, nothing is redrawn.
    if (invoice && (body() != nullptr) != a->isExpanded(invoice->id))
        refresh();
}

QWidget *row(OtherSaleCardActions *actions, int index, QWidget *recycled)
{
    // A recycled OtherSaleCard keeps the actions it was made with and is only pointed at the new
    // index; a null widget or any other widget leads to a new card.
    if (auto *card = qobject_cast<OtherSaleCard *>(recycled)) {
        card->setIndex(index);
        return card;
    }
    return new OtherSaleCard(index, actions);
}

} // namespace other_sale_cards

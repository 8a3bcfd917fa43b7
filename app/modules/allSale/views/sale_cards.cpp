/*
 * Draws the rows of the Sale screen's two lists. Tab1Display is a foldable invoice card whose body
 * appears only while its invoice is expanded. Tab2Display is an invoice head with one bar per sold
 * unit. On each refresh, both copy their invoice by row index from SaleCardActions, and they route
 * copy, call, print, payment, add, edit and delete requests back through those actions. tab1Row
 * and tab2Row reuse a recycled card of the right type by giving it a new index, and build a new
 * card otherwise.
 */
#include "modules/allSale/views/sale_cards.h"

#include <QVBoxLayout>

#include "lockedFiles/common_utils_forms.h"

namespace all_sale_controller {

// ---- SaleCard

SaleCard::SaleCard(int index, SaleCardActions *actions)
    : m_index(index)
    , m_actions(actions)
    , m_context(actions ? actions->cardContext() : nullptr)
{}

// A recycled card takes its new row index and redraws at once.
void SaleCard::setIndex(int index)
{
    m_index = index;
    refresh();
}

bool SaleCard::readInvoice(SaleCardActions::List list)
{
    SaleCardActions *a = cardActions();
    // When the read fails, m_invoice keeps the invoice last drawn.
    const SaleInvoice *invoice = a ? a->cardInvoice(list, m_index) : nullptr;
    if (!invoice)
        return false;
    // The copy keeps the invoice fixed for the card's later signals, even if the list changes
    // underneath.
    m_invoice = *invoice;
    return true;
}

void SaleCard::copySku(const QString &sku)
{
    if (SaleCardActions *a = cardActions())
        a->copySku(sku);
}

void SaleCard::callContact(const QString &contact)
{
    if (SaleCardActions *a = cardActions())
        a->callContact(contact);
}

void SaleCard::openPrintPage(const QString &id)
{
    // A print request for any id other than the invoice now drawn is ignored.
    if (SaleCardActions *a = cardActions(); a && id == m_invoice.id)
        a->openPrintPage(m_invoice);
}

// ---- Tab1Display

Tab1Display::Tab1Display(int index, SaleCardActions *actions, QWidget *parent)
    : InvoiceFoldCard(parent)
    , SaleCard(index, actions)
{
    setObjectName(QStringLiteral("tab1Display"));
    connect(this, &InvoiceFoldCard::toggleRequested, this, &Tab1Display::toggle);
    connect(this, &InvoiceFoldCard::callRequested, this, [this](const QString &contact) { callContact(contact); });
    connect(this, &InvoiceFoldCard::numberActivated, this, [this](const QString &id) { openPrintPage(id); });
    // The action number arrives as an int and is cast to SaleCardAction; an action for another
    // invoice id is dropped.
    connect(this, &InvoiceFoldCard::actionTriggered, this, [this](int action, const QString &id) {
        if (id == m_invoice.id)
            act(SaleCardAction(action));
    });
    connect(this, &InvoiceFoldCard::skuCopyRequested, this, [this](const QString &sku) { copySku(sku); });
    connect(this, &InvoiceFoldCard::lineDeleteConfirmed, this, &Tab1Display::deleteLine);
    refresh();
}

void Tab1Display::refresh()
{
    if (!readInvoice(SaleCardActions::List::Records)) {
        // Past the end of the list: nothing to unfold.
        InvoiceFoldValues folded = values();
        // The head keeps what it last showed, with its body folded away.
        folded.expanded = false;
        folded.body = {};
        show(folded);
        return;
    }
    // cardActions() is non-null here, because readInvoice succeeded through it.
    const bool open = cardActions()->isExpanded(m_invoice.id);
    // The body is drawn afresh: after a refetch it shows the server's units and totals.
    show({saleHeadValues(m_invoice, true), open,
          open ? saleBodyValues(cardActions()->cardMedia(), m_invoice) : InvoiceBodyValues{}});
}

void Tab1Display::act(SaleCardAction action)
{
    SaleCardActions *a = cardActions();
    if (!a)
        return;
    switch (action) {
    case SaleCardAction::PaymentInfo:
        a->showPaymentInfo(m_invoice);
        break;
    case SaleCardAction::AddNew:
        // The new unit joins this invoice under the same member contact.
        a->addUnitToInvoice(m_invoice.memberId.memberContact, m_invoice.id);
        break;
    case SaleCardAction::Edit:
        a->editInvoice(m_invoice.id);
        break;
    }
}

void Tab1Display::deleteLine(const QString &invoiceId, const QString &stockId)
{
    SaleCardActions *a = cardActions();
    // A redrawn card has closed its lines' questions, so an answer is about the invoice drawn now.
    if (!a || invoiceId != m_invoice.id)
        return;
    // The actions check the delete right, after the confirmation.
    a->deleteSaleLine(invoiceId, stockId, int(m_invoice.stock.size()));
}

void Tab1Display::toggle()
{
    SaleCardActions *a = cardActions();
    if (!a)
        return;
    // The expanded state is toggled by row index but read back by invoice id.
    a->toggleExpanded(m_index);
    // Inside a list the row has been drawn again already; on its own it draws itself.
    const SaleInvoice *invoice = a->cardInvoice(SaleCardActions::List::Records, m_index);
    // The card redraws only when the presence of its body disagrees with the new state, for
    // example when the invoice is now expanded but the body is still null.
    if (invoice && (body() != nullptr) != a->isExpanded(invoice->id))
        refresh();
}

// ---- Tab2Display

Tab2Display::Tab2Display(int index, SaleCardActions *actions, QWidget *parent)
    : QFrame(parent)
    , SaleCard(index, actions)
    , m_head(new InvoiceHead(this))
{
    setObjectName(QStringLiteral("tab2Display"));
    setFrameShape(QFrame::StyledPanel);
    connect(m_head, &InvoiceHead::callRequested, this, [this](const QString &contact) { callContact(contact); });
    connect(m_head, &InvoiceHead::numberActivated, this, [this](const QString &id) { openPrintPage(id); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_head);
    refresh();
}

void Tab2Display::refresh()
{
    // When the read fails, the head keeps its old values but every unit bar is hidden.
    const bool drawn = readInvoice(SaleCardActions::List::Details);
    if (drawn)
        m_head->show(saleHeadValues(m_invoice, false));
    m_shownUnits = drawn ? m_invoice.stock.size() : 0;
    // Bars are only ever added: the pool grows to the largest invoice shown, and any extra bars
    // are hidden. For example, a card with 5 bars showing a 2-unit invoice hides 3.
    while (m_units.size() < m_shownUnits) {
        auto *bar = new UnitInfoBar(m_head);
        connect(bar, &UnitInfoBar::skuCopyRequested, this, [this](const QString &sku) { copySku(sku); });
        m_head->extraLines()->addWidget(bar);
        m_units.append(bar);
    }
    for (qsizetype i = 0; i < m_units.size(); ++i) {
        UnitInfoBar *bar = m_units[i];
        if (i < m_shownUnits) {
            bar->show(saleUnitValues(m_invoice.stock[i]));
            bar->show();
        } else {
            bar->hide();
        }
    }
}

// ---- builders

QWidget *tab1Row(SaleCardActions *actions, int index, QWidget *recycled)
{
    // A recycled widget of the other tab's type, or null, is not reused; a new card is built
    // instead.
    if (auto *card = qobject_cast<Tab1Display *>(recycled)) {
        card->setIndex(index);
        return card;
    }
    return new Tab1Display(index, actions);
}

QWidget *tab2Row(SaleCardActions *actions, int index, QWidget *recycled)
{
    if (auto *card = qobject_cast<Tab2Display *>(recycled)) {
        card->setIndex(index);
        return card;
    }
    return new Tab2Display(index, actions);
}

} // namespace all_sale_controller

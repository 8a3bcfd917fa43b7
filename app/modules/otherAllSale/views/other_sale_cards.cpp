#include "modules/otherAllSale/views/other_sale_cards.h"

#include <QPushButton>

#include "lockedFiles/common_utils.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"
#include "modules/otherAllSale/controllers/other_sale_list.h"
#include "toolkit/confirmation.h"

namespace other_sale_cards {

InvoiceHeadValues headValues(const OtherSale &invoice)
{
    InvoiceHeadValues values;
    values.id = invoice.id;
    values.date = DateBlockValues::fromDateText(invoice.invDate.toIsoString(), invoice.isGstBilling);
    values.title = invoice.memberId.memberName;
    values.contact = invoice.memberId.memberContact;
    values.amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    values.number = invoice.invNumberDisplay;
    values.quantity = QString::number(invoice.finalQty) + QStringLiteral(" PC");
    values.caption = invoice.financeCompany ? invoice.financeCompany->valueName : QString();
    return values;
}

InvoiceBodyValues bodyValues(const OtherSale &invoice)
{
    InvoiceBodyValues values;
    values.id = invoice.id;
    values.totals = other_sale_calculation::totalsText(invoice);
    for (const other_sale::Stock &line : invoice.stock) {
        InvoiceLineValues shown;
        shown.title = line.otherProduct;
        shown.sku = line.otherSku;
        shown.subText = line.otherDescription;
        shown.priceText = other_sale_calculation::lineSplitText(line.saleBasicPrice, line.saleGstAmount,
                                                                line.gstPercent, line.saleDiscount, line.sellingPrice);
        values.lines.append(shown);
    }
    values.buttons.append({deleteAction, QStringLiteral("Delete"), QStringLiteral("deleteInvoice")});
    return values;
}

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
        if (OtherSaleCardActions *a = this->actions(); a && id == m_invoice.id)
            a->openPrintPage(m_invoice);
    });
    connect(this, &InvoiceFoldCard::actionTriggered, this, [this](int action, const QString &id) {
        if (action == deleteAction && id == m_invoice.id)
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
    m_invoice = *invoice;
    const bool open = a->isExpanded(m_invoice.id);
    show({headValues(m_invoice), open, open ? bodyValues(m_invoice) : InvoiceBodyValues{}});
    // The invoice's delete is drawn in the error colour, apart from the harmless actions.
    if (QPushButton *remove = body() ? body()->button(deleteAction) : nullptr) {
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
    if (invoice && (body() != nullptr) != a->isExpanded(invoice->id))
        refresh();
}

QWidget *row(OtherSaleCardActions *actions, int index, QWidget *recycled)
{
    if (auto *card = qobject_cast<OtherSaleCard *>(recycled)) {
        card->setIndex(index);
        return card;
    }
    return new OtherSaleCard(index, actions);
}

} // namespace other_sale_cards

#include "modules/otherAllSale/views/other_sale_cards.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "lockedFiles/common_utils.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"
#include "modules/otherAllSale/controllers/other_sale_list.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/icon_font.h"

namespace other_sale_cards {

namespace {
constexpr char32_t kOtherExpandSymbol = 0xE5CF;   // expand_more
constexpr char32_t kOtherCollapseSymbol = 0xE5CE; // expand_less
} // namespace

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
    : QFrame(parent)
    , m_index(index)
    , m_actions(actions)
    , m_context(actions ? actions->cardContext() : nullptr)
    , m_head(new InvoiceHead(this))
{
    setObjectName(QStringLiteral("tab1Display"));
    setFrameShape(QFrame::StyledPanel);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->addWidget(m_head, 1);
    m_expand = new QToolButton(this);
    m_expand->setObjectName(QStringLiteral("expand"));
    m_expand->setAutoRaise(true);
    connect(m_expand, &QToolButton::clicked, this, &OtherSaleCard::toggle);
    top->addWidget(m_expand);
    m_column->addLayout(top);
    connect(m_head, &InvoiceHead::callRequested, this, [this](const QString &contact) {
        if (OtherSaleCardActions *a = this->actions())
            a->callContact(contact);
    });
    connect(m_head, &InvoiceHead::numberActivated, this, [this](const QString &id) {
        if (OtherSaleCardActions *a = this->actions(); a && id == m_invoice.id)
            a->openPrintPage(m_invoice);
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
        dropBody();
        return;
    }
    m_invoice = *invoice;
    m_head->show(headValues(m_invoice));
    const bool open = a->isExpanded(m_invoice.id);
    m_expand->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons,
                                              open ? kOtherCollapseSymbol : kOtherExpandSymbol));
    m_expand->setToolTip(open ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    if (!open) {
        dropBody();
        return;
    }
    if (!m_expanded) {
        m_expanded = new InvoiceBody(this);
        connect(m_expanded, &InvoiceBody::actionTriggered, this, [this](int action, const QString &id) {
            if (action == deleteAction && id == m_invoice.id)
                askDelete();
        });
        connect(m_expanded, &InvoiceBody::skuCopyRequested, this, [this](const QString &sku) {
            if (OtherSaleCardActions *a = this->actions())
                a->copySku(sku);
        });
        m_column->addWidget(m_expanded);
    }
    m_expanded->show(bodyValues(m_invoice));
    // The invoice's delete is drawn in the error colour, apart from the harmless actions.
    if (QPushButton *remove = m_expanded->button(deleteAction)) {
        QPalette palette = remove->palette();
        palette.setColor(QPalette::ButtonText, QColor(0xE5, 0x39, 0x35));
        remove->setPalette(palette);
    }
    m_expanded->show();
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

void OtherSaleCard::dropBody()
{
    if (!m_expanded)
        return;
    m_expanded->hide();
    m_expanded->setParent(nullptr);
    m_expanded->deleteLater();
    m_expanded = nullptr;
}

void OtherSaleCard::toggle()
{
    OtherSaleCardActions *a = actions();
    if (!a)
        return;
    a->toggleExpanded(m_index);
    const OtherSale *invoice = a->cardInvoice(m_index);
    if (invoice && (m_expanded != nullptr) != a->isExpanded(invoice->id))
        refresh();
}

void OtherSaleCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->position().toPoint()))
        toggle();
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

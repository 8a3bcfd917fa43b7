#include "modules/allSale/controllers/all_sale_rows.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "lockedFiles/common_utils.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "toolkit/widgets/icon_font.h"

namespace all_sale_controller {

namespace {

constexpr char32_t kExpandSymbol = 0xE5CF;
constexpr char32_t kCollapseSymbol = 0xE5CE;

} // namespace

// ---- what the cards show

InvoiceHeadValues saleHeadValues(const SaleInvoice &invoice, bool gstMark)
{
    InvoiceHeadValues values;
    values.id = invoice.id;
    values.date = DateBlockValues::fromDateText(invoice.invDate.toIsoString(), gstMark && invoice.isGstBilling);
    values.title = invoice.memberId.memberName;
    values.contact = invoice.memberId.memberContact;
    values.amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    values.number = invoice.invNumberDisplay;
    values.quantity = QString::number(invoice.finalQty) + QStringLiteral(" PC");
    if (invoice.financeCompany)
        values.caption = invoice.financeCompany->valueName;
    return values;
}

InvoiceLineValues saleLineValues(const sale_invoice::Stock &unit, int lineCount)
{
    const auto &product = unit.product;
    InvoiceLineValues values;
    values.id = unit.id;
    values.title = product.modelName;
    values.sku = unit.sku;
    values.subText = product.brand.valueName + QStringLiteral(" | ") + unit.pcolor.valueName;
    values.priceText = sale_stock_display::priceSplit(unit.saleBasicPrice, unit.saleGstAmount, unit.gstPercent,
                                                      unit.saleDiscount, unit.sellingPrice);
    values.picture = product.profileImage;
    values.deleteLabel = lineCount >= 2 ? QStringLiteral("Delete Item") : QStringLiteral("Cancel Invoice");
    return values;
}

InvoiceBodyValues saleBodyValues(const SaleInvoice &invoice)
{
    using sale_stock_display::plainDecimal;
    InvoiceBodyValues values;
    values.id = invoice.id;
    values.totals = plainDecimal(invoice.finalBasicPrice) + QStringLiteral(" + ") +
                    plainDecimal(invoice.finalGstAmount) + QStringLiteral(" - ") + plainDecimal(invoice.invDiscount) +
                    QStringLiteral(" = ") + plainDecimal(invoice.finalSubTotal);
    const int lineCount = int(invoice.stock.size());
    for (const sale_invoice::Stock &unit : invoice.stock)
        values.lines.append(saleLineValues(unit, lineCount));
    if (invoice.isPaymentReceived)
        values.buttons.append(
            {int(SaleCardAction::PaymentInfo), QStringLiteral("Payment Info"), QStringLiteral("paymentInfo")});
    values.buttons.append({int(SaleCardAction::AddNew), QStringLiteral("Add New"), QStringLiteral("addNew")});
    values.buttons.append({int(SaleCardAction::Edit), QStringLiteral("Edit"), QStringLiteral("edit")});
    return values;
}

UnitInfoValues saleUnitValues(const sale_invoice::Stock &unit)
{
    return {unit.sku, unit.product.brand.valueName + QStringLiteral(" | ") + unit.product.modelName +
                          QStringLiteral(" | ") + unit.pcolor.valueName + QStringLiteral(" | ") +
                          QString::number(unit.gstPercent) + u'%'};
}

// ---- SaleCard

SaleCard::SaleCard(int index, SaleCardActions *actions, QWidget *parent)
    : QFrame(parent)
    , m_index(index)
    , m_head(new InvoiceHead(this))
    , m_actions(actions)
    , m_context(actions ? actions->cardContext() : nullptr)
{
    setFrameShape(QFrame::StyledPanel);
    connect(m_head, &InvoiceHead::callRequested, this, [this](const QString &contact) {
        if (SaleCardActions *a = this->actions())
            a->callContact(contact);
    });
    connect(m_head, &InvoiceHead::numberActivated, this, [this](const QString &id) {
        if (SaleCardActions *a = this->actions(); a && id == m_invoice.id)
            a->openPrintPage(m_invoice);
    });
}

void SaleCard::setIndex(int index)
{
    m_index = index;
    refresh();
}

bool SaleCard::drawHead(SaleCardActions::List list, bool gstMark)
{
    SaleCardActions *a = actions();
    const SaleInvoice *invoice = a ? a->cardInvoice(list, m_index) : nullptr;
    if (!invoice)
        return false;
    m_invoice = *invoice;
    m_head->show(saleHeadValues(m_invoice, gstMark));
    return true;
}

void SaleCard::copySku(const QString &sku)
{
    if (SaleCardActions *a = actions())
        a->copySku(sku);
}

// ---- Tab1Display

Tab1Display::Tab1Display(int index, SaleCardActions *actions, QWidget *parent)
    : SaleCard(index, actions, parent)
{
    setObjectName(QStringLiteral("tab1Display"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->addWidget(m_head, 1);
    m_expand = new QToolButton(this);
    m_expand->setObjectName(QStringLiteral("expand"));
    m_expand->setAutoRaise(true);
    connect(m_expand, &QToolButton::clicked, this, &Tab1Display::toggle);
    top->addWidget(m_expand);
    m_column->addLayout(top);
    refresh();
}

void Tab1Display::refresh()
{
    if (!drawHead(SaleCardActions::List::Records, true)) {
        dropBody();
        return;
    }
    const bool open = actions()->isExpanded(m_invoice.id);
    m_expand->setIcon(
        toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, open ? kCollapseSymbol : kExpandSymbol));
    m_expand->setToolTip(open ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    if (!open) {
        dropBody();
        return;
    }
    if (!m_expanded) {
        m_expanded = new InvoiceBody(this);
        connect(m_expanded, &InvoiceBody::actionTriggered, this, [this](int action, const QString &id) {
            if (id == m_invoice.id)
                act(SaleCardAction(action));
        });
        connect(m_expanded, &InvoiceBody::skuCopyRequested, this, &Tab1Display::copySku);
        connect(m_expanded, &InvoiceBody::lineDeleteConfirmed, this, &Tab1Display::deleteLine);
        m_column->addWidget(m_expanded);
    }
    // Drawn afresh: after a refetch the body shows the server's units and totals.
    m_expanded->show(saleBodyValues(m_invoice));
    // Shown now, not when the layout gets to it, so the list measures the card with its body.
    m_expanded->show();
}

// Dropped, not hidden: a collapsed card measures as its head alone, and a line's open question goes with it.
void Tab1Display::dropBody()
{
    if (!m_expanded)
        return;
    // It may be the sender of the signal being handled.
    m_expanded->hide();
    m_expanded->setParent(nullptr);
    m_expanded->deleteLater();
    m_expanded = nullptr;
}

void Tab1Display::act(SaleCardAction action)
{
    SaleCardActions *a = actions();
    if (!a)
        return;
    switch (action) {
    case SaleCardAction::PaymentInfo:
        a->showPaymentInfo(m_invoice);
        break;
    case SaleCardAction::AddNew:
        a->addUnitToInvoice(m_invoice.memberId.memberContact, m_invoice.id);
        break;
    case SaleCardAction::Edit:
        a->editInvoice(m_invoice.id);
        break;
    }
}

void Tab1Display::deleteLine(const QString &invoiceId, const QString &stockId)
{
    SaleCardActions *a = actions();
    // A redrawn card has closed its lines' questions, so an answer is about the invoice drawn now.
    if (!a || invoiceId != m_invoice.id)
        return;
    // The actions check the delete right, after the confirmation.
    a->deleteSaleLine(invoiceId, stockId, int(m_invoice.stock.size()));
}

void Tab1Display::toggle()
{
    SaleCardActions *a = actions();
    if (!a)
        return;
    a->toggleExpanded(m_index);
    // Inside a list the row has been drawn again already; on its own it draws itself.
    const SaleInvoice *invoice = a->cardInvoice(SaleCardActions::List::Records, m_index);
    if (invoice && (m_expanded != nullptr) != a->isExpanded(invoice->id))
        refresh();
}

void Tab1Display::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // A click on the head (outside its buttons) expands or collapses the card, like the arrow.
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->position().toPoint()))
        toggle();
}

// ---- Tab2Display

Tab2Display::Tab2Display(int index, SaleCardActions *actions, QWidget *parent)
    : SaleCard(index, actions, parent)
{
    setObjectName(QStringLiteral("tab2Display"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_head);
    refresh();
}

void Tab2Display::refresh()
{
    const bool drawn = drawHead(SaleCardActions::List::Details, false);
    m_shownUnits = drawn ? m_invoice.stock.size() : 0;
    while (m_units.size() < m_shownUnits) {
        auto *bar = new UnitInfoBar(m_head);
        connect(bar, &UnitInfoBar::skuCopyRequested, this, &Tab2Display::copySku);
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

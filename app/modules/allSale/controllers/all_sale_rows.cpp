#include "modules/allSale/controllers/all_sale_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"

namespace all_sale_controller {

namespace {

using toolkit::IconFont;

constexpr char32_t kCallSymbol = 0xE0CD;
constexpr char32_t kReceiptSymbol = 0xE8B0;
constexpr char32_t kCartSymbol = 0xE8CC;
constexpr char32_t kExpandSymbol = 0xE5CF;
constexpr char32_t kCollapseSymbol = 0xE5CE;
constexpr char32_t kDeleteSymbol = 0xE872;

QIcon materialIcon(char32_t codePoint)
{
    return IconFont::icon(IconFont::Family::MaterialIcons, codePoint);
}

// A small symbol drawn only when painted (a pixmap made up front would be drawn for every card the list builds).
class SymbolMark : public QWidget {
public:
    SymbolMark(char32_t codePoint, QWidget *parent)
        : QWidget(parent)
        , m_icon(materialIcon(codePoint))
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_icon.paint(&painter, rect());
    }

private:
    QIcon m_icon;
};

toolkit::AutoFitLabel *fitLabel(QWidget *parent, int largest, bool bold, const QString &name = {})
{
    auto *label = new toolkit::AutoFitLabel(QString(), parent);
    label->setPixelSizes(largest, 8);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel *plainLabel(QWidget *parent, const QString &name, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QToolButton *linkButton(QWidget *parent, const QString &name, char32_t symbol)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(materialIcon(symbol));
    button->setIconSize({14, 14});
    return button;
}

// Deletes a child widget that may be the sender of the signal being handled.
void dropWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

// ---- DateBlock

DateBlock::DateBlock(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dateBlock"));
    setFixedSize(60, 50);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(0);
    m_gst = plainLabel(this, QStringLiteral("gstMark"), true);
    m_gst->setText(QStringLiteral("GST"));
    m_day = plainLabel(this, QStringLiteral("day"), true);
    m_monthYear = plainLabel(this, QStringLiteral("monthYear"));
    QFont small = m_monthYear->font();
    small.setPixelSize(10);
    m_monthYear->setFont(small);
    m_gst->setFont(small);
    for (QLabel *label : {m_gst, m_day, m_monthYear}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
}

void DateBlock::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void DateBlock::show(const SaleInvoice &invoice, bool gstMark)
{
    const QString text = invoice.invDate.toIsoString();
    m_gst->setVisible(gstMark && invoice.isGstBilling);
    m_day->setText(date_time_handler::myNowOnlyDateForUser(text).value_or(QString()));
    m_monthYear->setText(date_time_handler::myNowOnlyMonthForUser(text).value_or(QString()) + QStringLiteral(" - ") +
                         date_time_handler::myNowOnlyYearForUser(text).value_or(QString()));
}

// ---- InvoiceHead

InvoiceHead::InvoiceHead(AllSaleController *controller, bool gstMark, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_gstMark(gstMark)
{
    setObjectName(QStringLiteral("invoiceHead"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    m_date = new DateBlock(this);
    row->addWidget(m_date, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = fitLabel(this, 16, true, QStringLiteral("memberName"));
    texts->addWidget(m_title);
    m_contact = linkButton(this, QStringLiteral("contact"), kCallSymbol);
    connect(m_contact, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->callContact(m_contactText);
    });
    texts->addWidget(m_contact, 0, Qt::AlignLeft);
    m_inlineAmount = plainLabel(this, QStringLiteral("inlineAmount"), true);
    texts->addWidget(m_inlineAmount);

    auto *info = new QHBoxLayout;
    info->setSpacing(8);
    m_invoiceLink = linkButton(this, QStringLiteral("invoiceLink"), kReceiptSymbol);
    connect(m_invoiceLink, &QToolButton::clicked, this, [this] {
        if (m_controller && !m_invoice.id.isEmpty())
            m_controller->openPrintPage(m_invoice);
    });
    info->addWidget(m_invoiceLink);
    m_quantityIcon = new SymbolMark(kCartSymbol, this);
    m_quantityIcon->setObjectName(QStringLiteral("quantityIcon"));
    info->addWidget(m_quantityIcon);
    m_quantity = plainLabel(this, QStringLiteral("quantity"));
    info->addWidget(m_quantity);
    m_finance = plainLabel(this, QStringLiteral("finance"));
    info->addWidget(m_finance);
    info->addStretch(1);
    texts->addLayout(info);
    m_extra = new QVBoxLayout;
    m_extra->setSpacing(0);
    texts->addLayout(m_extra);
    row->addLayout(texts, 1);

    m_amountButton = new QPushButton(this);
    m_amountButton->setObjectName(QStringLiteral("amountButton"));
    // Shows the amount; pressing it does nothing.
    m_amountButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_amountButton, 0, Qt::AlignVCenter);
}

void InvoiceHead::show(const SaleInvoice &invoice)
{
    m_invoice = invoice;
    m_contactText = invoice.memberId.memberContact;
    m_date->show(invoice, m_gstMark);
    m_title->setText(invoice.memberId.memberName);
    m_contact->setText(invoice.memberId.memberContact);
    const QString amount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    m_inlineAmount->setText(amount);
    m_amountButton->setText(amount);
    m_invoiceLink->setText(invoice.invNumberDisplay);
    m_quantity->setText(QString::number(invoice.finalQty) + QStringLiteral(" PC"));
    const bool financed = invoice.financeCompany.has_value();
    m_finance->setText(financed ? invoice.financeCompany->valueName : QString());
    m_finance->setVisible(financed);
    applyWidth();
}

void InvoiceHead::applyWidth()
{
    const bool desktop = AppResponsiveWidget::isDesktop(this);
    m_inlineAmount->setVisible(!desktop);
    m_amountButton->setVisible(desktop);
    m_quantityIcon->setVisible(desktop);
}

void InvoiceHead::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window's width class may have changed with it.
    if (m_amountButton->isVisibleTo(this) != AppResponsiveWidget::isDesktop(this))
        applyWidth();
}

// ---- ExpandedTileChildSale

ExpandedTileChildSale::ExpandedTileChildSale(const sale_invoice::Stock &unit, const QString &invoiceId, int lineCount,
                                             AllSaleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_invoiceId(invoiceId)
    , m_stockId(unit.id)
    , m_skuText(unit.sku)
    , m_lineCount(lineCount)
{
    setObjectName(QStringLiteral("expandedTileChildSale"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    const auto &product = unit.product;
    row->addWidget(sale_stock_display::modelPicture(product.modelName, product.profileImage, this), 0,
                   Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = fitLabel(this, 15, true, QStringLiteral("modelName"));
    title->setText(product.modelName);
    // The SKU plainly, also for a unit billed with its SKU hidden: this is the shop's own view.
    m_sku = fitLabel(this, 13, false, QStringLiteral("sku"));
    m_sku->setText(unit.sku);
    m_makeColour = fitLabel(this, 13, false, QStringLiteral("makeColour"));
    m_makeColour->setText(product.brand.valueName + QStringLiteral(" | ") + unit.pcolor.valueName);
    m_price = fitLabel(this, 13, false, QStringLiteral("priceSplit"));
    m_price->setText(sale_stock_display::priceSplit(unit.saleBasicPrice, unit.saleGstAmount, unit.gstPercent,
                                                    unit.saleDiscount, unit.sellingPrice));
    for (QWidget *label : {static_cast<QWidget *>(title), static_cast<QWidget *>(m_sku),
                           static_cast<QWidget *>(m_makeColour), static_cast<QWidget *>(m_price)})
        texts->addWidget(label);
    row->addLayout(texts, 1);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteLine"));
    m_delete->setToolTip(deleteLabel(lineCount));
    m_delete->setIcon(materialIcon(kDeleteSymbol));
    m_delete->setAutoRaise(true);
    connect(m_delete, &QToolButton::clicked, this, &ExpandedTileChildSale::askDelete);
    row->addWidget(m_delete);
}

QString ExpandedTileChildSale::deleteLabel(int lineCount)
{
    return lineCount >= 2 ? QStringLiteral("Delete Item") : QStringLiteral("Cancel Invoice");
}

void ExpandedTileChildSale::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_controller)
        m_controller->copySku(m_skuText);
}

void ExpandedTileChildSale::askDelete()
{
    if (m_confirmation)
        return;
    const QString label = deleteLabel(m_lineCount);
    // The unit and invoice were fixed when this line was drawn; the controller checks the delete right now.
    m_confirmation = toolkit::confirmation::confirm(this, common_widgets::deleteQuestion(label), this, [this] {
        if (m_controller)
            m_controller->deleteSaleLine(m_invoiceId, m_stockId, m_lineCount);
    });
}

// ---- ExpandedTileSale

ExpandedTileSale::ExpandedTileSale(const SaleInvoice &invoice, AllSaleController *controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("expandedTileSale"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 6);
    column->setSpacing(2);
    m_totals = plainLabel(this, QStringLiteral("totals"), true);
    m_totals->setText(totalsText(invoice));
    column->addWidget(m_totals);
    const int lineCount = int(invoice.stock.size());
    for (const sale_invoice::Stock &unit : invoice.stock) {
        auto *line = new ExpandedTileChildSale(unit, invoice.id, lineCount, controller, this);
        m_lines.append(line);
        column->addWidget(line);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPointer<AllSaleController> guard(controller);
    if (invoice.isPaymentReceived) {
        m_paymentInfo = new QPushButton(QStringLiteral("Payment Info"), this);
        m_paymentInfo->setObjectName(QStringLiteral("paymentInfo"));
        connect(m_paymentInfo, &QPushButton::clicked, this, [guard, invoice] {
            if (!guard)
                return;
            guard->paymentInvoice = invoice;
            guard->myFormPayment();
        });
        buttons->addWidget(m_paymentInfo);
    }
    m_addNew = new QPushButton(QStringLiteral("Add New"), this);
    m_addNew->setObjectName(QStringLiteral("addNew"));
    connect(m_addNew, &QPushButton::clicked, this, [guard, contact = invoice.memberId.memberContact, id = invoice.id] {
        if (!guard)
            return;
        guard->formEditReference.set(QStringLiteral("0"));
        guard->addItemLater(contact, id);
    });
    buttons->addWidget(m_addNew);
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_edit->setObjectName(QStringLiteral("edit"));
    connect(m_edit, &QPushButton::clicked, this, [guard, id = invoice.id] {
        if (!guard)
            return;
        guard->formEditReference.set(QStringLiteral("0"));
        guard->myFormInvoice(id);
    });
    buttons->addWidget(m_edit);
    column->addLayout(buttons);
}

QString ExpandedTileSale::totalsText(const SaleInvoice &invoice)
{
    using sale_stock_display::plainDecimal;
    return plainDecimal(invoice.finalBasicPrice) + QStringLiteral(" + ") + plainDecimal(invoice.finalGstAmount) +
           QStringLiteral(" - ") + plainDecimal(invoice.invDiscount) + QStringLiteral(" = ") +
           plainDecimal(invoice.finalSubTotal);
}

// ---- Tab1Display

Tab1Display::Tab1Display(int index, AllSaleController *controller, QWidget *parent)
    : QFrame(parent)
    , m_index(index)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("tab1Display"));
    setFrameShape(QFrame::StyledPanel);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    m_head = new InvoiceHead(controller, true, this);
    top->addWidget(m_head, 1);
    m_expand = new QToolButton(this);
    m_expand->setObjectName(QStringLiteral("expand"));
    m_expand->setAutoRaise(true);
    connect(m_expand, &QToolButton::clicked, this, &Tab1Display::toggle);
    top->addWidget(m_expand);
    m_column->addLayout(top);
    refresh();
}

void Tab1Display::setIndex(int index)
{
    m_index = index;
    refresh();
}

void Tab1Display::refresh()
{
    if (!m_controller || m_index < 0 || m_index >= m_controller->tab1Data.size()) {
        dropWidget(m_expanded);
        m_expanded = nullptr;
        return;
    }
    const SaleInvoice &invoice = m_controller->tab1Data.at(m_index);
    m_head->show(invoice);
    const bool open = m_controller->isExpanded(invoice.id);
    m_expand->setIcon(materialIcon(open ? kCollapseSymbol : kExpandSymbol));
    m_expand->setToolTip(open ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    // The body is drawn afresh: after a refetch it shows the server's units and totals.
    dropWidget(m_expanded);
    m_expanded = nullptr;
    if (open) {
        m_expanded = new ExpandedTileSale(invoice, m_controller, this);
        m_column->addWidget(m_expanded);
        // Shown now, not when the layout gets to it, so the list measures the card with its body.
        m_expanded->show();
    }
}

void Tab1Display::toggle()
{
    if (!m_controller)
        return;
    m_controller->toggleExpanded(m_index);
    // Inside a list the row has been drawn again already; on its own it draws itself.
    if (m_index < m_controller->tab1Data.size() &&
        (m_expanded != nullptr) != m_controller->isExpanded(m_controller->tab1Data.at(m_index).id))
        refresh();
}

void Tab1Display::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // A click on the head (outside its buttons) expands or collapses the card, like the arrow.
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->position().toPoint()))
        toggle();
}

// ---- ProductInfoBar

ProductInfoBar::ProductInfoBar(const sale_invoice::Stock &unit, AllSaleController *controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productInfoBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sku = new QToolButton(this);
    m_sku->setObjectName(QStringLiteral("sku"));
    m_sku->setAutoRaise(true);
    m_sku->setCursor(Qt::PointingHandCursor);
    m_sku->setText(unit.sku + QStringLiteral(" | "));
    QPointer<AllSaleController> guard(controller);
    connect(m_sku, &QToolButton::clicked, this, [guard, sku = unit.sku] {
        if (guard)
            guard->copySku(sku);
    });
    row->addWidget(m_sku);
    m_description = plainLabel(this, QStringLiteral("description"));
    m_description->setText(describe(unit));
    row->addWidget(m_description, 1);
}

QString ProductInfoBar::describe(const sale_invoice::Stock &unit)
{
    return unit.product.brand.valueName + QStringLiteral(" | ") + unit.product.modelName + QStringLiteral(" | ") +
           unit.pcolor.valueName + QStringLiteral(" | ") + QString::number(unit.gstPercent) + u'%';
}

// ---- Tab2Display

Tab2Display::Tab2Display(int index, AllSaleController *controller, QWidget *parent)
    : QFrame(parent)
    , m_index(index)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("tab2Display"));
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_head = new InvoiceHead(controller, false, this);
    column->addWidget(m_head);
    refresh();
}

void Tab2Display::setIndex(int index)
{
    m_index = index;
    refresh();
}

void Tab2Display::refresh()
{
    for (ProductInfoBar *bar : std::as_const(m_units))
        dropWidget(bar);
    m_units.clear();
    if (!m_controller || m_index < 0 || m_index >= m_controller->tab2Data.size())
        return;
    const SaleInvoice &invoice = m_controller->tab2Data.at(m_index);
    m_head->show(invoice);
    for (const sale_invoice::Stock &unit : invoice.stock) {
        auto *bar = new ProductInfoBar(unit, m_controller, m_head);
        m_units.append(bar);
        m_head->extraLines()->addWidget(bar);
        bar->show();
    }
}

// ---- builders

QWidget *tab1Row(AllSaleController *controller, int index, QWidget *recycled)
{
    if (auto *card = qobject_cast<Tab1Display *>(recycled)) {
        card->setIndex(index);
        return card;
    }
    return new Tab1Display(index, controller);
}

QWidget *tab2Row(AllSaleController *controller, int index, QWidget *recycled)
{
    if (auto *card = qobject_cast<Tab2Display *>(recycled)) {
        card->setIndex(index);
        return card;
    }
    return new Tab2Display(index, controller);
}

} // namespace all_sale_controller

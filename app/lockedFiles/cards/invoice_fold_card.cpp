#include "lockedFiles/cards/invoice_fold_card.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"

namespace {

constexpr char32_t kFoldOpenSymbol = 0xE5CF;  // expand_more
constexpr char32_t kFoldCloseSymbol = 0xE5CE; // expand_less

} // namespace

InvoiceFoldCard::InvoiceFoldCard(QWidget *parent)
    : QFrame(parent)
    , m_head(new InvoiceHead(this))
{
    setObjectName(QStringLiteral("invoiceFoldCard"));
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
    connect(m_expand, &QToolButton::clicked, this, [this] { emit toggleRequested(m_values.head.id); });
    top->addWidget(m_expand);
    m_column->addLayout(top);
    connect(m_head, &InvoiceHead::callRequested, this, &InvoiceFoldCard::callRequested);
    connect(m_head, &InvoiceHead::numberActivated, this, &InvoiceFoldCard::numberActivated);
}

void InvoiceFoldCard::show(const InvoiceFoldValues &values)
{
    m_values = values;
    m_head->show(values.head);
    m_expand->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons,
                                              values.expanded ? kFoldCloseSymbol : kFoldOpenSymbol));
    m_expand->setToolTip(values.expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    if (!values.expanded) {
        dropBody();
        return;
    }
    if (!m_body) {
        m_body = new InvoiceBody(this);
        connect(m_body, &InvoiceBody::actionTriggered, this, &InvoiceFoldCard::actionTriggered);
        connect(m_body, &InvoiceBody::skuCopyRequested, this, &InvoiceFoldCard::skuCopyRequested);
        connect(m_body, &InvoiceBody::lineDeleteConfirmed, this, &InvoiceFoldCard::lineDeleteConfirmed);
        m_column->addWidget(m_body);
    }
    // Drawn afresh: after a reload the body shows the server's lines and totals.
    m_body->show(values.body);
    // Shown now, not when the layout gets to it, so the list measures the card with its body.
    m_body->show();
    // Tab goes from the arrow into what it unfolded (the lines, "Payment Info"), made after the rest of the list.
    QList<QWidget *> stops{m_expand};
    stops += toolkit::tabStops(m_body);
    toolkit::chainTabOrder(stops);
}

void InvoiceFoldCard::dropBody()
{
    if (!m_body)
        return;
    // It may be the sender of the signal being handled.
    m_body->hide();
    m_body->setParent(nullptr);
    m_body->deleteLater();
    m_body = nullptr;
}

void InvoiceFoldCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->position().toPoint()))
        emit toggleRequested(m_values.head.id);
}

/*
 * Two clickable card frames for the hold-purchase list, each wrapping an InvoiceHead and passing
 * its call and copy signals outward. HoldCard adds a UnitInfoBar inside the head. On a left click
 * it asks a destructive confirmation, then emits returnConfirmed for the record it still shows.
 * PendingCard puts an expand button beside the head and builds an InvoiceBody only while its
 * values say expanded, deleting the body again on collapse. Neither card changes its own expanded
 * state: it emits toggleRequested, printRequested or paymentInfoRequested, and the new state comes
 * back through show().
 */
#include "modules/holdPurchase/widgets/hold_purchase_cards.h"

#include "toolkit/confirmation.h"
#include "toolkit/widgets/icon_font.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char32_t kHoldExpandSymbol = 0xE5CF;
constexpr char32_t kHoldCollapseSymbol = 0xE5CE;

// Gives both card types the same panel frame, a filled background in the palette's Base role and a
// pointing-hand cursor, since a click on either card acts.
void holdStyleCard(QFrame *card)
{
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    card->setBackgroundRole(QPalette::Base);
    card->setCursor(Qt::PointingHandCursor);
}

} // namespace

// ---- HoldCard

HoldCard::HoldCard(QWidget *parent)
    : QFrame(parent)
    , m_head(new InvoiceHead(this))
    , m_unit(new UnitInfoBar(m_head))
{
    setObjectName(QStringLiteral("holdCard"));
    holdStyleCard(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_head);
    // The unit bar goes into the head's extra-lines layout, so it sits inside the head rather than
    // as a second row of the card's column.
    m_head->extraLines()->addWidget(m_unit);
    connect(m_head, &InvoiceHead::callRequested, this, &HoldCard::callRequested);
    connect(m_unit, &UnitInfoBar::skuCopyRequested, this, &HoldCard::skuCopyRequested);
}

void HoldCard::show(const HoldCardValues &values)
{
    // A question asked about the record shown before is not about this one.
    if (m_confirmation && values != m_values)
        m_confirmation->close();
    m_values = values;
    m_head->show(values.head);
    m_unit->show(values.unit);
}

void HoldCard::askReturn()
{
    // Without a record id there is nothing to return. While m_confirmation holds a question,
    // further clicks are ignored, so questions never stack.
    if (m_values.head.id.isEmpty() || m_confirmation)
        return;
    toolkit::Question question;
    question.message = QStringLiteral("You won't be able to revert this!");
    question.acceptText = QStringLiteral("Return");
    question.acceptName = QStringLiteral("returnHold");
    question.destructive = true;
    // The ids are copied into the callback so that, when the user accepts, they are compared with
    // whatever record show() has put on the card in the meantime.
    const QString holdId = m_values.head.id;
    const QString unitId = m_values.unitId;
    m_confirmation = toolkit::confirmation::confirm(this, question, this, [this, holdId, unitId] {
        // Only about the record still shown.
        if (m_values.head.id == holdId && m_values.unitId == unitId)
            emit returnConfirmed(holdId, unitId);
    });
}

void HoldCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first. Only a left-button release asks the question; right or middle
    // clicks do nothing.
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        askReturn();
}

// ---- PendingCard

PendingCard::PendingCard(QWidget *parent)
    : QFrame(parent)
    , m_head(new InvoiceHead(this))
{
    setObjectName(QStringLiteral("pendingCard"));
    holdStyleCard(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->addWidget(m_head, 1);
    m_expand = new QToolButton(this);
    m_expand->setObjectName(QStringLiteral("expand"));
    m_expand->setAutoRaise(true);
    // The arrow does not flip the card itself: it asks the owner, which answers with show()
    // carrying the new expanded flag.
    connect(m_expand, &QToolButton::clicked, this, &PendingCard::toggleRequested);
    top->addWidget(m_expand);
    m_column->addLayout(top);
    connect(m_head, &InvoiceHead::callRequested, this, &PendingCard::callRequested);
    // Activating the invoice number is read as a request to print.
    connect(m_head, &InvoiceHead::numberActivated, this, &PendingCard::printRequested);
}

void PendingCard::show(const PendingCardValues &values)
{
    m_values = values;
    m_head->show(values.head);
    // The arrow shows the symbol for what a click would do: collapse while expanded, expand
    // otherwise.
    m_expand->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons,
                                              values.expanded ? kHoldCollapseSymbol : kHoldExpandSymbol));
    m_expand->setToolTip(values.expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    if (!values.expanded) {
        dropBody();
        return;
    }
    // The body is created on the first expanded show and reused while the card stays expanded.
    if (!m_body) {
        m_body = new InvoiceBody(this);
        connect(m_body, &InvoiceBody::actionTriggered, this, [this](int action, const QString &id) {
            // Only the PaymentInfo action for the invoice still shown is forwarded. Other actions,
            // or ones carrying a different id, are dropped.
            if (action == int(HoldPurchaseController::CardAction::PaymentInfo) && id == m_values.head.id)
                emit paymentInfoRequested(id);
        });
        connect(m_body, &InvoiceBody::skuCopyRequested, this, &PendingCard::skuCopyRequested);
        m_column->addWidget(m_body);
    }
    m_body->show(values.body);
    // Shown now, so the list measures the card with its body.
    m_body->show();
}

// Dropped, not hidden: a collapsed card measures as its head alone.
void PendingCard::dropBody()
{
    if (!m_body)
        return;
    m_body->hide();
    // The body is unparented first so it leaves the column layout at once. deleteLater defers the
    // deletion to the event loop, so a call still running inside the body finishes first.
    m_body->setParent(nullptr);
    m_body->deleteLater();
    // Cleared so the next expanded show builds a fresh body.
    m_body = nullptr;
}

void PendingCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // A click on the head (outside its buttons) expands or collapses the card, like the arrow.
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->position().toPoint()))
        emit toggleRequested();
}

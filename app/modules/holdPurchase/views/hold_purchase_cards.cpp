/*
 * Builds the two kinds of row card for the hold screen's lists and forwards their inner parts'
 * signals as card signals. A hold card redraws itself whole from a HoldCardValues snapshot and, on
 * a left-button release, asks a destructive confirmation. The ids captured when it asks are
 * checked against the card's current values before returnConfirmed fires, because a recycled card
 * may show another record by then. A pending card reuses the folding invoice card and turns its
 * number tap and its action button into requests carrying the invoice id.
 */
#include "modules/holdPurchase/views/hold_purchase_cards.h"

#include "toolkit/confirmation.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The look shared by both cards: a panel on the base palette colour with a pointing cursor, since
// a tap on either card acts.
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
    // No record shown (empty id), or a question already open: a second tap while the box is up
    // does nothing.
    if (m_values.head.id.isEmpty() || m_confirmation)
        return;
    toolkit::Question question;
    question.message = m_values.returnQuestion.isEmpty() ? QStringLiteral("You won't be able to revert this!")
                                                         : m_values.returnQuestion;
    question.acceptText = QStringLiteral("Return");
    question.acceptName = QStringLiteral("returnHold");
    question.destructive = true;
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
    // The base handling runs first; only a left-button release opens the question.
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        askReturn();
}

// ---- PendingCard

PendingCard::PendingCard(QWidget *parent)
    : InvoiceFoldCard(parent)
{
    setObjectName(QStringLiteral("pendingCard"));
    holdStyleCard(this);
    connect(this, &InvoiceFoldCard::numberActivated, this, &PendingCard::printRequested);
    connect(this, &InvoiceFoldCard::actionTriggered, this, [this](int action, const QString &id) {
        // The id must still match the card's current head, so an action on a record the card no
        // longer shows is dropped.
        if (action == int(HoldPurchaseController::CardAction::PaymentInfo) && id == values().head.id)
            emit paymentInfoRequested(id);
    });
}

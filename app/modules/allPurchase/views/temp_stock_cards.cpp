/*
 * Draws one temporary unit as a clickable card and supplies the list's row builder that creates or
 * reuses these cards. The builder gives each card the values of tab2Data at its row. The card
 * turns taps into editRequested or skuCopyRequested, and the builder routes these to the shared
 * edit form opening or to the SKU copy. Both routes go through a QPointer to the controller, so a
 * card that outlives the controller does nothing.
 */
#include "modules/allPurchase/views/temp_stock_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/stock_lines.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/text_label.h"

TempUnitCard::TempUnitCard(QWidget *parent)
    : QFrame(parent)
    , m_date(new InvoiceDateBlock(this))
    , m_title(new toolkit::AutoFitLabel(this))
    , m_details(new toolkit::TextLabel(this))
    , m_status(new StockCurrentStatus(QString(), this))
    , m_unit(new UnitInfoBar(this))
{
    setObjectName(QStringLiteral("tab2Display"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(12);
    row->addWidget(m_date, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title->setObjectName(QStringLiteral("title"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setPixelSizes(16, 8);
    texts->addWidget(m_title);

    auto *detailsLine = new QHBoxLayout;
    detailsLine->setContentsMargins(0, 0, 0, 0);
    detailsLine->setSpacing(0);
    m_details->setObjectName(QStringLiteral("details"));
    // Names come from what the shop typed: never read as rich text.
    m_details->setTextFormat(Qt::PlainText);
    m_status->setObjectName(QStringLiteral("status"));
    detailsLine->addWidget(m_details);
    detailsLine->addWidget(m_status);
    detailsLine->addStretch(1);
    texts->addLayout(detailsLine);
    texts->addWidget(m_unit);
    row->addLayout(texts, 1);

    connect(m_unit, &UnitInfoBar::skuCopyRequested, this, &TempUnitCard::skuCopyRequested);
    // The purchase date on the theme's primary colour: the day large over the month and year.
    m_date->setFilled(true);
    QFont day = m_date->day()->font();
    day.setPixelSize(20);
    day.setBold(true);
    m_date->day()->setFont(day);
    QFont monthYear = m_date->monthYear()->font();
    monthYear.setPixelSize(9);
    m_date->monthYear()->setFont(monthYear);
}

void TempUnitCard::show(const temp_stock::CardValues &values)
{
    // The values are kept because a recycled card must report the id of the unit it shows now when
    // it is released.
    m_values = values;
    m_date->show(values.date);
    m_title->setText(values.title);
    m_details->setText(values.details);
    m_status->setStatus(values.currentStatus);
    m_unit->show(values.unit);
}

void TempUnitCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first. An edit is asked only for a left-button release inside the
    // card's own rect, so a press dragged off the card opens nothing. A card never filled, with an
    // empty id, stays inert.
    QFrame::mouseReleaseEvent(event);
    // The SKU button takes its own clicks: a copy never opens the form.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_values.id.isEmpty())
        emit editRequested(m_values.id);
}

namespace temp_stock_cards {

ListArea::RowBuilder rowBuilder(AllPurchaseController *controller)
{
    QPointer<AllPurchaseController> guard(controller);
    return [guard](int index, QWidget *recycled) -> QWidget * {
        // A recycled widget is reused only if it is a TempUnitCard; otherwise a new card is made.
        // Only new cards are connected, so a reused card never gains a second pair of handlers.
        auto *card = qobject_cast<TempUnitCard *>(recycled);
        if (!card) {
            card = new TempUnitCard;
            QObject::connect(card, &TempUnitCard::editRequested, card, [guard](const QString &unitId) {
                if (guard)
                    common_utils::prepareInputForm(guard, FormMode::Edit, unitId);
            });
            QObject::connect(card, &TempUnitCard::skuCopyRequested, card, [guard](const QString &sku) {
                if (guard)
                    invoice_links::copySku(guard->global(), guard, sku);
            });
        }
        // If the controller is gone or the index is outside tab2Data, the card is returned still
        // showing whatever it showed before.
        if (guard && index >= 0 && index < guard->tab2Data.size())
            card->show(temp_stock::cardValues(guard->tab2Data.at(index)));
        return card;
    };
}

} // namespace temp_stock_cards

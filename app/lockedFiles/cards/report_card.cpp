/*
 * ReportCard lays out the shared frame of a report card: a date block at the top left of a
 * horizontal row, then a vertical text column that takes the width left over. Subclasses add their
 * lines to textColumn() and put widgets at the row's end. ProfitLossCard builds its widgets once,
 * in its constructor. Its showValues only refills their texts and the difference colour, so a card
 * can be shown again for other values without being rebuilt.
 */
#include "lockedFiles/cards/report_card.h"

#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/row_parts.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// m_text gets no parent here; m_row takes it over when it is added below.
ReportCard::ReportCard(const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_date(new InvoiceDateBlock(this))
    , m_row(new QHBoxLayout(this))
    , m_text(new QVBoxLayout)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_row->setContentsMargins(10, 8, 10, 8);
    m_row->setSpacing(12);
    m_row->addWidget(m_date, 0, Qt::AlignTop);
    m_text->setSpacing(2);
    // Stretch 1 gives the text column all width the date block and any end widget (added with
    // stretch 0) leave.
    m_row->addLayout(m_text, 1);
}

void ReportCard::showDay(const QString &day, const QString &monthYear)
{
    m_date->show(DateBlockValues{false, day, monthYear});
}

void ReportCard::showDate(const DateBlockValues &values, const QString &note)
{
    m_date->show(values, note);
}

QLabel *ReportCard::textLabel(const QString &name, bool bold)
{
    auto *label = new toolkit::TextLabel(this);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

ProfitLossCard::ProfitLossCard(const QString &name, const QString &detailsName, DetailsPlace place,
                               char32_t detailsSymbol, QWidget *parent)
    : ReportCard(name, parent)
    , m_title(textLabel(QStringLiteral("rowTitle"), true))
    , m_sku(new TapLabel(this))
    , m_details(textLabel(detailsName))
    , m_purchase(textLabel(QStringLiteral("purchase")))
    , m_sale(textLabel(QStringLiteral("sale")))
    , m_difference(textLabel(QStringLiteral("difference"), true))
{
    m_sku->setObjectName(QStringLiteral("sku"));
    m_details->setWordWrap(true);
    m_difference->setAlignment(Qt::AlignCenter);
    m_difference->setMinimumWidth(96);
    m_difference->setContentsMargins(10, 6, 10, 6);
    m_difference->setAutoFillBackground(true);
    m_difference->setBackgroundRole(QPalette::AlternateBase);
    textColumn()->addWidget(m_title);

    // Without a symbol the bare details label is the line and m_lead stays null, which showValues
    // checks before setting the lead.
    QWidget *details = m_details;
    if (detailsSymbol != 0) {
        // The symbol and its value, then the rest of the line.
        details = new QWidget(this);
        auto *line = new QHBoxLayout(details);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        m_lead = textLabel(detailsName + QStringLiteral("Lead"));
        line->addWidget(new SymbolMark(detailsSymbol, details));
        line->addWidget(m_lead);
        line->addSpacing(8);
        // Stretch 1 lets the details text take the rest of the line and wrap there.
        line->addWidget(m_details, 1);
    }
    // The place only orders the lines: AboveSku gives title, details, SKU; BelowSku gives title,
    // SKU, details.
    if (place == DetailsPlace::AboveSku)
        textColumn()->addWidget(details);
    textColumn()->addWidget(m_sku);
    if (place == DetailsPlace::BelowSku)
        textColumn()->addWidget(details);

    auto *prices = new QHBoxLayout;
    prices->setSpacing(4);
    prices->addWidget(new SymbolMark(row_parts::purchaseSymbol, this, QStringLiteral("Purchase")));
    prices->addWidget(m_purchase);
    prices->addSpacing(12);
    prices->addWidget(new SymbolMark(row_parts::saleSymbol, this, QStringLiteral("Sale")));
    prices->addWidget(m_sale);
    prices->addStretch(1);
    textColumn()->addLayout(prices);
    row()->addWidget(m_difference, 0, Qt::AlignVCenter);
    // Sends the SKU label's text at the moment of the tap, so it is the SKU of the latest
    // showValues.
    connect(m_sku, &TapLabel::tapped, this, [this] { emit skuTapped(m_sku->text()); });
}

void ProfitLossCard::showValues(const Values &values)
{
    showDay(values.day, values.monthYear);
    m_title->setText(values.title);
    m_sku->setText(values.sku);
    if (m_lead)
        m_lead->setText(values.detailsLead);
    m_details->setText(values.details);
    m_purchase->setText(values.purchase);
    m_sale->setText(values.sale);
    // Sets the text and tints the label's WindowText colour: green when gain is true, red
    // otherwise.
    row_parts::showDifference(m_difference, values.difference, values.gain);
}

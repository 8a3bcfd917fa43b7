#include "lockedFiles/cards/report_card.h"

#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/row_parts.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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

ProfitLossCard::ProfitLossCard(const QString &name, const QString &detailsName, DetailsPlace place, QWidget *parent)
    : ReportCard(name, parent)
    , m_title(textLabel(QStringLiteral("rowTitle"), true))
    , m_sku(new TapLabel(this))
    , m_details(textLabel(detailsName))
    , m_prices(textLabel(QStringLiteral("prices")))
    , m_difference(textLabel(QStringLiteral("difference"), true))
{
    m_sku->setObjectName(QStringLiteral("sku"));
    m_details->setWordWrap(true);
    m_prices->setWordWrap(true);
    m_difference->setAlignment(Qt::AlignCenter);
    m_difference->setMinimumWidth(96);
    m_difference->setContentsMargins(10, 6, 10, 6);
    m_difference->setAutoFillBackground(true);
    m_difference->setBackgroundRole(QPalette::AlternateBase);
    textColumn()->addWidget(m_title);
    if (place == DetailsPlace::AboveSku)
        textColumn()->addWidget(m_details);
    textColumn()->addWidget(m_sku);
    if (place == DetailsPlace::BelowSku)
        textColumn()->addWidget(m_details);
    textColumn()->addWidget(m_prices);
    row()->addWidget(m_difference, 0, Qt::AlignVCenter);
    connect(m_sku, &TapLabel::tapped, this, [this] { emit skuTapped(m_sku->text()); });
}

void ProfitLossCard::showValues(const Values &values)
{
    showDay(values.day, values.monthYear);
    m_title->setText(values.title);
    m_sku->setText(values.sku);
    m_details->setText(values.details);
    m_prices->setText(QStringLiteral("Purchase ") + values.purchase + QStringLiteral("   Sale ") + values.sale);
    row_parts::showDifference(m_difference, values.difference, values.gain);
}

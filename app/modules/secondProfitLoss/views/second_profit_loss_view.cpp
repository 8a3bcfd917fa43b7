#include "modules/secondProfitLoss/views/second_profit_loss_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/clipboard_notice.h"
#include "lockedFiles/date_range_field.h"
#include "lockedFiles/invoice_cards.h"
#include "lockedFiles/row_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using second_profit_loss_controller::RowValues;

namespace {

const ModuleScreen::Options profitLossOptions = {{{true, true}}, QString()};

} // namespace

SecondProfitLossRow::SecondProfitLossRow(QWidget *parent)
    : QFrame(parent)
    , m_date(new InvoiceDateBlock(this))
    , m_title(new QLabel(this))
    , m_sku(new TapLabel(this))
    , m_sticker(new QLabel(this))
    , m_prices(new QLabel(this))
    , m_difference(new QLabel(this))
{
    setObjectName(QStringLiteral("secondProfitLossRow"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_sku->setObjectName(QStringLiteral("sku"));
    m_sticker->setObjectName(QStringLiteral("sticker"));
    m_prices->setObjectName(QStringLiteral("prices"));
    m_difference->setObjectName(QStringLiteral("difference"));
    for (QLabel *label : {m_title, m_difference}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    m_difference->setAlignment(Qt::AlignCenter);
    m_difference->setMinimumWidth(96);
    m_difference->setContentsMargins(10, 6, 10, 6);
    m_difference->setAutoFillBackground(true);
    m_difference->setBackgroundRole(QPalette::AlternateBase);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    row->addWidget(m_date, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_sku);
    text->addWidget(m_sticker);
    text->addWidget(m_prices);
    row->addLayout(text, 1);
    row->addWidget(m_difference, 0, Qt::AlignVCenter);
    connect(m_sku, &TapLabel::tapped, this, [this] { emit skuTapped(m_values.sku); });
}

void SecondProfitLossRow::setValues(const RowValues &values)
{
    m_values = values;
    m_date->show(DateBlockValues{false, values.day, values.monthYear});
    m_title->setText(values.title);
    m_sku->setText(values.sku);
    m_sticker->setText(QStringLiteral("# ") + values.sticker + QStringLiteral("   ") + values.brand);
    m_prices->setText(QStringLiteral("Purchase ") + values.purchase + QStringLiteral("   Sale ") + values.sale);
    row_parts::showDifference(m_difference, values.difference, values.gain);
}

SecondProfitLossView::SecondProfitLossView(SecondProfitLossController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, profitLossOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("SecondProfitLossView"));
    addButton()->hide();
    if (!controller)
        return;
    QPointer<SecondProfitLossController> guard(controller);
    QPointer<GlobalController> shown(controller->global());
    *controller->tab(0).builder = [guard, shown](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<SecondProfitLossRow *>(recycled);
        if (!row) {
            row = new SecondProfitLossRow;
            connect(row, &SecondProfitLossRow::skuTapped, row,
                    [shown](const QString &sku) { copyWithNotice(shown, sku, QStringLiteral("SKU Copied")); });
        }
        row->setValues(guard ? guard->tab1Row(index) : RowValues{});
        return row;
    };
    m_range = new DateRangeField;
    connect(m_range, &DateRangeField::rangeChosen, this, [guard](const QString &from, const QString &to) {
        if (guard)
            guard->chooseRange(from, to);
    });
    setDrawer(filterPanel({m_range}));
    auto showRange = [this] {
        if (m_controller)
            m_range->setRange(m_controller->fromDate(), m_controller->toDate());
    };
    controller->fromDate.subscribe(this, showRange);
    controller->toDate.subscribe(this, showRange);
    showRange();
}

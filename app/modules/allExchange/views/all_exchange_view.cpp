#include "modules/allExchange/views/all_exchange_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/clipboard_notice.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_range_field.h"
#include "lockedFiles/invoice_cards.h"
#include "lockedFiles/record_form.h"
#include "lockedFiles/row_parts.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const ModuleScreen::Options exchangeOptions = {{{false, false}, {false, false}}, QStringLiteral("Filter")};

QLabel *rowLabel(QWidget *parent, const QString &name, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

// ---- ExchangeRow

ExchangeRow::ExchangeRow(QWidget *parent)
    : QFrame(parent)
    , m_date(new InvoiceDateBlock(this))
    , m_name(rowLabel(this, QStringLiteral("name"), true))
    , m_contact(new TapLabel(this))
    , m_amount(rowLabel(this, QStringLiteral("amount")))
    , m_status(rowLabel(this, QStringLiteral("stockStatus"), true))
    , m_sku(new TapLabel(this))
    , m_details(rowLabel(this, QStringLiteral("unitDetails")))
{
    setObjectName(QStringLiteral("exchangeRow"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_contact->setObjectName(QStringLiteral("contact"));
    m_sku->setObjectName(QStringLiteral("sku"));
    m_details->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    row->addWidget(m_date);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_name);
    text->addWidget(m_contact);
    auto *amount = new QHBoxLayout;
    amount->setSpacing(12);
    amount->addWidget(m_amount);
    amount->addWidget(m_status);
    amount->addStretch(1);
    text->addLayout(amount);
    auto *unit = new QHBoxLayout;
    unit->setSpacing(4);
    unit->addWidget(m_sku);
    unit->addWidget(m_details, 1);
    text->addLayout(unit);
    row->addLayout(text, 1);
    connect(m_contact, &TapLabel::tapped, this, [this] { emit contactTapped(m_values.contact); });
    connect(m_sku, &TapLabel::tapped, this, [this] { emit skuTapped(m_values.sku); });
}

void ExchangeRow::setValues(const ExchangeRowValues &values)
{
    m_values = values;
    m_date->show(DateBlockValues{false, values.day, values.monthYear});
    m_name->setText(values.name);
    m_contact->setText(QStringLiteral("☎ ") + values.contact);
    m_amount->setText(values.amount);
    m_status->setText(values.status);
    m_status->setVisible(!values.status.isEmpty());
    if (!values.status.isEmpty()) {
        QPalette palette = m_status->palette();
        palette.setColor(QPalette::WindowText, StockCurrentStatus::statusColour(values.stockStatus));
        m_status->setPalette(palette);
    }
    m_sku->setText(values.sku + QStringLiteral(" | "));
    m_details->setText(values.details);
    setCursor(values.cancellable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(values.cancellable ? QStringLiteral("Cancel this exchange") : QString());
}

void ExchangeRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_values.cancellable)
        emit cancelRequested(m_values.id);
}

// ---- AllExchangeView

AllExchangeView::AllExchangeView(AllExchangeController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, exchangeOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllExchangeView"));
    if (!controller)
        return;
    useRows(all_exchange_controller::inTab);
    useRows(all_exchange_controller::outTab);
    addButton()->setIcon(common_tabs_display::filterSymbol());
    setFloatingAction([this] { openDrawer(); });

    QPointer<AllExchangeController> guard(controller);
    m_range = new DateRangeField;
    connect(m_range, &DateRangeField::rangeChosen, this, [guard](const QString &from, const QString &to) {
        if (guard)
            guard->chooseRange(from, to);
    });
    m_firm = record_form::dropDownField(QStringLiteral("Barter Firm"), {});
    m_firm->setObjectName(QStringLiteral("filter1Barter"));
    connect(m_firm, &toolkit::SearchableDropDownField::entrySelected, this,
            [guard](const toolkit::DropDownEntry &entry) {
                if (guard)
                    guard->filterHelper(entry.id);
            });
    for (auto *value : {&controller->fromDate, &controller->toDate, &controller->barterFilter})
        value->subscribe(this, [this] { showFilters(); });
    controller->barterFirms.subscribe(this, [this] { showFilters(); });
    showFilters();
    setDrawer(filterPanel({m_range, m_firm}));
}

void AllExchangeView::useRows(int tab)
{
    QPointer<AllExchangeController> guard(m_controller);
    QPointer<AllExchangeView> view(this);
    QPointer<GlobalController> global(m_controller->global());
    *m_controller->tab(tab).builder = [guard, view, global, tab](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<ExchangeRow *>(recycled);
        if (!row) {
            row = new ExchangeRow;
            connect(row, &ExchangeRow::cancelRequested, row, [view, tab](const QString &id) {
                if (view)
                    view->askCancel(tab, id);
            });
            connect(row, &ExchangeRow::contactTapped, row, [guard](const QString &contact) {
                if (guard)
                    guard->callMember(contact);
            });
            connect(row, &ExchangeRow::skuTapped, row,
                    [global](const QString &sku) { copyWithNotice(global, sku, QStringLiteral("SKU Copied")); });
        }
        if (guard)
            row->setValues(tab == all_exchange_controller::inTab ? guard->tab1Row(index) : guard->tab2Row(index));
        return row;
    };
}

void AllExchangeView::askCancel(int tab, const QString &entryId)
{
    toolkit::Question question;
    question.acceptText = QStringLiteral("Delete");
    question.destructive = true;
    QPointer<AllExchangeController> guard(m_controller);
    toolkit::confirmation::confirm(this, question, this, [guard, tab, entryId] {
        if (guard)
            guard->cancelExchange(tab, entryId);
    });
}

void AllExchangeView::showFilters()
{
    if (!m_controller)
        return;
    m_range->setRange(m_controller->fromDate(), m_controller->toDate());
    QList<toolkit::DropDownEntry> entries = {common_utils::toDropDownEntry(common_utils::allOption())};
    for (const MemberInfo &firm : m_controller->barterFirms.items())
        entries.append({firm.id, firm.memberName.toLower(), firm.memberName, firm.memberContact});
    m_firm->setEntries(entries);
    record_form::showChoice(m_firm, m_controller->barterFilter());
}

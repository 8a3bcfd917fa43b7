/*
 * Builds the "All Exchange" screen and its row widget. ExchangeRow shows one ExchangeRowValues and
 * turns taps into signals: the contact and SKU labels emit their texts, and a left-button release
 * inside a cancellable row emits the row's id. AllExchangeView registers a recycling row builder
 * for each of the two tabs. The builder wires those signals to the controller's call, a clipboard
 * copy, and a confirmation before cancelExchange, and fills each row from tab1Row or tab2Row. The
 * drawer's firm drop-down is rebuilt whenever the controller's firm list or chosen firm changes.
 */
#include "modules/allExchange/views/all_exchange_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "toolkit/confirmation.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One pair of flags per tab, all false, and the text "Filter".
const ModuleScreen::Options exchangeOptions = {{{false, false}, {false, false}}, QStringLiteral("Filter")};

} // namespace

// ---- ExchangeRow

ExchangeRow::ExchangeRow(QWidget *parent)
    : ReportCard(QStringLiteral("exchangeRow"), parent)
    , m_name(textLabel(QStringLiteral("name"), true))
    , m_contact(new TapLabel(this))
    , m_amount(textLabel(QStringLiteral("amount")))
    , m_status(new StockCurrentStatus(QString(), this))
    , m_sku(new TapLabel(this))
    , m_details(textLabel(QStringLiteral("unitDetails")))
{
    m_contact->setObjectName(QStringLiteral("contact"));
    m_status->setObjectName(QStringLiteral("stockStatus"));
    m_sku->setObjectName(QStringLiteral("sku"));
    // Details such as "brand | model | colour" can be long, so they wrap instead of widening the
    // row.
    m_details->setWordWrap(true);
    textColumn()->addWidget(m_name);
    auto *contact = new QHBoxLayout;
    contact->setSpacing(4);
    contact->addWidget(new SymbolMark(row_parts::callSymbol, this), 0, Qt::AlignVCenter);
    contact->addWidget(m_contact);
    contact->addStretch(1);
    textColumn()->addLayout(contact);
    auto *amount = new QHBoxLayout;
    amount->setSpacing(12);
    amount->addWidget(m_amount);
    amount->addWidget(m_status);
    amount->addStretch(1);
    textColumn()->addLayout(amount);
    // The SKU label ends in its own " | ", so spacing is 0 and the details take the remaining
    // width.
    auto *unit = new QHBoxLayout;
    unit->setSpacing(0);
    unit->addWidget(m_sku);
    unit->addWidget(m_details, 1);
    textColumn()->addLayout(unit);
    // The lambdas read m_values when tapped, so a recycled row emits the values set last, not
    // those it was created with.
    connect(m_contact, &TapLabel::tapped, this, [this] { emit contactTapped(m_values.contact); });
    connect(m_sku, &TapLabel::tapped, this, [this] { emit skuTapped(m_values.sku); });
}

void ExchangeRow::setValues(const ExchangeRowValues &values)
{
    m_values = values;
    showDay(values.day, values.monthYear);
    m_name->setText(values.name);
    m_contact->setText(values.contact);
    m_amount->setText(values.amount);
    // The colour comes from stockStatus, but visibility comes from the status word; Exchange Out
    // rows carry "" there and hide the badge even when stockStatus is set.
    m_status->setStatus(values.stockStatus);
    m_status->setVisible(!values.status.isEmpty());
    m_sku->setText(toolkit::isolated(values.sku) + QStringLiteral(" | "));
    m_details->setText(values.details);
    // Cursor and tooltip are set both ways because rows are recycled; a non-cancellable row must
    // not keep a previous row's hand cursor.
    setCursor(values.cancellable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(values.cancellable ? QStringLiteral("Cancel this exchange") : QString());
}

void ExchangeRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first. A cancel is asked only for a left release still inside the row,
    // so dragging off the row abandons it.
    ReportCard::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_values.cancellable)
        emit cancelRequested(m_values.id);
}

// ---- AllExchangeView

AllExchangeView::AllExchangeView(AllExchangeController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, exchangeOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllExchangeView"));
    // Without a controller nothing below runs; useRows dereferences m_controller, so it must stay
    // behind this check.
    if (!controller)
        return;
    useRows(all_exchange_controller::inTab);
    useRows(all_exchange_controller::outTab);
    addButton()->setIcon(common_tabs_display::filterSymbol());
    setFloatingAction([this] { openDrawer(); });

    m_range = filter_fields::dateRange(controller);
    m_firm = filter_fields::dropDown(QStringLiteral("Barter Firm"), QStringLiteral("filter1Barter"), controller,
                                     &AllExchangeController::filterHelper);
    // The drop-down is rebuilt when either the firm list or the chosen firm changes, and once now
    // for the values already there.
    controller->barterFilter.subscribe(this, [this] { showFilters(); });
    controller->barterFirms.subscribe(this, [this] { showFilters(); });
    showFilters();
    setDrawer(filterPanel({m_range, m_firm}));
}

void AllExchangeView::useRows(int tab)
{
    // Rows and their connections can outlive the controller or the view, so the builder captures
    // guarded pointers and checks them before use.
    QPointer<AllExchangeController> guard(m_controller);
    QPointer<AllExchangeView> view(this);
    QPointer<GlobalController> global(m_controller->global());
    setRowBuilder(tab, [guard, view, global, tab](int index, QWidget *recycled) -> QWidget * {
        // A recycled widget is reused only if it is an ExchangeRow; its connections were made at
        // creation and read current values, so they need no rewiring.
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
            connect(row, &ExchangeRow::skuTapped, row, [global, row](const QString &sku) {
                copyWithNotice(global, row, sku, QStringLiteral("SKU Copied"));
            });
        }
        // Any tab other than inTab is filled from tab2Row; with the controller gone, the row keeps
        // whatever values it last held.
        if (guard)
            row->setValues(tab == all_exchange_controller::inTab ? guard->tab1Row(index) : guard->tab2Row(index));
        return row;
    });
}

void AllExchangeView::askCancel(int tab, const QString &entryId)
{
    toolkit::Question question;
    question.acceptText = QStringLiteral("Delete");
    question.destructive = true;
    QPointer<AllExchangeController> guard(m_controller);
    // The cancel runs only on acceptance, and only if the controller still exists by then.
    toolkit::confirmation::confirm(this, question, this, [guard, tab, entryId] {
        if (guard)
            guard->cancelExchange(tab, entryId);
    });
}

void AllExchangeView::showFilters()
{
    if (!m_controller)
        return;
    // The "all" entry always comes first, so an empty or failed firm list still leaves a choice.
    // Each firm adds its id, its lowercased name, its name and its contact.
    QList<toolkit::DropDownEntry> entries = {common_utils::toDropDownEntry(common_utils::allOption())};
    for (const MemberInfo &firm : m_controller->barterFirms.items())
        entries.append({firm.id, firm.memberName.toLower(), firm.memberName, firm.memberContact});
    m_firm->setEntries(entries);
    record_form::showChoice(m_firm, m_controller->barterFilter());
}

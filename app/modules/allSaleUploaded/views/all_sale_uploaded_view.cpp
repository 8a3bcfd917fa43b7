/*
 * Builds the "Sale Report" screen: a row widget for each sold unit, a card for each checklist
 * invoice, and the view that wires both to AllSaleUploadedController. Each tab gets a row builder
 * that reuses a recycled widget when it has the right type and refills it from tab1Row or tab2Row.
 * Taps copy a text with a notice, open the print page, or ask for confirmation before
 * saveUploading. Subscriptions to the controller's values and the global flags re-run showTab and
 * showFilters, so the floating button and the drawers follow the current state. Callbacks hold
 * QPointers, so a callback that runs after its target is gone does nothing.
 */
#include "modules/allSaleUploaded/views/all_sale_uploaded_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/confirmation.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace all_sale_uploaded_controller;

namespace {

// Handed to ModuleScreen with the controller; the text matches the tooltip that showTab gives the
// floating button on the profit/loss tab.
const ModuleScreen::Options saleReportOptions = {{{true, true}, {false, false}}, QStringLiteral("Download Excel")};

// A word-wrapping label owned by parent; its text is set later by setValues.
QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new toolkit::TextLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Copies the label's current font so its family and size stay, changes only the weight, and
// returns the label so the call can be chained.
template <class Label>
Label *boldLabel(Label *label)
{
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Without a global controller the entries come from an empty value list; withAll is true for the
// profit/loss brand and false for the checklist's.
QList<toolkit::DropDownEntry> brandEntries(const GlobalController *global, bool withAll)
{
    return common_utils::valueEntries(global ? global->brandValues : QList<SingleValue>{}, withAll);
}

// Each entry carries the text unchanged twice and once in lower case. The status drop-down's
// callback passes what it receives to uploadStatusOf, which reads these same texts.
QList<toolkit::DropDownEntry> textEntries(const QStringList &texts)
{
    QList<toolkit::DropDownEntry> entries;
    for (const QString &text : texts)
        entries.append({text, text.toLower(), text, {}});
    return entries;
}

} // namespace

// ---- ProfitLossRow

ProfitLossRow::ProfitLossRow(QWidget *parent)
    : ProfitLossCard(QStringLiteral("profitLossRow"), QStringLiteral("brandColour"), DetailsPlace::AboveSku, 0, parent)
{}

// The stored copy backs values(). The fields follow showValues' own order: the SKU comes before
// brand and colour, and an empty text fills the slot between them and the prices.
void ProfitLossRow::setValues(const ProfitLossRowValues &values)
{
    m_values = values;
    showValues({values.day,
                values.monthYear,
                values.title,
                values.sku,
                values.brandColour,
                {},
                values.purchase,
                values.sale,
                values.difference,
                values.gain});
}

// ---- UploadCard

UploadCard::UploadCard(QWidget *parent)
    : ReportCard(QStringLiteral("uploadCard"), parent)
    , m_name(new TapLabel(this))
    , m_contact(new TapLabel(this))
    , m_net(textLabel(QStringLiteral("netAmount"), true))
    , m_invoice(new TapLabel(this))
    , m_quantityIcon(new SymbolMark(row_parts::cartSymbol, this))
    , m_quantity(plainLabel(this, QStringLiteral("quantity")))
    , m_units(new QWidget(this))
    , m_unitColumn(new QVBoxLayout(m_units))
    , m_netButton(new QPushButton(this))
{
    boldLabel(m_name)->setObjectName(QStringLiteral("name"));
    m_contact->setObjectName(QStringLiteral("contact"));
    m_invoice->setObjectName(QStringLiteral("invoiceNumber"));
    m_quantityIcon->setObjectName(QStringLiteral("quantityIcon"));
    m_netButton->setObjectName(QStringLiteral("netAmountButton"));
    // Shows the amount; pressing it does nothing.
    m_netButton->setFocusPolicy(Qt::NoFocus);
    m_unitColumn->setContentsMargins(0, 4, 0, 0);
    m_unitColumn->setSpacing(2);
    // The invoice number is drawn in the link colour because a tap on it opens the print page.
    QPalette link = m_invoice->palette();
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    m_invoice->setPalette(link);

    // From the top, the text column holds the name, the contact line, the net amount label, the
    // invoice and quantity line, and the unit lines. The net amount button sits at the row's
    // right.
    textColumn()->addWidget(m_name);
    // A tap on the contact copies it: this report starts no call.
    auto *contact = new QHBoxLayout;
    contact->setSpacing(4);
    contact->addWidget(new SymbolMark(row_parts::callSymbol, this), 0, Qt::AlignVCenter);
    contact->addWidget(m_contact);
    contact->addStretch(1);
    textColumn()->addLayout(contact);
    textColumn()->addWidget(m_net);
    auto *invoice = new QHBoxLayout;
    invoice->setSpacing(4);
    invoice->addWidget(new SymbolMark(row_parts::receiptSymbol, this), 0, Qt::AlignVCenter);
    invoice->addWidget(m_invoice);
    invoice->addSpacing(8);
    // The quantity group gets stretch 1, so it takes the width left on the invoice line after the
    // number and the 8-pixel gap.
    auto *quantity = new QHBoxLayout;
    quantity->setSpacing(4);
    quantity->addWidget(m_quantityIcon);
    quantity->addWidget(m_quantity, 1);
    invoice->addLayout(quantity, 1);
    textColumn()->addLayout(invoice);
    textColumn()->addWidget(m_units);
    row()->addWidget(m_netButton, 0, Qt::AlignVCenter);

    // Each tap emits from the values of the last setValues, so a recycled card reports its current
    // record. The invoice tap sends the id, not the number.
    connect(m_name, &TapLabel::tapped, this, [this] { emit nameTapped(m_values.name); });
    connect(m_contact, &TapLabel::tapped, this, [this] { emit contactTapped(m_values.contact); });
    connect(m_invoice, &TapLabel::tapped, this, [this] { emit invoiceTapped(m_values.id); });
    // Called once here so that only one of the two net amount widgets shows before the first
    // resize.
    placeNet();
}

void UploadCard::resizeEvent(QResizeEvent *event)
{
    ReportCard::resizeEvent(event);
    // The window's width class may have changed with it.
    placeNet();
}

// Exactly one of the net amount label and the net amount button is visible; the cart mark appears
// only with the button.
void UploadCard::placeNet()
{
    // By the window's width class: under the contact below the desktop class, on the right-hand button from it.
    const bool desktop = AppResponsiveWidget::isDesktop(this);
    m_net->setVisible(!desktop);
    m_netButton->setVisible(desktop);
    m_quantityIcon->setVisible(desktop);
}

// Example: quantity "2 PC" with no finance company shows "2 PC"; when a finance company is set, it
// follows after three spaces.
void UploadCard::setValues(const UploadCardValues &values)
{
    m_values = values;
    showDay(values.day, values.monthYear);
    m_name->setText(values.name);
    m_contact->setText(values.contact);
    m_invoice->setText(values.invoiceNumber);
    m_quantity->setText(values.finance.isEmpty() ? values.quantity
                                                 : values.quantity + QStringLiteral("   ") + values.finance);
    m_net->setText(values.netAmount);
    m_netButton->setText(values.netAmount);
    // The unit lines are few (an invoice's units); they are rebuilt with the card's record.
    while (QLayoutItem *item = m_unitColumn->takeAt(0)) {
        // takeAt(0) is repeated until the column is empty. Deleting each line widget also deletes
        // its buttons and labels with their connections, so no stale unit id can be emitted. The
        // layout item is deleted separately.
        delete item->widget();
        delete item;
    }
    for (const UploadUnitValues &unit : values.units) {
        auto *line = new QWidget(m_units);
        line->setObjectName(QStringLiteral("unitBar"));
        auto *bar = new QHBoxLayout(line);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->setSpacing(6);
        // Only units not yet uploaded get a button, so uploadButtons can return fewer entries than
        // there are units.
        if (!unit.uploaded) {
            auto *upload = new QToolButton(line);
            upload->setObjectName(QStringLiteral("uploadUnit"));
            upload->setToolTip(QStringLiteral("Uploaded"));
            upload->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE2C3));
            upload->setAutoRaise(true);
            // The id is captured by value, so each button emits its own unit.
            connect(upload, &QToolButton::clicked, this, [this, id = unit.id] { emit uploadTapped(id); });
            bar->addWidget(upload);
        }
        auto *sku = new TapLabel(line);
        sku->setObjectName(QStringLiteral("unitSku"));
        // The " | " separator is only shown; a tap emits the bare SKU.
        sku->setText(toolkit::isolated(unit.sku) + QStringLiteral(" | "));
        connect(sku, &TapLabel::tapped, this, [this, text = unit.sku] { emit skuTapped(text); });
        bar->addWidget(sku);
        auto *details = plainLabel(line, QStringLiteral("unitDetails"));
        details->setText(unit.details);
        bar->addWidget(details, 1);
        m_unitColumn->addWidget(line);
    }
}

// Searches m_units' descendants by object name; the lines were added in unit order, so the buttons
// come back in that order.
QList<QToolButton *> UploadCard::uploadButtons() const
{
    return m_units->findChildren<QToolButton *>(QStringLiteral("uploadUnit"));
}

// ---- AllSaleUploadedView

AllSaleUploadedView::AllSaleUploadedView(AllSaleUploadedController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, saleReportOptions, parent)
    , m_controller(controller)
{
    // With no controller the screen stays bare: no row builders, drawers or subscriptions, and the
    // field accessors return null.
    setObjectName(QStringLiteral("AllSaleUploadedView"));
    if (!controller)
        return;
    QPointer<AllSaleUploadedController> guard(controller);
    GlobalController *global = controller->global();
    QPointer<GlobalController> shown(global);
    QPointer<AllSaleUploadedView> view(this);

    // The copy connection is made only for a newly created row, so a recycled row does not gain
    // duplicate connections. Its values are refilled on every call, and are empty once the
    // controller is gone.
    setRowBuilder(0, [guard, shown](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<ProfitLossRow *>(recycled);
        if (!row) {
            row = new ProfitLossRow;
            connect(row, &ProfitLossRow::skuTapped, row, [shown, row](const QString &sku) {
                copyWithNotice(shown, row, sku, QStringLiteral("SKU Copied"));
            });
        }
        row->setValues(guard ? guard->tab1Row(index) : ProfitLossRowValues{});
        return row;
    });
    // An upload tap goes to the view's askUpload, so a unit is only marked after the user
    // confirms.
    setRowBuilder(1, [view, guard, shown](int index, QWidget *recycled) -> QWidget * {
        auto *card = qobject_cast<UploadCard *>(recycled);
        if (!card) {
            card = new UploadCard;
            connect(card, &UploadCard::nameTapped, card, [shown, card](const QString &text) {
                copyWithNotice(shown, card, text, QStringLiteral("Name Copied"));
            });
            connect(card, &UploadCard::contactTapped, card, [shown, card](const QString &text) {
                copyWithNotice(shown, card, text, QStringLiteral("Contact Copied"));
            });
            connect(card, &UploadCard::skuTapped, card, [shown, card](const QString &text) {
                copyWithNotice(shown, card, text, QStringLiteral("SKU Copied"));
            });
            connect(card, &UploadCard::invoiceTapped, card, [guard](const QString &id) {
                if (guard)
                    guard->openPrintPage(id);
            });
            connect(card, &UploadCard::uploadTapped, card, [view](const QString &unitId) {
                if (view)
                    view->askUpload(unitId);
            });
        }
        card->setValues(guard ? guard->tab2Row(index) : UploadCardValues{});
        return card;
    });

    // On the profit/loss tab the floating button exports; on the checklist tab it opens the
    // end-side drawer with the checklist's filters.
    setFloatingAction([this] {
        if (!m_controller)
            return;
        if (m_controller->selectedTab() == 0)
            m_controller->downloadExcel();
        else
            openDrawer(DrawerSide::End);
    });
    // Each tab its own filters: the profit/loss's at the start side (its list's filter button), the checklist's at
    // the end side (the floating button of its tab).
    setDrawer(buildProfitDrawer(), DrawerSide::Start);
    setDrawer(buildUploadDrawer(), DrawerSide::End);
    // brandFilter, uploadBrand and uploadMonth are all texts, so one loop subscribes them to
    // showFilters.
    controller->selectedTab.subscribe(this, [this] { showTab(); });
    for (auto *value : {&controller->brandFilter, &controller->uploadBrand, &controller->uploadMonth})
        value->subscribe(this, [this] { showFilters(); });
    controller->uploadStatus.subscribe(this, [this] { showFilters(); });
    // A change in records loading re-runs showFilters, which rebuilds the brand lists from
    // global->brandValues. A change in processing re-runs showTab, which enables or disables the
    // export button.
    if (global) {
        global->isRecordsLoading.subscribe(this, [this] { showFilters(); });
        global->isProcessing.subscribe(this, [this] { showTab(); });
    }
    // Both run once here, so the button and the drawers show the current state before any value
    // changes.
    showTab();
    showFilters();
}

QWidget *AllSaleUploadedView::buildProfitDrawer()
{
    m_range = filter_fields::dateRange(m_controller.data());
    // filterHelper treats "" or an unknown brand id as all brands.
    m_brand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter1Brand"), m_controller.data(),
                                      &AllSaleUploadedController::filterHelper);
    QWidget *panel = filterPanel({m_range, m_brand});
    panel->setObjectName(QStringLiteral("profitFilterDrawer"));
    return panel;
}

QWidget *AllSaleUploadedView::buildUploadDrawer()
{
    QPointer<AllSaleUploadedController> guard(m_controller);
    m_uploadBrand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter2Brand"),
                                            m_controller.data(), &AllSaleUploadedController::chooseUploadBrand);
    m_month = filter_fields::dropDown(QStringLiteral("Month"), QStringLiteral("filter2Month"), m_controller.data(),
                                      &AllSaleUploadedController::chooseUploadMonth);
    // uploadMonths is read only here; showFilters sets the month's choice but never its entries.
    m_month->setEntries(textEntries(m_controller->uploadMonths));
    // The drop-down hands over a text, but chooseUploadStatus takes the enum. A text that
    // uploadStatusOf does not recognise is ignored.
    m_status =
        filter_fields::dropDown(QStringLiteral("Status"), QStringLiteral("filter2Status"), [guard](const QString &id) {
            if (!guard)
                return;
            if (const std::optional<UploadStatus> status = uploadStatusOf(id))
                guard->chooseUploadStatus(*status);
        });
    m_status->setEntries(
        textEntries({uploadStatusText(UploadStatus::Pending), uploadStatusText(UploadStatus::Uploaded)}));
    QWidget *panel = filterPanel({m_uploadBrand, m_month, m_status});
    panel->setObjectName(QStringLiteral("uploadFilterDrawer"));
    return panel;
}

// Example: on tab 0 while global->isProcessing is true the button is disabled. On tab 1, or with
// no global controller, it stays enabled.
void AllSaleUploadedView::showTab()
{
    if (!m_controller)
        return;
    const bool profitTab = m_controller->selectedTab() == 0;
    addButton()->setIcon(profitTab ? common_tabs_display::spreadsheetSymbol() : common_tabs_display::filterSymbol());
    addButton()->setToolTip(profitTab ? QStringLiteral("Download Excel") : QStringLiteral("Filter"));
    // No second export while one is being written.
    GlobalController *global = m_controller->global();
    addButton()->setEnabled(!profitTab || !global || !global->isProcessing());
}

// The brand entries are rebuilt on every call so they follow the global brand list; each field
// then shows the controller's current choice, and the status shows its text.
void AllSaleUploadedView::showFilters()
{
    if (!m_controller)
        return;
    GlobalController *global = m_controller->global();
    m_brand->setEntries(brandEntries(global, true));
    record_form::showChoice(m_brand, m_controller->brandFilter());
    m_uploadBrand->setEntries(brandEntries(global, false));
    record_form::showChoice(m_uploadBrand, m_controller->uploadBrand());
    record_form::showChoice(m_month, m_controller->uploadMonth());
    record_form::showChoice(m_status, uploadStatusText(m_controller->uploadStatus()));
}

// The confirmation is marked destructive; only its accept runs saveUploading, and only if the
// controller still exists.
void AllSaleUploadedView::askUpload(const QString &unitId)
{
    toolkit::Question question;
    question.message = QStringLiteral("You won't be able to revert this!");
    question.acceptText = QStringLiteral("Uploaded");
    question.destructive = true;
    QPointer<AllSaleUploadedController> guard(m_controller);
    toolkit::confirmation::confirm(this, question, this, [guard, unitId] {
        if (guard)
            guard->saveUploading(unitId);
    });
}

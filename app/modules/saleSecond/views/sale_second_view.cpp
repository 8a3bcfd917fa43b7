/*
 * Builds the list card for a sold or held pre-owned unit, the form that sells, holds or edits a
 * sale, and the two-tab screen that shows them with a filter drawer and an export button. The
 * screen's row builders fill recycled cards from the controller's tab1Row/tab2Row, and a card's
 * tap either opens the sale through editSale or asks to return a hold. The form factory builds a
 * SaleSecondForm whose save passes values() to the controller. The form sends SKU edits and Enter
 * to the controller and redraws the unit's fields on unitFound and unitForgotten. Every lambda
 * holds the controller through a QPointer, so a destroyed controller turns taps, saves and
 * look-ups into no-ops.
 */
#include "modules/saleSecond/views/sale_second_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/member_lookup.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/confirmation.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/text_label.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sale_second_controller;
using record_form::Cell;

namespace {

// Used twice below: suggestions start at this many characters, and a shorter SKU fails the field's
// own minLength rule.
constexpr int skuMinLength = 6;

const ModuleScreen::Options saleSecondOptions = {{{true, true}, {true, false}}, QStringLiteral("Add New")};

// A read-only field that shows "-" until showUnit overwrites it by its key.
toolkit::FormField *readOnly(const QString &label)
{
    return record_form::shownField(label, QStringLiteral("-"));
}

// Example: 1250.5 gives "1250.50" and then "1250.5"; 1200 gives "1200.00", where ".00" is stripped
// to leave "1200"; 0 gives "0".
QString priceText(double amount)
{
    // The stored price as it would be typed again: no grouping, no trailing zeros.
    return QString::number(amount, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

// ---- SaleSecondCard

SaleSecondCard::SaleSecondCard(QWidget *parent)
    : ReportCard(QStringLiteral("saleSecondCard"), parent)
    , m_name(textLabel(QStringLiteral("name"), true))
    , m_contact(new TapLabel(this))
    , m_narrowPrice(textLabel(QStringLiteral("narrowPrice")))
    , m_sticker(textLabel(QStringLiteral("sticker")))
    , m_sku(new TapLabel(this))
    , m_details(textLabel(QStringLiteral("details")))
    , m_price(new QPushButton(this))
{
    // The whole card is tappable (see mouseReleaseEvent).
    setCursor(Qt::PointingHandCursor);
    m_contact->setObjectName(QStringLiteral("contact"));
    m_sku->setObjectName(QStringLiteral("sku"));
    m_price->setObjectName(QStringLiteral("price"));
    // The price button only displays a value, so it never takes keyboard focus away from the list.
    m_price->setFocusPolicy(Qt::NoFocus);
    // A filled button that shows the price; pressing it does nothing.
    m_price->setProperty("materialRole", QStringLiteral("filledButton"));

    // Rows top to bottom: name, a call symbol with the contact, the narrow-window price, a receipt
    // symbol with the sticker, and then the SKU followed by the details. The wide-window price
    // button sits on the right.
    textColumn()->addWidget(m_name);
    auto *contact = new QHBoxLayout;
    contact->setSpacing(4);
    contact->addWidget(new SymbolMark(row_parts::callSymbol, this), 0, Qt::AlignVCenter);
    contact->addWidget(m_contact);
    contact->addStretch(1);
    textColumn()->addLayout(contact);
    textColumn()->addWidget(m_narrowPrice);
    auto *sticker = new QHBoxLayout;
    sticker->setSpacing(4);
    sticker->addWidget(new SymbolMark(row_parts::receiptSymbol, this, QStringLiteral("Sticker #")), 0,
                       Qt::AlignVCenter);
    sticker->addWidget(m_sticker, 1);
    textColumn()->addLayout(sticker);
    auto *unit = new QHBoxLayout;
    unit->setSpacing(0);
    unit->addWidget(m_sku);
    unit->addWidget(m_details, 1);
    textColumn()->addLayout(unit);
    row()->addWidget(m_price, 0, Qt::AlignVCenter);
    // Taps report m_values rather than label text, so a recycled card always reports the values it
    // was last given.
    connect(m_contact, &TapLabel::tapped, this, [this] { emit contactTapped(m_values.contact); });
    connect(m_sku, &TapLabel::tapped, this, [this] { emit skuTapped(m_values.sku); });
    // Sets the visibility once at construction, so it is right before the first resize arrives.
    placePrice();
}

void SaleSecondCard::setValues(const SaleCardValues &values)
{
    // Kept for the tap signals and for values().
    m_values = values;
    showDay(values.day, values.monthYear);
    m_name->setText(values.name);
    m_contact->setText(values.contact);
    // The price goes into both labels; placePrice decides which one is visible.
    m_narrowPrice->setText(values.price);
    m_sticker->setText(values.sticker);
    // The SKU is direction-isolated and ends in " | ", so the line reads "<sku> | <brand> |
    // <model>" with details.
    m_sku->setText(toolkit::isolated(values.sku) + QStringLiteral(" | "));
    m_details->setText(values.details);
    m_price->setText(values.price);
}

void SaleSecondCard::mouseReleaseEvent(QMouseEvent *event)
{
    ReportCard::mouseReleaseEvent(event);
    // Only a left-button release that is still inside the card counts, so a press dragged off the
    // card opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(m_values.id);
}

void SaleSecondCard::resizeEvent(QResizeEvent *event)
{
    ReportCard::resizeEvent(event);
    placePrice();
}

void SaleSecondCard::placePrice()
{
    // The window's width class, not the card's own width: a side menu beside the list leaves the class as it is.
    const bool desktop = AppResponsiveWidget::isDesktop(this);
    m_narrowPrice->setVisible(!desktop);
    m_price->setVisible(desktop);
}

// ---- SaleSecondForm

SaleSecondForm::SaleSecondForm(SaleSecondController *controller, FormMode mode, QWidget *parent)
    : RecordForm(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("saleSecondForm"));
    // A null controller is tolerated: every dependency falls back to null or empty, and all wiring
    // is skipped at the early return below.
    GlobalController *global = controller ? controller->global() : nullptr;
    const std::optional<BusinessInfo> business = global ? global->businessInfo : std::nullopt;
    // Edit mode without a selected unit is built like a new form, with the SKU field enabled and
    // nothing preloaded.
    const bool editing = mode == FormMode::Edit && controller && controller->selectedUnit();
    const bool locked = editing && controller->isLocked();
    ApiEnvironment *environment = controller ? controller->apiEnvironment() : nullptr;

    auto *sku = new toolkit::TypeAheadField;
    sku->setLabel(QStringLiteral("Search SKU"));
    sku->setHint(QStringLiteral("-"));
    sku->setMinimumChars(skuMinLength);
    sku->setRules({form_validators::minLength(skuMinLength)});
    // Suggestions come from the same pool a sale draws on: SKUs matching the typed text among live
    // units whose currentStatus is "inStock".
    sku->setSuggestionSource(api_utils::typeAheadSource(
        environment, QStringLiteral("sku"), QStringLiteral("SecondStock"),
        [](const QString &typed) {
            list_query::Where where;
            where.condition(common_utils::regexFilter(QStringLiteral("sku"), typed));
            where.equals(QStringLiteral("currentStatus"), QStringLiteral("inStock")).live();
            return where.toJson();
        },
        sku));
    // An edited sale keeps its unit, because selectedUnit() is then the edited one, not a
    // looked-up one.
    sku->setEnabled(!editing);
    put(Cell::Full, QStringLiteral("skuHelp"), sku);
    put(Cell::Half, QStringLiteral("brand"), readOnly(QStringLiteral("Brand")));
    put(Cell::Half, QStringLiteral("model"), readOnly(QStringLiteral("Model")));
    put(Cell::Half, QStringLiteral("sku"), readOnly(QStringLiteral("SKU")));
    auto *warranty =
        put(Cell::Half, QStringLiteral("warrantyDate"), new DatePickField(date_time_handler::currentDateTime()));
    warranty->setLabel(QStringLiteral("Warranty Date"));
    // The warranty is only shown. It starts at today and showUnit replaces it.
    warranty->setEnabled(false);
    auto *price = put(Cell::Third, QStringLiteral("sellingPrice"),
                      record_form::decimalField(QStringLiteral("Sale Price"), {record_form::required()}));
    // Matches saveBody, which leaves the price out when the sale is locked.
    price->setEnabled(!locked);
    put(Cell::Third, QStringLiteral("saleRemarks"), record_form::wordsField(QStringLiteral("Remarks")));
    auto *saleDate =
        put(Cell::Third, QStringLiteral("saleDate"), new DatePickField(date_time_handler::currentDateTime()));
    saleDate->setLabel(QStringLiteral("Sale Date"));
    saleDate->setRules({form_validators::required()});

    m_lookup = new MemberLookup(this);
    m_lookup->start({QStringLiteral("Customer"), environment, controller ? controller->clock() : nullptr});
    MemberPanel::Setup members;
    members.memberType = QStringLiteral("Customer");
    members.countryCode = business ? business->countryCode : QString();
    members.defaultCity = business ? business->city : QString();
    members.defaultState = business ? business->state : QString();
    members.withGst = false;
    members.environment = environment;
    members.locked = locked;
    // With no lookup, a locked sale's customer cannot be searched for or replaced.
    m_member = new MemberPanel(members, locked ? nullptr : m_lookup);
    // The customer's fields sit on a card of their own under its title.
    auto *customer = new MyCard(true, QStringLiteral("Customer Info"),
                                toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xf007), {});
    customer->setObjectName(QStringLiteral("customerInfo"));
    customer->addChild(new OnePart(m_member));
    putSection(customer);

    if (editing) {
        const SecondStock &unit = *controller->selectedUnit();
        sku->setText(unit.sku);
        showUnit(unitValues(unit));
        price->setText(priceText(unit.sellingPrice));
        setText(QStringLiteral("saleRemarks"), unit.saleRemarks);
        // The stored sale date is shown in local time. An invalid date leaves the picker at today.
        const QDateTime sold = unit.saleDate.toLocalTime();
        if (sold.isValid())
            saleDate->setDate(sold.date());
        if (unit.saleMember)
            m_member->load(member_panel::valuesOf(*unit.saleMember));
    }
    if (!controller)
        return;
    // The form may outlive the controller, so every callback below checks this pointer first.
    QPointer<SaleSecondController> guard(controller);
    auto edited = [guard](const QString &text) {
        if (guard)
            guard->skuEdited(text);
    };
    // Typing and picking a suggestion both go through skuEdited, which forgets the current unit
    // and looks the SKU up once typing pauses.
    connect(sku, &toolkit::FormField::textEdited, this, edited);
    connect(sku, &toolkit::TypeAheadField::suggestionSelected, this, edited);
    // Enter (a scanner's end of code) takes the unit of the SKU at once, and nothing more (it does not save the
    // form); the price is what is typed next.
    common_widgets::pressOnEnter(sku->lineEdit(), [guard, sku] {
        if (guard)
            guard->skuEntered(common_utils::trimmedEntry(sku));
    });
    common_utils::trimWhenLeft(sku);
    // With the price disabled, focus stays where it is.
    connect(controller, &SaleSecondController::unitEntered, this, [price] {
        if (price->isEnabled())
            price->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    // A SKU refused stays selected for the next scan to replace, and is no work to ask about on leaving.
    connect(controller, &SaleSecondController::entryRefused, this, [sku] {
        // Marks the refused text so leaving the form does not count it as an unsaved change.
        toolkit::FormChanges::markRefused(sku);
        sku->lineEdit()->setFocus(Qt::OtherFocusReason);
        sku->lineEdit()->selectAll();
    });
    // Once the field is destroyed the callback answers false, so a pending look-up is no longer
    // treated as typing in progress.
    QPointer<toolkit::TypeAheadField> offered(sku);
    controller->setSkuStillTyping(
        [offered](const QString &text) { return offered && offered->offersLongerThan(text); });
    // Both connections use this form as context, so they end when the form is destroyed.
    connect(controller, &SaleSecondController::unitFound, this,
            [this](const SecondStock &unit) { showUnit(unitValues(unit)); });
    connect(controller, &SaleSecondController::unitForgotten, this, [this] { showUnit({}); });
}

void SaleSecondForm::showEvent(QShowEvent *event)
{
    RecordForm::showEvent(event);
    // A scanner starts typing as soon as the form is up: its first characters belong in the SKU field.
    auto *sku = qobject_cast<toolkit::FormField *>(field(QStringLiteral("skuHelp")));
    // Focus is taken only on the first show, so reshowing the form does not pull focus back from
    // another field. In edit mode the SKU field is disabled and is skipped.
    if (!m_focused && sku && sku->isEnabled()) {
        m_focused = true;
        sku->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void SaleSecondForm::showUnit(const UnitValues &unit)
{
    setText(QStringLiteral("brand"), unit.brand);
    setText(QStringLiteral("model"), unit.model);
    setText(QStringLiteral("sku"), unit.sku);
    // Relies on "warrantyDate" being the DatePickField put in the constructor.
    auto *warranty = static_cast<DatePickField *>(field(QStringLiteral("warrantyDate")));
    // An empty UnitValues, as sent on unitForgotten, has an invalid date and falls back to today,
    // the same as a fresh form.
    warranty->setDate(unit.warrantyDate.isValid() ? unit.warrantyDate.date()
                                                  : date_time_handler::currentDateTime().date());
}

SaleFormValues SaleSecondForm::values() const
{
    SaleFormValues out;
    // Sent as typed; the controller's saveRefusal checks it before anything is sent.
    out.sellingPrice = text(QStringLiteral("sellingPrice"));
    out.saleRemarks = text(QStringLiteral("saleRemarks"));
    // Formatted for the controller, which expects "y-MM-dd" according to SaleFormValues.
    out.saleDate =
        date_time_handler::myDateForInput(static_cast<DatePickField *>(field(QStringLiteral("saleDate")))->dateTime());
    out.member = m_member->values();
    return out;
}

// ---- SaleSecondView

SaleSecondView::SaleSecondView(SaleSecondController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, saleSecondOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("SaleSecondView"));
    // Without a controller the screen gets no rows, actions, form or drawer.
    if (!controller)
        return;
    QPointer<SaleSecondController> guard(controller);
    GlobalController *global = controller->global();
    QPointer<GlobalController> shown(global);
    QPointer<SaleSecondView> view(this);

    // A recycled SaleSecondCard is returned as it is, keeping the connections made when it was
    // created. Only a new card gets its copy, call and tap handlers, and those use the card as
    // context so they die with it.
    auto card = [shown](QWidget *recycled, std::function<void(const QString &)> onTap) {
        auto *row = qobject_cast<SaleSecondCard *>(recycled);
        if (row)
            return row;
        row = new SaleSecondCard;
        connect(row, &SaleSecondCard::skuTapped, row,
                [shown, row](const QString &sku) { copyWithNotice(shown, row, sku, QStringLiteral("SKU Copied")); });
        connect(row, &SaleSecondCard::contactTapped, row,
                [shown](const QString &contact) { callOrCopy(shown, contact); });
        connect(row, &SaleSecondCard::tapped, row, std::move(onTap));
        return row;
    };
    // On "Used Sale" a tap opens the sold unit's sale for editing.
    setRowBuilder(0, [guard, card](int index, QWidget *recycled) -> QWidget * {
        SaleSecondCard *row = card(recycled, [guard](const QString &id) {
            if (guard)
                guard->editSale(id);
        });
        // Once the controller is gone, the card is filled with empty values.
        row->setValues(guard ? guard->tab1Row(index) : SaleCardValues{});
        return row;
    });
    // On "On-Hold" a tap asks before returning the unit to stock.
    setRowBuilder(1, [guard, view, card](int index, QWidget *recycled) -> QWidget * {
        SaleSecondCard *row = card(recycled, [view](const QString &id) {
            if (view)
                view->askReturnHold(id);
        });
        row->setValues(guard ? guard->tab2Row(index) : SaleCardValues{});
        return row;
    });

    setFloatingAction([guard] {
        if (guard)
            guard->addNew();
    });
    // The tab index is ignored because one form serves both tabs; the controller's state decides
    // between a sale and a hold.
    setFormFactory([guard](int, FormMode mode) -> FormContent {
        if (!guard)
            return {};
        auto *form = new SaleSecondForm(guard, mode);
        // The values are read only when save runs, so they reflect the form at that moment.
        FormContent content = formContent(form, [guard](SaleSecondForm &shownForm) {
            if (guard)
                guard->save(shownForm.values());
        });
        // Delete is offered only when editing a sale that is not locked, so a paid sale cannot be
        // undone from the form.
        content.offersDelete = mode == FormMode::Edit && !guard->isLocked();
        content.deleteAction = [guard](std::function<void()> done) {
            if (guard)
                guard->deleteSale(std::move(done));
            else
                done();
        };
        return content;
    });
    setDrawer(buildDrawer());
    // The filter drawer is redrawn whenever a filter, a record load or the processing flag
    // changes.
    for (auto *value : {&controller->typeFilter, &controller->brandFilter})
        value->subscribe(this, [this] { showFilters(); });
    if (global) {
        global->isRecordsLoading.subscribe(this, [this] { showFilters(); });
        global->isProcessing.subscribe(this, [this] { showFilters(); });
        // A screen shown again starts with no save in progress.
        global->isProcessing.set(false);
    }
    // Draws the drawer once with the values held now.
    showFilters();
}

QWidget *SaleSecondView::buildDrawer()
{
    QPointer<SaleSecondController> guard(m_controller);
    m_range = filter_fields::dateRange(m_controller.data());
    m_type = filter_fields::dropDown(QStringLiteral("Product Type"), QStringLiteral("filter1ProductModel"),
                                     m_controller.data(), &SaleSecondController::chooseType);
    m_brand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter1brand"), m_controller.data(),
                                      &SaleSecondController::chooseBrand);
    m_export = new QPushButton(common_tabs_display::downloadSymbol(), QStringLiteral("Download Excel"));
    m_export->setObjectName(QStringLiteral("downloadExcel"));
    connect(m_export, &QPushButton::clicked, this, [guard] {
        if (guard)
            guard->downloadExcel();
    });
    // The spinner stands in for the button while an export is being written.
    m_exportProgress = new QProgressBar;
    m_exportProgress->setObjectName(QStringLiteral("excelProgress"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    m_exportProgress->setRange(0, 0);
    m_exportProgress->setTextVisible(false);
    return filterPanel({m_range, m_type, m_brand, m_export, m_exportProgress});
}

void SaleSecondView::showFilters()
{
    if (!m_controller)
        return;
    GlobalController *global = m_controller->global();
    // Each list is rebuilt from scratch and starts with the "all" option, which matches the empty
    // id the filters use for every type or brand.
    QList<SearchableDropDown> types{common_utils::allOption()};
    QList<SearchableDropDown> brands{common_utils::allOption()};
    if (global) {
        // Only product types flagged useInPreOwned are offered.
        for (const ProductType &type : std::as_const(global->productTypes))
            if (type.useInPreOwned)
                types.append({type.id, type.typeName.toLower(), type.typeName, {}});
        brands += common_utils::singleValueOptions(global->brandValues);
    }
    m_type->setEntries(common_utils::toDropDownEntries(types));
    // Reselects the controller's current choice after the entries have been replaced.
    record_form::showChoice(m_type, m_controller->typeFilter());
    m_brand->setEntries(common_utils::toDropDownEntries(brands));
    record_form::showChoice(m_brand, m_controller->brandFilter());
    // No second export while one is being written.
    const bool busy = global && global->isProcessing();
    m_export->setVisible(!busy);
    m_exportProgress->setVisible(busy);
}

void SaleSecondView::askReturnHold(const QString &unitId)
{
    toolkit::Question question;
    question.message = QString();
    question.acceptText = QStringLiteral("Return Hold");
    // Shown as a destructive choice. Declining does nothing, and the callback's context is this
    // view, so it ends with the view.
    question.destructive = true;
    QPointer<SaleSecondController> guard(m_controller);
    toolkit::confirmation::confirm(this, question, this, [guard, unitId] {
        if (guard)
            guard->returnHold(unitId);
    });
}

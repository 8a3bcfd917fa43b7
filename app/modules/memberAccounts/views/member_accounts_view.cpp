/*
 * LedgerForm lays out the entry form and converts between its fields and LedgerFormValues;
 * LedgerRow draws one ledger card from LedgerRowValues; MemberAccountsView wires both into the
 * titled list page through the controller. The row builder reuses a recycled LedgerRow when one is
 * given, connects its Modify button only on new rows, and fills each row from the controller's
 * row(index). The form factory builds a new LedgerForm loaded with the controller's formValues()
 * that saves through saveFormData1. Both closures hold a QPointer and fall back to an empty row or
 * no form once the controller is gone.
 */
#include "modules/memberAccounts/views/member_accounts_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/date_field.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using record_form::Cell;
namespace mac = member_accounts_controller;

namespace {

// Credits are drawn green and every other type red, on the chip, the symbol and its border.
const QColor creditGreen(0x2E, 0x7D, 0x32);
const QColor debitRed(0xE5, 0x73, 0x73);

QIcon ledgerIcon(char16_t codepoint, const QColor &colour = {})
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codepoint, colour);
}

QList<toolkit::DropDownEntry> methodEntries(const QList<PaymentMethods> &methods)
{
    return common_utils::toDropDownEntries(common_utils::paymentMethodOptions(methods));
}

} // namespace

// ---- LedgerForm

LedgerForm::LedgerForm(MemberAccountsController *controller, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("ledgerForm"));
    // With no controller the uploader gets null for both the controller and the global controller.
    putWidget(Cell::Full, new PictureUploader(controller, controller ? controller->global() : nullptr,
                                              QString::fromUtf16(common_utils::firstImageSlot),
                                              QString::fromUtf16(common_utils::profilePictureFolder)));
    // The date must be filled; the amount only has to be numeric.
    put(Cell::Half, QStringLiteral("transDate"), new DateField(QStringLiteral("Date")))
        ->setRules({record_form::required()});
    put(Cell::Half, QStringLiteral("transAmount"),
        record_form::decimalField(QStringLiteral("Amount"), {form_validators::numeric()}));
    auto *method = put(
        Cell::Full, QStringLiteral("transPaymentMethod"),
        record_form::dropDownField(QStringLiteral("Payment Method"),
                                   methodEntries(controller ? controller->paymentMethods() : QList<PaymentMethods>{})));
    // Read once when the form is built, from the state myFormTab1 set just before; with no
    // controller the field stays enabled.
    method->setEnabled(!controller || controller->paymentMethodEnabled());
    put(Cell::Full, QStringLiteral("transDescription"), record_form::wordsArea(QStringLiteral("Remarks - If Any"), 4));
}

void LedgerForm::load(const mac::LedgerFormValues &values)
{
    // The text is parsed as "yyyy-MM-dd", the same format myFormTab1 writes.
    qobject_cast<DateField *>(field(QStringLiteral("transDate")))
        ->setDate(QDate::fromString(values.transDate, QStringLiteral("yyyy-MM-dd")));
    setText(QStringLiteral("transAmount"), values.transAmount);
    // A method that is no longer offered shows empty; a credit then asks for one.
    choose(QStringLiteral("transPaymentMethod"), values.transPaymentMethod);
    setText(QStringLiteral("transDescription"), values.transDescription);
}

mac::LedgerFormValues LedgerForm::values() const
{
    mac::LedgerFormValues values;
    values.transDate = qobject_cast<DateField *>(field(QStringLiteral("transDate")))->formValue().toString();
    values.transAmount = text(QStringLiteral("transAmount"));
    // A disabled method field contributes no id, so a debit opened without a method saves none.
    if (field(QStringLiteral("transPaymentMethod"))->isEnabled())
        values.transPaymentMethod = chosenId(QStringLiteral("transPaymentMethod"));
    values.transDescription = text(QStringLiteral("transDescription"));
    return values;
}

// ---- LedgerRow

LedgerRow::LedgerRow(QWidget *parent)
    : QFrame(parent)
    , m_card(new QFrame)
    , m_chip(new toolkit::TextLabel)
    , m_day(new toolkit::TextLabel)
    , m_monthYear(new toolkit::TextLabel)
    , m_amount(new toolkit::TextLabel)
    , m_method(new toolkit::TextLabel)
    , m_description(new toolkit::AutoFitLabel)
    , m_symbol(new toolkit::TextLabel)
    , m_time(new toolkit::TextLabel)
    , m_modify(new QToolButton)
{
    setObjectName(QStringLiteral("ledgerRow"));
    // The card starts half a chip down, so the chip with the entry's type sits over its top-left edge.
    auto *outer = new QVBoxLayout(this);
    // The card begins half a chip down, so the chip placed at y 0 overlaps the card's top edge by
    // half its height.
    outer->setContentsMargins(0, chipHeight / 2, 0, 0);
    m_card->setObjectName(QStringLiteral("ledgerCard"));
    m_card->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(m_card);
    auto *column = new QVBoxLayout(m_card);
    // The extra half-chip plus 4 pixels keeps the card's content below the overlapping chip.
    column->setContentsMargins(10, chipHeight / 2 + 4, 10, 6);
    column->setSpacing(4);

    // The chip is parented to the row but kept out of the layouts so it can overlap the card;
    // raise keeps it drawn on top.
    m_chip->setParent(this);
    m_chip->setObjectName(QStringLiteral("transType"));
    m_chip->setContentsMargins(8, 0, 8, 0);
    m_chip->setAlignment(Qt::AlignCenter);
    QFont chipFont = m_chip->font();
    chipFont.setPixelSize(12);
    m_chip->setFont(chipFont);
    m_chip->setFixedHeight(chipHeight);
    m_chip->move(chipInset, 0);
    m_chip->raise();

    auto *main = new QHBoxLayout;
    auto *dateBox = new QFrame;
    dateBox->setObjectName(QStringLiteral("dateBox"));
    dateBox->setFixedSize(75, 75);
    dateBox->setStyleSheet(QStringLiteral("#dateBox { background: palette(highlight); border-radius: 8px; }"
                                          "#dateBox QLabel { color: palette(highlighted-text); }"));
    auto *dateColumn = new QVBoxLayout(dateBox);
    dateColumn->setContentsMargins(2, 2, 2, 2);
    dateColumn->setSpacing(0);
    QFont dayFont = m_day->font();
    dayFont.setBold(true);
    dayFont.setPixelSize(32);
    m_day->setFont(dayFont);
    m_day->setAlignment(Qt::AlignCenter);
    QFont small = m_monthYear->font();
    small.setPixelSize(11);
    m_monthYear->setFont(small);
    m_monthYear->setAlignment(Qt::AlignCenter);
    dateColumn->addWidget(m_day);
    dateColumn->addWidget(m_monthYear);
    main->addWidget(dateBox);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QFont amountFont = m_amount->font();
    amountFont.setBold(true);
    amountFont.setPixelSize(18);
    m_amount->setFont(amountFont);
    m_amount->setObjectName(QStringLiteral("transAmount"));
    m_description->setObjectName(QStringLiteral("transDescription"));
    // Long remarks shrink a little and are then cut with an ellipsis; the whole text is in the tooltip.
    m_description->setPixelSizes(14, 11);
    m_description->setMinimumWidth(40);
    text->addWidget(m_amount);
    text->addWidget(m_method);
    text->addWidget(m_description);
    main->addLayout(text);
    // The stretch pushes the symbol to the card's right edge.
    main->addStretch(1);
    m_symbol->setFixedSize(36, 36);
    m_symbol->setAlignment(Qt::AlignCenter);
    main->addWidget(m_symbol);
    column->addLayout(main);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto *bottom = new QHBoxLayout;
    QFont bold = m_time->font();
    bold.setBold(true);
    m_time->setFont(bold);
    bottom->addWidget(m_time);
    bottom->addStretch(1);
    m_modify->setObjectName(QStringLiteral("modifyEntry"));
    m_modify->setText(QStringLiteral("Modify"));
    m_modify->setIcon(ledgerIcon(0xE5C8));
    m_modify->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Right-to-left puts the icon after the "Modify" text.
    m_modify->setLayoutDirection(Qt::RightToLeft);
    m_modify->setAutoRaise(true);
    // The id comes from the values last set, so a recycled row reports its current entry.
    connect(m_modify, &QToolButton::clicked, this, [this] { emit modifyRequested(m_values.id); });
    bottom->addWidget(m_modify);
    column->addLayout(bottom);
}

void LedgerRow::setValues(const mac::LedgerRowValues &values)
{
    m_values = values;
    const QColor colour = values.isCredit ? creditGreen : debitRed;
    m_chip->setText(values.transType);
    m_chip->setStyleSheet(QStringLiteral("color: white; border-radius: 6px; background: %1;").arg(colour.name()));
    // The chip is outside any layout, so it has to resize itself to fit the new text.
    m_chip->adjustSize();
    // An empty type, as in a default row, hides the chip.
    m_chip->setVisible(!values.transType.isEmpty());
    m_day->setText(values.day);
    m_monthYear->setText(values.monthYear);
    m_amount->setText(values.amount);
    m_method->setText(values.method);
    // An entry with neither a payment method nor an entry type leaves no empty line.
    m_method->setVisible(!values.method.isEmpty());
    m_description->setText(values.description);
    m_description->setVisible(!values.description.isEmpty());
    m_description->setToolTip(toolkit::plainToolTip(values.description));
    m_symbol->setPixmap(ledgerIcon(values.isCredit ? 0xE147 : 0xE15C, colour).pixmap(28, 28));
    // A border radius of 18 on the 36-pixel square draws a circle around the 28-pixel icon.
    m_symbol->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 18px;").arg(colour.name()));
    m_time->setText(values.time);
    // Hidden for Goods entries, which this page does not change.
    m_modify->setVisible(values.canModify);
}

void LedgerRow::resizeEvent(QResizeEvent *event)
{
    // A 900-pixel window caps the remarks at 450 pixels; one narrower than 80 still allows 40,
    // their minimum width.
    QFrame::resizeEvent(event);
    // The remarks take at most half the window's width, shrinking (then cut) to fit it.
    m_description->setMaximumWidth(std::max(40, window()->width() / 2));
}

// ---- MemberAccountsView

MemberAccountsView::MemberAccountsView(MemberAccountsController *controller, QWidget *parent)
    // The title carries the balance after the name; a long one shrinks to 12 pixels before it is cut.
    : TitledListPage(controller, controller ? controller->global() : nullptr, QStringLiteral("ledgerTitle"), 12, parent)
{
    setObjectName(QStringLiteral("MemberAccountsView"));
    // Without a controller the page has no row builder and no form.
    if (!controller)
        return;
    QPointer<MemberAccountsController> guard(controller);
    screen()->setRowBuilder(0, [guard](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<LedgerRow *>(recycled);
        if (!row) {
            row = new LedgerRow;
            // Connected only when the row is created, so recycling a row never adds a second
            // connection; the row as context ends the connection with the row.
            QObject::connect(row, &LedgerRow::modifyRequested, row, [guard](const QString &id) {
                if (guard)
                    common_utils::prepareInputForm(guard, FormMode::Edit, id);
            });
        }
        // Once the controller is gone the row shows default values, which hides the chip.
        row->setValues(guard ? guard->row(index) : mac::LedgerRowValues{});
        return row;
    });
    screen()->setFormFactory([guard](int, FormMode) -> ModuleScreen::FormContent {
        if (!guard)
            return {};
        // A new form each time, taking the values and the method field's state as they are at that
        // moment.
        return ModuleScreen::loadedForm(new LedgerForm(guard), guard.data(), guard->formValues(),
                                        &MemberAccountsController::saveFormData1);
    });
}

namespace member_accounts_page {

void open(const AppContext *context)
{
    // The page is opened by its route name through titled_list_page.
    titled_list_page::open(context, routeName);
}

QWidget *makePage(MemberAccountsController *controller)
{
    // Builds the view for the given controller; a null one yields a page without rows or form.
    return new MemberAccountsView(controller);
}

} // namespace member_accounts_page

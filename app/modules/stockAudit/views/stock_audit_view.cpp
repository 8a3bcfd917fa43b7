/*
 * Builds the audit screens. The list page shows one AuditRow per audit and an AuditForm for new
 * and edited audits. The details page reuses the stock-line rows in their audit look, with a
 * colour filter in a drawer. Rows are recycled, so each keeps its list index in the "index"
 * property and its handlers look the audit up by that index when they fire. Both pages sit under
 * an app bar through pageWithBar, and the details page also goes back when its controller emits
 * closeRequested.
 */
#include "modules/stockAudit/views/stock_audit_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/date_form_field.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/stock_lines.h"
#include "lockedFiles/kit/titled_list_page.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using record_form::Cell;
using stock_audit_controller::AuditFormValues;

namespace {

// The app bar over a screen on a page of its own, for the navigator's back arrow; its title follows `title` (none
// without one).
QWidget *pageWithBar(ModuleScreen *screen, const toolkit::Rx<QString> *title, QWidget *action)
{
    auto *page = new QWidget;
    // Example: the screen "StockAuditDetailsView" gives the page "StockAuditDetailsViewPage".
    page->setObjectName(screen->objectName() + QStringLiteral("Page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new toolkit::AppBar(page);
    if (title)
        bar->setTitle(titled_list_page::barTitle(*title, QStringLiteral("pageTitle")));
    if (action)
        bar->addAction(action);
    column->addWidget(bar);
    column->addWidget(screen, 1);
    return page;
}

} // namespace

// ---- AuditForm

AuditForm::AuditForm(const QList<SingleValue> &brands, FormMode mode, QWidget *parent)
    : RecordForm(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("auditForm"));
    // Date and brand share a row as half cells and are both required; the remarks are optional.
    put(Cell::Half, QStringLiteral("auditDate"), new DateFormField(QStringLiteral("Audit Date")))
        ->setRules({record_form::required()});
    put(Cell::Half, QStringLiteral("auditBrand"),
        record_form::dropDownField(QStringLiteral("Brand"), common_utils::valueEntries(brands, false)))
        ->setRules({record_form::required()});
    put(Cell::Full, QStringLiteral("auditRemarks"), record_form::wordsField(QStringLiteral("Remarks")));
    // The completion box exists only in edit mode, so load and values test m_mode before they
    // touch it.
    if (mode == FormMode::Edit)
        put(Cell::Full, QStringLiteral("isComplete"), new QCheckBox(QStringLiteral("Mark as Complete")));
}

void AuditForm::load(const AuditFormValues &values)
{
    // If the field is missing or of another type, the date is left unset.
    if (auto *date = qobject_cast<DateFormField *>(field(QStringLiteral("auditDate"))))
        date->setDate(values.auditDate);
    choose(QStringLiteral("auditBrand"), values.auditBrand);
    setText(QStringLiteral("auditRemarks"), values.auditRemarks);
    if (m_mode == FormMode::Edit)
        setChecked(QStringLiteral("isComplete"), values.isComplete);
}

AuditFormValues AuditForm::values() const
{
    AuditFormValues values;
    if (auto *date = qobject_cast<DateFormField *>(field(QStringLiteral("auditDate"))))
        values.auditDate = date->date();
    values.auditBrand = chosenId(QStringLiteral("auditBrand"));
    values.auditRemarks = text(QStringLiteral("auditRemarks"));
    // A new form always yields false, whatever was loaded.
    values.isComplete = m_mode == FormMode::Edit && isChecked(QStringLiteral("isComplete"));
    return values;
}

// ---- AuditRow

AuditRow::AuditRow(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("auditRow"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    // The audit's date on the theme's primary colour, its words in the ink that reads on it (white on the light
    // theme's, dark on the dark theme's light one).
    m_box = new InvoiceDateBlock(this);
    m_box->setObjectName(QStringLiteral("auditDateBox"));
    m_box->setFilled(true);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    m_title = new toolkit::TextLabel(this);
    m_title->setObjectName(QStringLiteral("auditTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_remarks = new toolkit::TextLabel(this);
    m_remarks->setWordWrap(true);
    text->addWidget(m_title);
    text->addWidget(m_remarks);
    row->addLayout(text, 1);
    // The icon only emits editRequested; the view's row builder decides what that opens.
    m_edit = new ListTrailingIcon([this] { emit editRequested(); }, this);
    m_edit->setObjectName(QStringLiteral("editData"));
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
}

void AuditRow::show(const StockAudit &audit, const QString &brandName)
{
    // The date is handed over as ISO text, and DateBlockValues parses it back for the block.
    m_box->show(DateBlockValues::fromDateText(audit.auditDate.toIsoString()));
    m_title->setText(brandName);
    m_remarks->setText(audit.auditRemarks);
    // A completed audit hides its edit icon, matching myFormTab1's refusal to edit it.
    m_edit->setVisible(!audit.isComplete);
}

void AuditRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap counts only if the left button is released inside the row, so a press dragged off it
    // opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

// ---- StockAuditView

StockAuditView::StockAuditView(StockAuditController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{false, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("StockAuditView"));
    // Without a controller the screen has no rows and no form.
    if (!controller)
        return;
    // The lambdas hold a QPointer, so rows and forms built after the controller is destroyed do
    // nothing.
    QPointer<StockAuditController> guard(controller);
    setRowBuilder(0, [guard](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<AuditRow *>(recycled);
        // A recycled widget of another type, or none, gives a fresh AuditRow, and its two
        // connections are made once for its whole life.
        if (!row) {
            row = new AuditRow;
            QObject::connect(row, &AuditRow::tapped, row, [guard, row] {
                if (guard)
                    guard->openDetails(row->property("index").toInt());
            });
            QObject::connect(row, &AuditRow::editRequested, row, [guard, row] {
                const int at = row->property("index").toInt();
                if (guard && at >= 0 && at < guard->tab1Data.size())
                    common_utils::prepareInputForm(guard, FormMode::Edit, guard->tab1Data.at(at).id);
            });
        }
        // The index is stored on every build, so a recycled row's handlers use its current
        // position.
        row->setProperty("index", index);
        // The handlers check the range again when fired, because the list may change between
        // building and clicking.
        if (guard && index >= 0 && index < guard->tab1Data.size()) {
            const StockAudit &audit = guard->tab1Data.at(index);
            GlobalController *global = guard->global();
            // Without the global controller the brand list is empty, so brandName shows "Brand".
            row->show(audit, stock_audit_controller::brandName(global ? global->brandValues : QList<SingleValue>{},
                                                               audit.auditBrand));
        }
        return row;
    });
    // The form is built for the given mode and loaded from the controller's auditForm(), and its
    // save goes to saveFormData1.
    setFormFactory([guard](int, FormMode mode) -> FormContent {
        if (!guard)
            return {};
        GlobalController *global = guard->global();
        return loadedForm(new AuditForm(global ? global->brandValues : QList<SingleValue>{}, mode), guard.data(),
                          guard->auditForm(), &StockAuditController::saveFormData1);
    });
}

// ---- StockAuditDetailsView

StockAuditDetailsView::StockAuditDetailsView(StockAuditDetailsController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, false}}, QStringLiteral("Add New"), false}, parent)
{
    setObjectName(QStringLiteral("StockAuditDetailsView"));
    // What adding a unit to an audit would record is not settled: the button is shown and does nothing.
    setFloatingAction(0xE145, QStringLiteral("Add New"), [] {});
    if (!controller)
        return;
    addButton()->setIconSize({34, 34});
    // These switches turn the shared stock-line row into its audit look: no value shown, no badge
    // editing, units on the panel.
    StockLineRow::Look look;
    look.auditColours = true;
    look.auditButtons = true;
    look.showValue = false;
    look.badgeEdits = false;
    look.demoBesideColour = true;
    look.unitsOnPanel = true;
    // The row callback ignores its arguments, so the rows' own actions report to nothing here.
    setRowBuilder(0, stock_lines::rowBuilder(controller, look, [](int, bool) {}));
    m_color = stock_lines::colorFilter(controller);
    setDrawer(filterPanel({m_color}));
}

namespace stock_audit_pages {

QWidget *auditPage(StockAuditController *controller)
{
    auto *screen = new StockAuditView(controller);
    if (!controller)
        return screen;
    // The screen's own tab bar holds its caption: the bar above it only leads back.
    return pageWithBar(screen, nullptr, nullptr);
}

QWidget *detailsPage(StockAuditDetailsController *controller)
{
    auto *screen = new StockAuditDetailsView(controller);
    if (!controller)
        return screen;
    auto *filters = new QToolButton;
    filters->setObjectName(QStringLiteral("openFilters"));
    filters->setToolTip(QStringLiteral("Filters"));
    filters->setAutoRaise(true);
    filters->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE152));
    filters->setIconSize({24, 24});
    // The button opens the screen's drawer, which holds the colour filter.
    QObject::connect(filters, &QToolButton::clicked, screen, [screen] { screen->openDrawer(); });
    QWidget *page = pageWithBar(screen, &controller->tab1Title, filters);
    // The page is held weakly, so a close request that comes after the page is gone does nothing.
    QPointer<QWidget> shown(page);
    QObject::connect(controller, &StockAuditDetailsController::closeRequested, page,
                     [shown, context = controller->appContext()] {
                         if (shown && context && context->navigator)
                             context->navigator->backFrom(context->navigator->routeOf(shown));
                     });
    return page;
}

} // namespace stock_audit_pages

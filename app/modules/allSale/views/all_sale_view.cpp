#include "modules/allSale/views/all_sale_view.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_range_field.h"
#include "lockedFiles/record_form.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/sale_pages.h"
#include "modules/shopping/views/cart_page.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

namespace {

toolkit::SearchableDropDownField *filterDropDown(const QString &name, const QString &label,
                                                 const QList<SearchableDropDown> &entries, QWidget *parent)
{
    auto *field = new toolkit::SearchableDropDownField(parent);
    field->setObjectName(name);
    field->setLabel(label);
    common_utils::useEntryCallbacks(field, entries);
    return field;
}

// Shows the entry whose id is `id` ("All", the first entry, for "" or an id the list lacks).
void showChoice(toolkit::SearchableDropDownField *field, const QString &id)
{
    record_form::showChoice(field, id);
    if (!field->selectedEntry() && !field->entries().isEmpty())
        field->setSelectedEntry(field->entries().first());
}

} // namespace

// ---- AllSaleFilterPanel

AllSaleFilterPanel::AllSaleFilterPanel(AllSaleController *controller, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("allSaleFilterPanel"));
    setAutoFillBackground(true);
    GlobalController *global = controller ? controller->global() : nullptr;
    if (!m_actions.filterHelper) {
        m_actions.filterHelper = [this](const QString &brandId) {
            if (m_controller)
                m_controller->filterHelper(brandId);
        };
    }
    if (!m_actions.downloadExcel) {
        m_actions.downloadExcel = [this] {
            if (m_controller)
                m_controller->downloadExcel();
        };
    }

    QVBoxLayout *column = ModuleScreen::filterColumn(this);

    // The kit's range, as on every report: one way to pick a range, typed or from the calendar.
    m_range = new DateRangeField(this);
    column->addWidget(m_range);
    connect(m_range, &DateRangeField::rangeChosen, this, &AllSaleFilterPanel::rangePicked);

    QList<SearchableDropDown> brands{common_utils::allOption()};
    if (global)
        brands += common_utils::singleValueOptions(global->brandValues);
    m_brand = filterDropDown(QStringLiteral("filter1Brand"), QStringLiteral("Brand"), brands, this);
    connect(m_brand, &toolkit::SearchableDropDownField::entrySelected, this,
            [this](const toolkit::DropDownEntry &entry) { m_actions.filterHelper(entry.id); });
    column->addWidget(m_brand);

    const QList<SearchableDropDown> types{
        common_utils::allOption(),
        {QStringLiteral("Finance"), QStringLiteral("finance"), QStringLiteral("Finance"), QString()}};
    m_type = filterDropDown(QStringLiteral("filter1Finance"), QStringLiteral("Type"), types, this);
    connect(m_type, &toolkit::SearchableDropDownField::entrySelected, this,
            [this](const toolkit::DropDownEntry &entry) {
                if (!m_controller)
                    return;
                m_controller->financeFilter.set(entry.id);
                m_actions.filterHelper(m_controller->brandFilter());
            });
    column->addWidget(m_type);

    m_download = new QPushButton(QStringLiteral("Download Excel"), this);
    m_download->setObjectName(QStringLiteral("downloadExcel"));
    connect(m_download, &QPushButton::clicked, this, [this] { m_actions.downloadExcel(); });
    column->addWidget(m_download);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("excelProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    column->addStretch(1);

    if (m_controller) {
        m_controller->fromDate.subscribe(this, [this] { showRange(); });
        m_controller->toDate.subscribe(this, [this] { showRange(); });
        m_controller->brandFilter.subscribe(this, [this] { showFilters(); });
        m_controller->financeFilter.subscribe(this, [this] { showFilters(); });
    }
    if (global)
        global->isProcessing.subscribe(this, [this] { showProcessing(); });
    showRange();
    showFilters();
    showProcessing();
}

void AllSaleFilterPanel::rangePicked(const QString &from, const QString &to)
{
    if (!m_controller)
        return;
    m_controller->fromDate.set(from);
    m_controller->toDate.set(to);
    // A new range shows every brand again.
    m_actions.filterHelper(QString());
}

QDateEdit *AllSaleFilterPanel::fromDate() const
{
    return m_range->fromEdit();
}

QDateEdit *AllSaleFilterPanel::toDate() const
{
    return m_range->toEdit();
}

void AllSaleFilterPanel::showRange()
{
    if (m_controller)
        m_range->setRange(m_controller->fromDate(), m_controller->toDate());
}

void AllSaleFilterPanel::showFilters()
{
    if (!m_controller)
        return;
    showChoice(m_brand, m_controller->brandFilter());
    showChoice(m_type, m_controller->financeFilter());
}

void AllSaleFilterPanel::showProcessing()
{
    GlobalController *global = m_controller ? m_controller->global() : nullptr;
    const bool busy = global && global->isProcessing();
    m_download->setVisible(!busy);
    m_progress->setVisible(busy);
}

// ---- AllSaleView

AllSaleView::AllSaleView(AllSaleController *controller, QWidget *parent)
    : AllSaleView(controller, {}, parent)
{}

AllSaleView::AllSaleView(AllSaleController *controller, AllSaleFilterPanel::Actions actions, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, true}, {true, true}}, QStringLiteral("Sale Stock")}, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllSaleView"));
    if (!controller)
        return;
    // The new sale asks for its cart page; the screen opens it.
    cart_page::openOnRequest(&controller->newSale(), this, &sale_pages::openCart);
    // Both filter buttons open the one panel, the end drawer.
    m_panel = new AllSaleFilterPanel(controller, std::move(actions));
    setDrawer(m_panel);
}

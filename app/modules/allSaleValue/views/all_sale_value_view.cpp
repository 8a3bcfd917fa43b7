#include "modules/allSaleValue/views/all_sale_value_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/date_range_field.h"
#include "lockedFiles/record_form.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QMenu>
#include <QToolButton>

namespace {

const ModuleScreen::Options saleValueOptions = {{{false, false}, {false, false}}, QStringLiteral("Options")};

} // namespace

AllSaleValueView::AllSaleValueView(AllSaleValueController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, saleValueOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllSaleValueView"));
    if (!controller)
        return;
    useTabRows(controller);
    addButton()->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE5D4)); // more_vert

    QPointer<AllSaleValueController> guard(controller);
    m_options = new QMenu(this);
    setFloatingAction([this] {
        // Opening upwards from the button, as the list's last rows stay visible above it.
        const QSize menu = m_options->sizeHint();
        m_options->popup(addButton()->mapToGlobal(QPoint(addButton()->width() - menu.width(), -menu.height())));
    });
    m_options->setObjectName(QStringLiteral("optionsMenu"));
    QAction *filter = m_options->addAction(QStringLiteral("Filter"), this, [this] { openDrawer(); });
    filter->setObjectName(QStringLiteral("filterAction"));
    QAction *excel = m_options->addAction(QStringLiteral("Download Excel"), this, [guard] {
        if (guard)
            guard->downloadExcel();
    });
    excel->setObjectName(QStringLiteral("downloadExcelAction"));
    if (GlobalController *global = controller->global()) {
        // No second export while one is being written.
        const auto showBusy = [excel, global] { excel->setEnabled(!global->isProcessing()); };
        global->isProcessing.subscribe(this, showBusy);
        showBusy();
    }

    m_range = new DateRangeField;
    connect(m_range, &DateRangeField::rangeChosen, this, [guard](const QString &from, const QString &to) {
        if (guard)
            guard->chooseRange(from, to);
    });
    m_brand = record_form::dropDownField(QStringLiteral("Brand"), {});
    m_brand->setObjectName(QStringLiteral("filter1Brand"));
    connect(m_brand, &toolkit::SearchableDropDownField::entrySelected, this,
            [guard](const toolkit::DropDownEntry &entry) {
                if (guard)
                    guard->filterHelper(entry.id);
            });
    const auto showFilters = [this, guard] {
        if (!guard)
            return;
        m_range->setRange(guard->fromDate(), guard->toDate());
        record_form::showChoice(m_brand, guard->brandFilter());
    };
    controller->fromDate.subscribe(this, showFilters);
    controller->toDate.subscribe(this, showFilters);
    controller->brandFilter.subscribe(this, showFilters);
    if (GlobalController *global = controller->global())
        global->isRecordsLoading.subscribe(this, [this] { showBrands(); });
    showBrands();
    showFilters();
    setDrawer(filterPanel({m_range, m_brand}));
}

void AllSaleValueView::showBrands()
{
    if (!m_controller || !m_brand)
        return;
    QList<SearchableDropDown> options = {common_utils::allOption()};
    if (GlobalController *global = m_controller->global())
        options += common_utils::singleValueOptions(global->brandValues);
    m_brand->setEntries(common_utils::toDropDownEntries(options));
    record_form::showChoice(m_brand, m_controller->brandFilter());
}

#include "modules/allSaleValue/views/all_sale_value_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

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

    m_range = filter_fields::dateRange(controller);
    m_brand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter1Brand"), controller,
                                      &AllSaleValueController::filterHelper);
    controller->brandFilter.subscribe(this, [this] { record_form::showChoice(m_brand, m_controller->brandFilter()); });
    // While the master lists load, the brands to sum by are not known: the page is a spinner and nothing else.
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("recordsLoading"));
    m_loading->setAutoFillBackground(true);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    auto *busy = new QProgressBar(m_loading);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(120);
    loadingColumn->addWidget(busy, 0, Qt::AlignCenter);
    if (GlobalController *global = controller->global())
        global->isRecordsLoading.subscribe(this, [this] {
            showBrands();
            showLoading();
        });
    showBrands();
    showLoading();
    setDrawer(filterPanel({m_range, m_brand}));
}

bool AllSaleValueView::isShowingLoading() const
{
    return m_loading && !m_loading->isHidden();
}

void AllSaleValueView::showLoading()
{
    if (!m_loading || !m_controller)
        return;
    GlobalController *global = m_controller->global();
    const bool loading = global && global->isRecordsLoading();
    m_loading->setGeometry(rect());
    m_loading->setVisible(loading);
    if (loading)
        m_loading->raise();
    addButton()->setVisible(!loading);
}

void AllSaleValueView::resizeEvent(QResizeEvent *event)
{
    ModuleScreen::resizeEvent(event);
    if (m_loading)
        m_loading->setGeometry(rect());
}

void AllSaleValueView::showBrands()
{
    if (!m_controller || !m_brand)
        return;
    GlobalController *global = m_controller->global();
    m_brand->setEntries(common_utils::valueEntries(global ? global->brandValues : QList<SingleValue>{}, true));
    record_form::showChoice(m_brand, m_controller->brandFilter());
}

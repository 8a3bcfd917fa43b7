/*
 * Builds the Sale Value screen on ModuleScreen. The tab rows come from the controller, and the
 * floating button opens an options menu with Filter, which opens the drawer with the date range
 * and the brand, and Download Excel. Two global signals drive the screen: isProcessing disables
 * the export and turns a ring on the button, and isRecordsLoading covers the whole page with a
 * spinner and refills the brand list. showButtonSymbol rebuilds the button's icon whenever the
 * processing state, the ring's angle or the menu's open state changes.
 */
#include "modules/allSaleValue/views/all_sale_value_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const ModuleScreen::Options saleValueOptions = {{{false, false}, {false, false}}, QStringLiteral("Options")};

constexpr char32_t optionsCodePoint = 0xE5D4; // more_vert
constexpr char32_t closeCodePoint = 0xE5CD;

// Looks a glyph up in the Material Icons font by its code point.
QIcon materialSymbol(char32_t codePoint)
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codePoint);
}

// A quarter-open ring turned by `angle` degrees: one frame of the button's progress indicator.
QIcon busyFrame(int angle, const QColor &colour)
{
    QPixmap frame(48, 48);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
    // QPainter angles are in sixteenths of a degree and count counter-clockwise, so the negative
    // start turns the 270-degree arc clockwise as angle grows. The arc sits in a 36-pixel circle
    // inset 6 pixels into the 48-pixel frame.
    painter.drawArc(QRectF(6, 6, 36, 36), -angle * 16, 270 * 16);
    return QIcon(frame);
}

} // namespace

AllSaleValueView::AllSaleValueView(AllSaleValueController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, saleValueOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllSaleValueView"));
    // Without a controller only the bare screen is built: no menu, no drawer and no loading page.
    if (!controller)
        return;
    useTabRows(controller);
    // A busy state left by an earlier screen's action must not keep this screen's export refused.
    if (GlobalController *global = controller->global())
        global->isProcessing.set(false);

    // The export action keeps only a guarded pointer, so a click after the controller is gone does
    // nothing.
    QPointer<AllSaleValueController> guard(controller);
    m_options = new QMenu(this);
    setFloatingAction([this] {
        // Opening upwards from the button, as the list's last rows stay visible above it.
        const QSize menu = m_options->sizeHint();
        // The x offset lines the menu's right edge up with the button's, and the y offset puts the
        // whole menu above the button. Example: a 56-pixel button and a 200 by 80 menu give (-144,
        // -80).
        m_options->popup(addButton()->mapToGlobal(QPoint(addButton()->width() - menu.width(), -menu.height())));
    });
    m_options->setObjectName(QStringLiteral("optionsMenu"));
    QAction *filter = m_options->addAction(common_tabs_display::filterSymbol(), QStringLiteral("Filter"), this,
                                           [this] { openDrawer(); });
    filter->setObjectName(QStringLiteral("filterAction"));
    QAction *excel =
        m_options->addAction(common_tabs_display::spreadsheetSymbol(), QStringLiteral("Download Excel"), this, [guard] {
            if (guard)
                guard->downloadExcel();
        });
    excel->setObjectName(QStringLiteral("downloadExcelAction"));
    // The button's symbol: the ring turning while an export is written, the close symbol while the options are open.
    m_busyTurn = new QTimer(this);
    // Each 80 ms tick turns the ring 30 degrees, so a full turn takes 12 ticks, or 960 ms.
    m_busyTurn->setInterval(80);
    connect(m_busyTurn, &QTimer::timeout, this, [this] {
        m_busyAngle = (m_busyAngle + 30) % 360;
        showButtonSymbol();
    });
    connect(m_options, &QMenu::aboutToShow, this, [this] {
        m_optionsOpen = true;
        showButtonSymbol();
    });
    connect(m_options, &QMenu::aboutToHide, this, [this] {
        m_optionsOpen = false;
        showButtonSymbol();
    });
    if (GlobalController *global = controller->global()) {
        // No second export while one is being written.
        const auto showBusy = [this, excel, global] {
            excel->setEnabled(!global->isProcessing());
            if (global->isProcessing())
                m_busyTurn->start();
            else
                m_busyTurn->stop();
            showButtonSymbol();
        };
        global->isProcessing.subscribe(this, showBusy);
        // Called once now so the export action and the icon match the state the screen opens in.
        showBusy();
    }
    showButtonSymbol();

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
    // A 0 to 0 range makes the bar an endless busy indicator.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(120);
    loadingColumn->addWidget(busy, 0, Qt::AlignCenter);
    if (GlobalController *global = controller->global())
        global->isRecordsLoading.subscribe(this, [this] {
            showBrands();
            showLoading();
        });
    // Runs once now for the state at construction, then again on every change of isRecordsLoading.
    showBrands();
    showLoading();
    setDrawer(filterPanel({m_range, m_brand}));
}

void AllSaleValueView::showButtonSymbol()
{
    GlobalController *global = m_controller ? m_controller->global() : nullptr;
    // The busy ring takes precedence over the menu's open state.
    if (global && global->isProcessing())
        m_buttonSymbol = ButtonSymbol::Busy;
    else
        m_buttonSymbol = m_optionsOpen ? ButtonSymbol::Close : ButtonSymbol::Options;
    switch (m_buttonSymbol) {
    case ButtonSymbol::Busy:
        addButton()->setIcon(busyFrame(m_busyAngle, addButton()->palette().color(QPalette::ButtonText)));
        break;
    case ButtonSymbol::Close:
        addButton()->setIcon(materialSymbol(closeCodePoint));
        break;
    case ButtonSymbol::Options:
        addButton()->setIcon(materialSymbol(optionsCodePoint));
        break;
    }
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
    // Sized to the whole screen and raised so it covers every other child. The options button is
    // hidden too, so the menu cannot open while the lists load.
    m_loading->setGeometry(rect());
    m_loading->setVisible(loading);
    if (loading)
        m_loading->raise();
    addButton()->setVisible(!loading);
}

void AllSaleValueView::resizeEvent(QResizeEvent *event)
{
    ModuleScreen::resizeEvent(event);
    // Keeps the loading page covering the screen after a resize.
    if (m_loading)
        m_loading->setGeometry(rect());
}

void AllSaleValueView::showBrands()
{
    if (!m_controller || !m_brand)
        return;
    GlobalController *global = m_controller->global();
    m_brand->setEntries(common_utils::valueEntries(global ? global->brandValues : QList<SingleValue>{}, true));
    // The current brand is chosen again after the entries are replaced.
    record_form::showChoice(m_brand, m_controller->brandFilter());
}

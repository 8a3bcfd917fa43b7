/*
 * Builds a module's screen: a tab bar over a stack of ListArea lists, one per tab, a floating
 * button in the bottom-right corner, and start and end drawers shown over a scrim. The
 * ModuleController drives it. Its selectedTab picks the shown list, and its formRequested,
 * formFinished and formTurnedToEdit signals open, close and retitle the shared form page built
 * from m_formFactory's content. The write ids of opened forms are remembered with their tab, so a
 * save whose outcome is unknown reloads that tab. place() runs after every size or drawer change
 * to keep the button, scrim and drawers positioned and stacked.
 */
#include "lockedFiles/kit/module_screen.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/record_row.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ModuleScreen::ModuleScreen(ModuleController *controller, GlobalController *global, Options options, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_global(global)
{
    // Without a controller the screen stays empty, with no layout, lists or button. m_add stays
    // null, and the other methods test it before doing anything.
    if (!controller)
        return;
    // A busy flag left set by an earlier screen never blocks this screen's forms.
    if (global)
        global->isProcessing.set(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabBar = new MyTabBar(controller, this);
    m_tabBar->setFixedHeight(MyTabBar::barHeight);
    m_tabBar->setVisible(options.showTabBar);
    column->addWidget(m_tabBar);
    m_tabs = new QStackedWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // An empty tab list means one default TabOptions per tab the controller counts, clamped to
    // 1..maxTabs. For example, totalTabs 0 still gives one tab, and a count above maxTabs gives
    // maxTabs.
    if (options.tabs.isEmpty())
        options.tabs = QList<TabOptions>(std::clamp(controller->totalTabs, 1, ModuleController::maxTabs));
    const QIcon filter = common_tabs_display::filterSymbol();
    // Options beyond maxTabs are ignored. Lists are appended in tab order, so m_areas and m_tabs
    // index the same list as the tab number.
    for (int tab = 0; tab < std::min<int>(int(options.tabs.size()), ModuleController::maxTabs); ++tab) {
        const TabOptions &shown = options.tabs.at(tab);
        ListArea::Options area;
        area.showSearch = shown.showSearch;
        area.showFilter = shown.showFilter;
        area.filterIcon = filter;
        auto *list = new ListArea(controller, tab, area, global, m_tabs);
        // A filter request from any list reaches the screen, and openDrawer falls back to the
        // other side when the requested drawer is missing.
        connect(list, &ListArea::drawerRequested, this, [this](DrawerSide side) { openDrawer(side); });
        m_tabs->addWidget(list);
        m_areas << list;
    }
    column->addWidget(m_tabs, 1);
    // The controller's tab index is clamped to the lists present, so an index past them shows the
    // last list.
    const auto showTab = [this] {
        if (m_controller && m_tabs->count() > 0)
            m_tabs->setCurrentIndex(std::clamp(m_controller->selectedTab(), 0, m_tabs->count() - 1));
    };
    controller->selectedTab.subscribe(this, showTab);
    // Shows the controller's current tab right away; the subscription follows later changes.
    showTab();

    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setProperty("materialRole", QStringLiteral("floatingAction"));
    m_add->setToolTip(options.addToolTip);
    m_add->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE145));
    m_add->setIconSize({28, 28});
    m_add->setFixedSize(common_tabs_display::floatingButtonSize, common_tabs_display::floatingButtonSize);
    // A custom action set by setFloatingAction or setSpeedDial takes precedence. Without one, the
    // button prepares a new-record form through the controller.
    connect(m_add, &QToolButton::clicked, this, [this] {
        if (m_floatingAction)
            m_floatingAction();
        else if (m_controller)
            common_utils::prepareInputForm(m_controller, FormMode::New);
    });

    connect(controller, &ModuleController::formRequested, this,
            [this](int tab, FormMode mode) { openForm(tab, mode); });
    // Closing goes through the handle, so only the page this screen opened is closed. A default
    // handle closes nothing.
    connect(controller, &ModuleController::formFinished, this, [this] { m_formPage.close(); });
    connect(controller, &ModuleController::formTurnedToEdit, this, [this] { m_formPage.turnToEdit(); });
    // A save without a readable answer may have changed what the list shows: the list behind the form, or the one
    // the clerk is back on after leaving the form, shows what the server holds.
    if (ApiEnvironment *environment = controller->apiEnvironment()) {
        // Every remembered write with this id reloads its own tab. Ids not in m_formWrites are
        // ignored.
        connect(environment, &ApiEnvironment::writeOutcomeUnknown, this, [this](const QByteArray &action) {
            for (const auto &[write, tab] : std::as_const(m_formWrites)) {
                if (write == action && m_controller)
                    m_controller->reloadAfterUnknownSave(tab);
            }
        });
    }

    // eventFilter closes the drawers when a mouse release reaches this scrim.
    m_scrim = common_widgets::drawerScrim(this, this);
    m_readOnly = options.readOnly;
    // A read-only screen also refuses every form in openForm, so the button is hidden.
    if (m_readOnly)
        hideFloatingButton();
    place();
}

void ModuleScreen::setFloatingAction(char16_t symbol, const QString &toolTip, std::function<void()> action)
{
    // A screen without a controller has no button.
    if (!m_add)
        return;
    m_add->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, symbol));
    m_add->setToolTip(toolTip);
    // From now on a click runs this action. An empty action brings back the default new-record
    // form.
    m_floatingAction = std::move(action);
}

void ModuleScreen::setSpeedDial(QMenu *menu)
{
    if (!m_add || !menu)
        return;
    // The menu is held by a guarded pointer, so a click after it is destroyed does nothing.
    QPointer<QMenu> shown(menu);
    m_floatingAction = [this, shown] {
        if (!shown)
            return;
        const QSize size = shown->sizeHint();
        // The menu opens above the button with its right edge on the button's right edge. For a
        // 200×120 menu on a 56-wide button, the popup's top-left is at (-144, -120) in button
        // coordinates.
        shown->popup(m_add->mapToGlobal(QPoint(m_add->width() - size.width(), -size.height())));
    };
    // The icon the button has at this call is restored whenever the menu hides; while the menu
    // shows, another MaterialIcons symbol replaces it.
    const QIcon closed = m_add->icon();
    connect(menu, &QMenu::aboutToShow, m_add,
            [this] { m_add->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE5CD)); });
    connect(menu, &QMenu::aboutToHide, m_add, [this, closed] { m_add->setIcon(closed); });
}

void ModuleScreen::hideFloatingButton()
{
    if (m_add)
        m_add->hide();
    // Nothing floats over the lists now: their rows may take the whole height.
    for (ListArea *area : m_areas)
        area->keepFloatingButtonRoom(false);
}

void ModuleScreen::useRecordRows(int tab, std::function<RecordRowValues(int index)> rowValues,
                                 std::function<void(const QString &id)> onTap)
{
    // A screen without a controller, or a tab index out of range, keeps its current row builder.
    if (!m_controller || !ModuleController::isTabIndex(tab))
        return;
    setRowBuilder(
        tab,
        rowsFrom(m_controller.data(), [global = m_global, rowValues = std::move(rowValues), onTap = std::move(onTap)](
                                          ModuleController *source, int index, QWidget *recycled) {
            // A recycled RecordRow is reused with the connections it already has; only a newly
            // made row is connected, so each row is connected once.
            auto *row = qobject_cast<RecordRow *>(recycled);
            if (!row) {
                row = new RecordRow;
                QObject::connect(row, &RecordRow::callRequested, row,
                                 [global](const QString &number) { callOrCopy(global, number); });
                // The edit uses the id the row shows at tap time, read from the row itself, and
                // does nothing once the controller is gone.
                QObject::connect(row, &RecordRow::editRequested, row,
                                 [controller = QPointer<ModuleController>(source), row] {
                                     if (controller)
                                         common_utils::prepareInputForm(controller, FormMode::Edit, row->values().id);
                                 });
                if (onTap) {
                    // A recycled row serves other records later: the record is read when the tap comes.
                    QObject::connect(row, &RecordRow::tapped, row, [row, onTap] { onTap(row->values().id); });
                }
            }
            // Every row, new or reused, gets the values of the index being built.
            row->setValues(rowValues(index));
            return static_cast<QWidget *>(row);
        }));
}

void ModuleScreen::setRowBuilder(int tab, std::function<QWidget *(int index, QWidget *recycled)> builder)
{
    // A tab without a list is skipped.
    if (ListArea *list = area(tab))
        list->setRowBuilder(std::move(builder));
}

QVBoxLayout *ModuleScreen::filterColumn(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *heading = new toolkit::TextLabel(QStringLiteral("Filters"), panel);
    heading->setObjectName(QStringLiteral("heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    heading->setFont(bold);
    column->addWidget(heading);
    auto *divider = new QFrame(panel);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    // The layout is returned so callers can add their fields below the bold "Filters" heading and
    // the divider.
    return column;
}

QWidget *ModuleScreen::filterPanel(const QList<QWidget *> &fields)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("filterDrawer"));
    QVBoxLayout *column = filterColumn(panel);
    for (QWidget *field : fields)
        column->addWidget(field);
    // The stretch keeps the fields at the top of a tall drawer.
    column->addStretch(1);
    return panel;
}

void ModuleScreen::setDrawer(QWidget *content, DrawerSide side)
{
    // The slot is taken by reference: the old drawer of that side is deleted and replaced, and
    // passing null only removes it.
    QWidget *&drawer = m_drawers[sideIndex(side)];
    delete drawer;
    drawer = content;
    if (!drawer)
        return;
    // Reparenting makes the screen own and delete the drawer. It starts hidden until openDrawer
    // shows it.
    drawer->setParent(this);
    drawer->setAutoFillBackground(true);
    drawer->setProperty("drawerSide", side == DrawerSide::Start ? QStringLiteral("start") : QStringLiteral("end"));
    drawer->hide();
    // Sizes the new drawer to the current screen at once.
    place();
}

bool ModuleScreen::isDrawerOpen() const
{
    // isVisibleTo(this) looks at the drawer's own shown state relative to the screen, so a shown
    // drawer counts as open even while the screen itself is hidden.
    return std::any_of(m_drawers.begin(), m_drawers.end(),
                       [this](QWidget *drawer) { return drawer && drawer->isVisibleTo(this); });
}

void ModuleScreen::openDrawer(DrawerSide side)
{
    QWidget *drawer = m_drawers[sideIndex(side)];
    // A screen with one drawer opens it from every button.
    if (!drawer)
        drawer = m_drawers[sideIndex(side == DrawerSide::Start ? DrawerSide::End : DrawerSide::Start)];
    if (!drawer)
        return;
    // Any open drawer is hidden first so only one shows. place() then fits the drawers and scrim
    // to the current size before they are raised.
    closeDrawer();
    place();
    m_scrim->show();
    // The scrim is raised before the drawer so the drawer lies above it.
    m_scrim->raise();
    drawer->show();
    drawer->raise();
}

void ModuleScreen::openDrawer()
{
    // Without an explicit side, the first tab opens the start drawer and any other tab the end
    // drawer. A missing controller counts as the first tab.
    const bool firstTab = !m_controller || m_controller->selectedTab() == 0;
    openDrawer(firstTab ? DrawerSide::Start : DrawerSide::End);
}

void ModuleScreen::closeDrawer()
{
    for (QWidget *drawer : m_drawers) {
        if (drawer)
            drawer->hide();
    }
    // m_scrim is null on a screen built without a controller.
    if (m_scrim)
        m_scrim->hide();
}

bool ModuleScreen::dismissOverlay()
{
    // The return value tells the caller whether an open drawer took the request.
    if (!isDrawerOpen())
        return false;
    closeDrawer();
    return true;
}

void ModuleScreen::openForm(int tab, FormMode mode)
{
    // Nothing opens on a read-only screen, before a form factory is set, without a controller, or
    // for a tab index out of range.
    if (m_readOnly || !m_formFactory || !m_controller || !ModuleController::isTabIndex(tab))
        return;
    FormContent content = m_formFactory(tab, mode);
    if (!content.form)
        return;
    // The form is watched by a guarded pointer because the page takes it and may destroy it while
    // the cells and save lambdas still hold it.
    QPointer<RecordForm> form = content.form;
    // The page's Save asks the form to request a save, and the form's saveRequested runs the
    // factory's save callback.
    connect(form, &RecordForm::saveRequested, this, [save = std::move(content.save)] {
        if (save)
            save();
    });

    form_page::FormPage page;
    const nlohmann::ordered_json &listBody = *m_controller->tab(tab).fetchBody;
    // An empty title falls back to the tab fetch body's "useMessage" string, and to an empty title
    // when that key is missing.
    page.title =
        content.title.isEmpty() ? QString::fromStdString(listBody.value("useMessage", std::string())) : content.title;
    page.mode = mode;
    page.cells = [form] { return form ? QList<QWidget *>{form.data()} : QList<QWidget *>{}; };
    page.onSave = [form] {
        if (form)
            form->requestSave();
    };
    // In edit mode with delete offered, the factory's delete action is used when given; otherwise
    // the tab's common delete is used. It calls done whatever the result, and at once when the
    // controller or global controller is gone. New mode, or no offer, leaves onDelete empty.
    if (mode == FormMode::Edit && content.offersDelete && content.deleteAction) {
        page.onDelete = std::move(content.deleteAction);
    } else if (mode == FormMode::Edit && content.offersDelete) {
        QPointer<ModuleController> controller = m_controller;
        QPointer<GlobalController> global = m_global;
        page.onDelete = [controller, global, tab](std::function<void()> done) {
            if (!controller || !global) {
                done();
                return;
            }
            api_utils::commonDeleteFormData(global, controller, tab, [done](bool) { done(); });
        };
    }
    // Assigning replaces the handle, so later formFinished and formTurnedToEdit signals act on
    // this page only.
    m_formPage = form_page::open(m_controller->appContext(), std::move(page));
    // Only a page that opened has a write id. Its id and tab are stored, and the oldest pair is
    // dropped once more than 8 are kept: a ninth form removes the first.
    if (!m_formPage.writeAction().isEmpty()) {
        // A few are enough: only a form whose save is still on its way, or was just given up, can be heard of.
        constexpr qsizetype kept = 8;
        m_formWrites.append({m_formPage.writeAction(), tab});
        if (m_formWrites.size() > kept)
            m_formWrites.removeFirst();
    }
    // A form the page did not take (no page opened) belongs to nobody.
    if (form && !form->parent())
        delete form.data();
}

void ModuleScreen::place()
{
    if (m_add) {
        // The button sits floatingButtonMargin from the bottom-right corner and is raised above
        // the lists.
        m_add->move(width() - m_add->width() - common_tabs_display::floatingButtonMargin,
                    height() - m_add->height() - common_tabs_display::floatingButtonMargin);
        m_add->raise();
    }
    if (m_scrim)
        m_scrim->setGeometry(rect());
    // Drawers are drawerWidth wide but never wider than the screen. The start drawer is flush left
    // and the end drawer flush right, both at full height.
    const int panelWidth = std::min(drawerWidth, width());
    if (QWidget *start = m_drawers[sideIndex(DrawerSide::Start)])
        start->setGeometry(0, 0, panelWidth, height());
    if (QWidget *end = m_drawers[sideIndex(DrawerSide::End)])
        end->setGeometry(width() - panelWidth, 0, panelWidth, height());
    // Raising the scrim and then each visible drawer keeps an open drawer above the button that
    // was just raised.
    for (QWidget *drawer : m_drawers) {
        if (drawer && drawer->isVisibleTo(this)) {
            m_scrim->raise();
            drawer->raise();
        }
    }
}

void ModuleScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize refits the button, scrim and drawers.
    place();
}

bool ModuleScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on the scrim closes every drawer and is consumed; all other events go on to
    // the normal handling.
    if (watched == m_scrim && event->type() == QEvent::MouseButtonRelease) {
        closeDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

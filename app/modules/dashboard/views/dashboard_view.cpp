/*
 * Shows the dashboard as a stack of three states: a spinner, a view for a failed staff load, and
 * the frame. The frame holds the app bar, a side menu beside the body stack, and a bottom tab bar,
 * with two drawers and a scrim floating over it. Body pages are built on first use from a static
 * table of factories keyed by menu key, and they are kept in `m_pages` for reuse. Subscriptions to
 * the controller's and the global controller's values rerun `showState`, `showBody` and
 * `applyWidth` when loading state, chosen page or side-bar preference change. The controller's
 * `scaffoldKey` points at the view in front: it is set on construction and on each show, and
 * cleared on destruction only if it still points here.
 */
#include "modules/dashboard/views/dashboard_view.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/dashboard/widgets/dashboard_bars.h"
#include "modules/dashboard/widgets/right_side_bar_main.h"
#include "modules/dashboard/widgets/side_bar_options_list.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/text_label.h"

namespace dashboard_pages {

namespace {
// A function-local static exists on first use whatever the static init order. It is shared by
// every view, so factories set once also serve dashboards built later.
QHash<QString, toolkit::PageFactory> &factories()
{
    static QHash<QString, toolkit::PageFactory> table;
    return table;
}
} // namespace

void setBodyFactory(const QString &menuKey, toolkit::PageFactory factory)
{
    // `insert` replaces any earlier factory under the same key.
    factories().insert(menuKey, std::move(factory));
}

toolkit::PageFactory bodyFactory(const QString &menuKey)
{
    // An unknown key gives an empty factory, which `showBody` answers with the neutral body.
    return factories().value(menuKey);
}

} // namespace dashboard_pages

namespace {

// Windows narrower than this clamp the drawers to their own width in `placeDrawers`.
constexpr int kDrawerWidth = 280;

} // namespace

DashboardView::DashboardView(DashboardController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("dashboardView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window width picks the layout, so the frame's content must never push the window wider.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    m_spinner = new QWidget(m_states);
    m_spinner->setObjectName(QStringLiteral("dashboardSpinner"));
    auto *spinnerColumn = new QVBoxLayout(m_spinner);
    auto *busy = new QProgressBar(m_spinner);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(120);
    spinnerColumn->addWidget(busy, 0, Qt::AlignCenter);
    // Stack order matters: the spinner, then the failed view, then the frame's wrapper last.
    // `showState` picks the frame by `count() - 1`, because the wrapper, not `m_frame`, is the
    // stack's page.
    m_states->addWidget(m_spinner);

    // Without the staff member there is no menu and no right to answer: say so and offer a way on.
    m_failed = new QWidget(m_states);
    m_failed->setObjectName(QStringLiteral("staffFailedView"));
    auto *failedColumn = new QVBoxLayout(m_failed);
    failedColumn->addStretch(1);
    auto *failedText = new toolkit::TextLabel(QStringLiteral("Your account could not be loaded."), m_failed);
    failedText->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(failedText);
    auto *failedButtons = new QHBoxLayout;
    auto *retry = new QPushButton(QStringLiteral("Retry"), m_failed);
    retry->setObjectName(QStringLiteral("staffRetryButton"));
    auto *logout = new QPushButton(QStringLiteral("Logout"), m_failed);
    logout->setObjectName(QStringLiteral("staffLogoutButton"));
    failedButtons->addStretch(1);
    failedButtons->addWidget(retry);
    failedButtons->addWidget(logout);
    failedButtons->addStretch(1);
    failedColumn->addLayout(failedButtons);
    failedColumn->addStretch(1);
    m_states->addWidget(m_failed);
    // Retry only refetches the init data; the subscriptions to the loading flags and the load
    // state then move the stack on.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->global()->fetchInitData();
    });
    connect(logout, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->serverLogoutAction();
    });

    m_frame = new QWidget(m_states);
    m_frame->setObjectName(QStringLiteral("dashboardFrame"));
    auto *frameColumn = new QVBoxLayout(m_frame);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    frameColumn->setSpacing(0);
    // The app bar and the bottom bar share this handler, so a tab chosen in either one goes
    // through the controller.
    auto onTab = [this](int index) {
        if (m_controller)
            m_controller->topBottomSelected(index);
    };
    m_appBar = new CustomAppBar(controller, onTab, m_frame);
    frameColumn->addWidget(m_appBar);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_sideBeside = new SideBarOptionsList(controller, m_frame);
    m_sideBeside->setObjectName(QStringLiteral("desktopSideBar"));
    // Stretches of 1 and 5 give the side menu a sixth of the row while it is shown.
    middle->addWidget(m_sideBeside, 1);
    m_body = new QStackedWidget(m_frame);
    m_body->setObjectName(QStringLiteral("dashboardBody"));
    // The neutral page is the fallback for any page that is not allowed or cannot be built.
    m_neutralBody = new QWidget(m_body);
    m_neutralBody->setObjectName(QStringLiteral("neutralBody"));
    m_body->addWidget(m_neutralBody);
    middle->addWidget(m_body, 5);
    frameColumn->addLayout(middle, 1);
    m_bottomSlot = new QWidget(m_frame);
    auto *bottomColumn = new QVBoxLayout(m_bottomSlot);
    bottomColumn->setContentsMargins(0, 0, 0, 5);
    // The bar sits in a slot with a 5 px bottom margin; `applyWidth` shows or hides the whole
    // slot.
    m_bottomBar = new CustomTabBar(controller, onTab, false, m_bottomSlot);
    m_bottomBar->setFixedHeight(50);
    bottomColumn->addWidget(m_bottomBar);
    frameColumn->addWidget(m_bottomSlot);
    // The top bar casts its shadow onto the body: it is drawn above its siblings.
    m_appBar->raise();
    m_states->addWidget(
        new WrapPageWithUnfocusSafeArea(true, m_frame, m_states)); // the wrapper takes the frame into its layout

    // The drawers float over the frame; a click on the scrim closes them.
    m_scrim = common_widgets::drawerScrim(this, this);
    // This second list serves as the drawer; `m_sideBeside` is the one laid out beside the body on
    // desktop widths.
    m_sideDrawer = new SideBarOptionsList(controller, this);
    m_sideDrawer->setObjectName(QStringLiteral("drawerSideBar"));
    m_sideDrawer->hide();
    m_endDrawer = new RightSideBarMain(controller, this);
    m_endDrawer->setAutoFillBackground(true);
    m_endDrawer->hide();

    controller->scaffoldKey = this;
    controller->isMenuLoading.subscribe(this, [this] { showState(); });
    GlobalController *global = controller->global();
    global->isUserLoading.subscribe(this, [this] { showState(); });
    global->isFetchingUser.subscribe(this, [this] { showState(); });
    global->staffLoadState.subscribe(this, [this] { showState(); });
    controller->bodyPage.subscribe(this, [this] { showBody(); });
    controller->showDesktopSideBar.subscribe(this, [this] { applyWidth(); });
    connect(controller, &DashboardController::menuChanged, this, [this] { showBody(); });
    // Runs all three once now, so the view matches the current values before any of them changes.
    showState();
    showBody();
    applyWidth();
}

DashboardView::~DashboardView()
{
    // The key is cleared only when it still points here, so a newer view that claimed it in its
    // `showEvent` keeps it.
    if (m_controller && m_controller->scaffoldKey == this)
        m_controller->scaffoldKey = nullptr;
}

DashboardView::Shown DashboardView::shown() const
{
    if (m_states->currentWidget() == m_failed)
        return Shown::StaffFailed;
    if (m_states->currentWidget() == m_spinner)
        return Shown::Spinner;
    return Shown::Frame;
}

void DashboardView::showState()
{
    GlobalController *global = m_controller->global();
    // A failed staff load wins over every loading flag: the failed view shows even while something
    // is still loading.
    if (global->staffLoadState() == GlobalController::LoadState::Failed)
        m_states->setCurrentWidget(m_failed);
    else if (m_controller->isMenuLoading() || global->isUserLoading() || global->isFetchingUser())
        m_states->setCurrentWidget(m_spinner);
    else
        m_states->setCurrentIndex(m_states->count() - 1);
    // Leaving the frame hides the scrim and both drawers, so none floats over the spinner or the
    // failed view.
    if (shown() != Shown::Frame) {
        m_scrim->hide();
        m_sideDrawer->hide();
        m_endDrawer->hide();
    }
}

QWidget *DashboardView::bodyWidget() const
{
    return m_body->currentWidget();
}

void DashboardView::showBody()
{
    const QString key = m_controller->bodyPage();
    // A page the staff member may not open (the home figures included) is never built: the body stays neutral.
    if (!m_controller->mayShowPage(key)) {
        m_body->setCurrentWidget(m_neutralBody);
        return;
    }
    QWidget *page = m_pages.value(key);
    // While the dashboard is behind another route, no page is built; `showEvent` calls `showBody`
    // again once the dashboard is in front.
    if (!page && isBehindAnotherPage())
        return; // built when this page is shown again
    if (!page) {
        // A key with no screen behind it (a frame started without the screens' bindings) shows the neutral body.
        const toolkit::PageFactory factory = dashboard_pages::bodyFactory(key);
        page = factory ? factory() : nullptr;
        if (!page) {
            m_body->setCurrentWidget(m_neutralBody);
            return;
        }
        // A name set by the factory is kept; otherwise, e.g. key "home", the page is named
        // "body_home".
        page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("body_") + key : page->objectName());
        m_body->addWidget(page);
        m_pages.insert(key, page);
    }
    // A screen chosen from the keyboard (a tab or a menu entry in focus) takes the keyboard with it: Tab goes on
    // from the screen's first stop, not through the rest of the menu.
    QWidget *focused = QApplication::focusWidget();
    // A focus inside this view but outside the body means the choice came from the bars or the
    // menu.
    const bool chosenByKeyboard = focused && isAncestorOf(focused) && !m_body->isAncestorOf(focused);
    m_body->setCurrentWidget(page);
    if (chosenByKeyboard) {
        QPointer<QWidget> shown(page);
        // Deferred to the next event-loop turn so the switched page can become visible; the
        // pointer and visibility are checked again at that time.
        QTimer::singleShot(0, this, [shown] {
            if (shown && shown->isVisible())
                toolkit::focusFirstStop(shown, Qt::TabFocusReason);
        });
    }
}

bool DashboardView::isBehindAnotherPage() const
{
    AppContext *context = m_controller ? m_controller->seams().context : nullptr;
    toolkit::Navigator *navigator = context ? context->navigator.data() : nullptr;
    if (!navigator)
        return false;
    // Route 0 counts as not on the navigator, and the view is then treated as in front.
    const toolkit::Navigator::RouteId route = navigator->routeOf(this);
    return route != 0 && route != navigator->currentRoute();
}

int DashboardView::frameWidth() const
{
    return AppResponsiveWidget::windowWidth(this);
}

void DashboardView::applyWidth()
{
    const int width = frameWidth();
    m_appBar->applyWidth(width);
    // The bottom tab bar shows only on mobile widths.
    m_bottomSlot->setVisible(AppResponsiveWidget::isMobile(width));
    const bool beside = AppResponsiveWidget::isDesktop(width) && m_controller->showDesktopSideBar();
    m_sideBeside->setVisible(beside);
    // On desktop with the side menu beside the body, an open side drawer would repeat that menu,
    // so it closes.
    if (AppResponsiveWidget::isDesktop(width) && m_sideDrawer->isVisible() && beside)
        closeDrawer();
    placeDrawers();
}

void DashboardView::placeDrawers()
{
    m_scrim->setGeometry(rect());
    // E.g. a 200-wide view gives 200-wide drawers that cover it; a 1000-wide one gives 280, with
    // the end drawer at x 720.
    const int drawerWidth = std::min(kDrawerWidth, width());
    m_sideDrawer->setGeometry(0, 0, drawerWidth, height());
    m_endDrawer->setGeometry(width() - drawerWidth, 0, drawerWidth, height());
}

bool DashboardView::isDrawerOpen() const
{
    // `isVisibleTo(this)` ignores whether the view itself is shown, so a drawer counts as open
    // even while the dashboard is hidden.
    return m_sideDrawer->isVisibleTo(this);
}

void DashboardView::openDrawer()
{
    if (shown() != Shown::Frame)
        return;
    // Only one drawer is open at a time; raising the scrim and then the drawer stacks them above
    // the frame in that order.
    m_endDrawer->hide();
    placeDrawers();
    m_scrim->show();
    m_scrim->raise();
    m_sideDrawer->show();
    m_sideDrawer->raise();
}

void DashboardView::closeDrawer()
{
    m_sideDrawer->hide();
    // The scrim stays while the other drawer is still open.
    if (!m_endDrawer->isVisibleTo(this))
        m_scrim->hide();
}

bool DashboardView::dismissOverlay()
{
    if (shown() != Shown::Frame)
        return false;
    if (isEndDrawerOpen()) {
        closeEndDrawer();
        return true;
    }
    if (isDrawerOpen()) {
        closeDrawer();
        return true;
    }
    // The order is: the end drawer, then the side drawer, then the body's own overlays if the body
    // offers them; outside the frame nothing is dismissed.
    auto *body = dynamic_cast<toolkit::DismissibleOverlays *>(bodyWidget());
    return body && body->dismissOverlay();
}

bool DashboardView::isEndDrawerOpen() const
{
    return m_endDrawer->isVisibleTo(this);
}

void DashboardView::openEndDrawer()
{
    if (shown() != Shown::Frame)
        return;
    m_sideDrawer->hide();
    placeDrawers();
    m_scrim->show();
    m_scrim->raise();
    m_endDrawer->show();
    m_endDrawer->raise();
}

void DashboardView::closeEndDrawer()
{
    m_endDrawer->hide();
    if (!m_sideDrawer->isVisibleTo(this))
        m_scrim->hide();
}

bool DashboardView::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the scrim closes both drawers and the event is consumed.
    if (watched == m_scrim && event->type() == QEvent::MouseButtonRelease) {
        closeDrawer();
        closeEndDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After a resize, the bars, the side menu and the drawers follow the new width.
    applyWidth();
}

void DashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In front again after a page above it went: the frame is this one, and the body shows what was chosen meanwhile.
    if (m_controller) {
        // Another view may have taken the key while this one was hidden; `showBody` then builds
        // any page that was deferred while behind.
        m_controller->scaffoldKey = this;
        showBody();
    }
    applyWidth();
}

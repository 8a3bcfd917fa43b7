/*
 * Builds the home page as a stack holding one page at a time, chosen from the controller's load
 * state and the global controller's records and staff state. Every change to those observed
 * values, and each theme change, calls redraw(). redraw() picks a Screen, rebuilds the page when
 * needed and swaps it into the stack, deleting the old page later. A floating WhatsApp button sits
 * above the stack, pinned to the bottom-right corner on each resize and raised over every new
 * page. makeHomePage wires a controller, the view and the global controller together and starts
 * the first load.
 */
#include "modules/homePage/views/home_page_view.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/homePage/widgets/home_widgets.h"
#include "theme/material_theme.h"
#include "toolkit/url_launcher.h"
#include "toolkit/widgets/column_grid_layout.h"
#include "toolkit/widgets/icon_font.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

HomePageView::HomePageView(HomePageController *controller, GlobalController *global, toolkit::UrlLauncher *launcher,
                           QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_global(global)
    , m_launcher(launcher)
    , m_stack(new QStackedLayout(this))
    , m_whatsApp(new QToolButton(this))
{
    setObjectName(QStringLiteral("homePageView"));
    m_whatsApp->setObjectName(QStringLiteral("whatsAppButton"));
    m_whatsApp->setToolTip(QStringLiteral("Connect with us on WhatsApp"));
    // The same family and code point as the "Whatsapp Balance" figure card.
    m_whatsApp->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 62002));
    m_whatsApp->setIconSize(QSize(34, 34));
    m_whatsApp->setFixedSize(56, 56);
    m_whatsApp->setProperty("materialRole", QStringLiteral("floatingAction"));
    connect(m_whatsApp, &QToolButton::clicked, this, [this] { openSupportChat(); });

    // Each of these calls redraw at once on a change; redraw itself decides whether the page must
    // be rebuilt.
    auto redrawLater = [this] { redraw(); };
    m_controller->isLoading.subscribe(this, redrawLater);
    m_controller->figuresState.subscribe(this, redrawLater);
    // The staff record decides the refused screen, and a records failure decides the failure page,
    // so both are watched alongside the figures.
    m_global->isRecordsLoading.subscribe(this, redrawLater);
    m_global->recordsLoadState.subscribe(this, redrawLater);
    m_global->whatsAppBalance.subscribe(this, redrawLater);
    m_global->staffLoadState.subscribe(this, redrawLater);
    // The cards and the chart take their colours when they are built.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] {
        // Forces a rebuild even though the screen stays the same, since the old page keeps the old
        // colours.
        m_firstDraw = true;
        redraw();
    });
    // When both controller and global are present, this first call builds the first page because
    // m_firstDraw is still true.
    redraw();
}

QWidget *HomePageView::currentPage() const
{
    return m_page;
}

void HomePageView::redraw()
{
    // Both pointers are QPointers, null once their objects are gone; nothing is drawn then, and
    // the last page stays.
    if (!m_controller || !m_global)
        return;
    using State = HomePageController::FiguresState;
    const State state = m_controller->figuresState.value();
    Screen screen = Screen::Skeleton;
    // The order of checks settles ties: refusal beats loading, loading beats failure, failure
    // beats figures. A staff record that refuses "home" shows Refused even before the controller
    // reports it. A Loaded state without dashboardData stays on Skeleton.
    if (state == State::Refused || (m_global->staffInfo && !home_page::isHomeAllowed(*m_global)))
        screen = Screen::Refused;
    else if (m_controller->isLoading.value() || m_global->isRecordsLoading.value())
        screen = Screen::Skeleton;
    else if (state == State::Failed || recordsFailed())
        screen = Screen::Failed;
    else if (state == State::Loaded && m_controller->dashboardData)
        screen = Screen::Figures;

    // Only the figures change while the screen stays the same (a new balance, reloaded figures); the failure page
    // names what failed.
    if (!m_firstDraw && screen == m_screen && screen != Screen::Figures && screen != Screen::Failed)
        return;
    // From here the page is rebuilt. Figures and Failed are always rebuilt, since their content
    // can change without a screen change; Skeleton and Refused only on a change or a forced draw.
    m_firstDraw = false;
    m_screen = screen;

    QWidget *page = nullptr;
    switch (screen) {
    case Screen::Skeleton:
        page = common_widgets::buildSkeletonLoader();
        page->setObjectName(QStringLiteral("homeSkeleton"));
        break;
    case Screen::Figures:
        page = buildFigures();
        break;
    case Screen::Failed:
        page = buildFailed();
        break;
    case Screen::Refused:
        page = buildRefused();
        break;
    }
    if (m_page) {
        // The old page is removed from the stack at once so the new page alone is current.
        // deleteLater lets a handler still running inside it, such as the Retry click that caused
        // this redraw, finish first.
        m_stack->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = page;
    m_stack->addWidget(m_page);
    m_stack->setCurrentWidget(m_page);
    // The newly added page lies above the button in stacking order, so the button is raised again.
    m_whatsApp->raise();
}

QWidget *HomePageView::buildFigures()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("homeFigures"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *padding = new QVBoxLayout(content);
    padding->setContentsMargins(16, 16, 16, 16);
    auto *gridHolder = new QWidget(content);
    auto *grid = new toolkit::ColumnGridLayout(gridHolder);
    grid->setContentsMargins(0, 0, 0, 0);

    // This is reached only for Screen::Figures, which redraw picks only when dashboardData holds a
    // value.
    const DashboardData &data = *m_controller->dashboardData;
    for (const AnalyticInfo &info : home_page::analyticInfos(data, m_global->whatsAppBalance.value()))
        grid->addWidget(new ThreePart(new AnalyticInfoCard(info)));
    grid->addWidget(new toolkit::GridCell({12, 12, 12}, new Users(data.visitGraph), 5));

    padding->addWidget(gridHolder);
    padding->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

bool HomePageView::recordsFailed() const
{
    // A missing global controller counts as no records failure.
    return m_global && m_global->recordsLoadState.value() == GlobalController::LoadState::Failed;
}

QWidget *HomePageView::buildFailed()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("homeFailed"));
    auto *column = new QVBoxLayout(page);
    // A records failure takes precedence in the message: when both the records and the figures
    // failed, the line names the records.
    const bool records = recordsFailed();
    // The heading every list gives a first load that failed; the line below says what failed.
    column->addWidget(new EmptyFailureNoInternetView(QStringLiteral("Loading failed"),
                                                     records ? QStringLiteral("The shop's records could not be loaded.")
                                                             : QStringLiteral("The figures could not be loaded."),
                                                     QString::fromLatin1(common_widgets::kFailureAnimation)),
                      1);
    auto *retry = new QPushButton(QStringLiteral("Retry"), page);
    retry->setObjectName(QStringLiteral("retryButton"));
    // Loads again what failed: the shop's records, the figures, or both.
    connect(retry, &QPushButton::clicked, this, [this] {
        // Both checks run at click time, not when the page was built, so only what is still failed
        // is reloaded. When both failed, both loads start.
        if (recordsFailed())
            m_global->retryRecords();
        if (m_controller && m_controller->figuresState.value() == HomePageController::FiguresState::Failed)
            m_controller->fetchDataTab1();
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    return page;
}

QWidget *HomePageView::buildRefused()
{
    // Nothing of the shop's figures: a plain page that the rest of the dashboard frames.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("homeRefused"));
    return page;
}

void HomePageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeWhatsAppButton();
}

void HomePageView::placeWhatsAppButton()
{
    constexpr int margin = 16;
    // The button is placed by hand over the stack, not in a layout. In a view 400 wide, its left
    // edge lands at 400 - 56 - 16 = 328.
    m_whatsApp->move(width() - m_whatsApp->width() - margin, height() - m_whatsApp->height() - margin);
    m_whatsApp->raise();
}

void HomePageView::openSupportChat()
{
    // A link that cannot be opened is not reported: the user sees that no chat opened.
    if (m_launcher)
        common_utils::launchInBrowser(m_launcher, project_constants::supportWhatsAppLink());
}

HomePageView *makeHomePage(GlobalController *global, QWidget *parent)
{
    if (!global)
        return nullptr;
    // The figures are asked of the global controller's REST environment.
    auto *controller = new HomePageController(AppDeps{nullptr, nullptr, global});
    auto *view = new HomePageView(controller, global, global->services().urlLauncher, parent);
    // Made a child of the view so it is deleted with the page. start() comes after the view has
    // subscribed, so the view already listens when loading begins.
    controller->setParent(view);
    controller->start();
    return view;
}

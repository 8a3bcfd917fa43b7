#include "modules/dashboard/dashboard_binding.h"

#include <QPointer>

#include "app_root.h"
#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/placeholder_controllers.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/form_page.h"
#include "modules/businessProfile/business_profile_forms.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/homePage/views/home_page_view.h"
#include "routes/app_pages.h"
#include "routes/screen_table.h"
#include "toolkit/confirmation.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

namespace {

using ProfileDisplay = std::function<std::optional<BusinessFormPage>(std::function<void()> closeFormPage)>;

// Opens a business-profile form on the shared form page, over the dashboard and its open settings drawer. A
// successful save closes that page only, never the one below it.
void openProfileForm(DashboardController *dashboard, const ProfileDisplay &display)
{
    auto formPage = std::make_shared<form_page::Handle>();
    std::optional<BusinessFormPage> page = display([formPage] { formPage->close(); });
    if (!page)
        return;
    // The form page opens over the dashboard; the settings drawer stays open beneath it, as it was left.
    QPointer<BusinessProfileForm> form = page->formFields;
    form_page::FormPage opening;
    opening.title = page->formTitle;
    opening.mode = formModeFromName(page->formMode);
    opening.cells = [form] { return form ? QList<QWidget *>{form.data()} : QList<QWidget *>{}; };
    opening.onSave = page->saveButtonTrigger;
    if (page->showDelete) {
        opening.onDelete = [remove = page->deleteButtonTrigger](std::function<void()> done) {
            if (remove)
                remove();
            done();
        };
    }
    *formPage = form_page::open(dashboard->seams().context, std::move(opening));
    // A form the page did not take (it closed at once) belongs to nobody.
    if (form && !form->parent())
        delete form.data();
}

} // namespace

namespace dashboard_binding {

void registerDashboardController(toolkit::ControllerRegistry &registry, const AppDeps &deps)
{
    auto *global = registry.existing<GlobalController>();
    AppContext *context = deps.context;
    if (!global || !context || !context->services.clock) {
        // Without the global controller there is no staff member to build a menu for: keep the stand-in.
        registry.put(new placeholder::DashboardController);
        return;
    }
    QPointer<toolkit::ControllerRegistry> registryGuard(&registry);

    // The body under Home is the page of the home screen's route, built where the screen table builds it. The page
    // owns its controller, so choosing Home again reloads the figures of the page the body shows.
    auto homePage = std::make_shared<QPointer<HomePageView>>();
    const ScreenEntry *homeScreen = screen_table::forMenuKey(QStringLiteral("home"));
    dashboard_pages::setBodyFactory(QStringLiteral("home"),
                                    [homePage, build = homeScreen ? homeScreen->page : toolkit::PageFactory()] {
                                        QWidget *page = build ? build() : nullptr;
                                        *homePage = qobject_cast<HomePageView *>(page);
                                        return page ? page : new QWidget;
                                    });

    // The menu screens over their controllers, each created on first use while the dashboard is in front.
    for (const ScreenEntry &screen : screen_table::screens()) {
        if (!screen.menu.isSet() || !screen.menuBody)
            continue;
        dashboard_pages::setBodyFactory(screen.menu.key, [registryGuard, &screen]() -> QWidget * {
            toolkit::Controller *controller = registryGuard ? screen.findController(*registryGuard) : nullptr;
            return screen.menuBody(controller);
        });
    }

    DashboardSeams seams;
    if (deps.menu)
        seams.menuTemplate = *deps.menu;
    seams.clock = context->services.clock;
    seams.api = deps.api;
    seams.refreshModule = [registryGuard, homePage](const QString &menuKey) {
        if (menuKey == QLatin1String("home")) {
            if (HomePageView *page = *homePage; page && page->controller())
                page->controller()->fetchDataTab1();
            return;
        }
        if (!registryGuard)
            return;
        const ScreenEntry *screen = screen_table::forMenuKey(menuKey);
        auto *module = screen ? qobject_cast<ModuleController *>(screen->findController(*registryGuard)) : nullptr;
        // A controller made just now for the screen being shown (after "Reload Application" the screens keep their
        // visited marks) is about to fetch its first page by itself: a refresh now would fetch that page twice.
        if (!module || !module->isReady())
            return;
        // The searches stay as they were left: the selected tab starts over with the text its box still shows (the
        // list area puts the search in force back in the box whenever the list starts over).
        common_utils::resetThenFetchNewData(module, module->selectedTab(), QStringLiteral("topTabBar"));
    };
    seams.context = context;
    seams.loadShowDesktopSideBar = [context] {
        return common_utils::getStyleFlag(context, QStringLiteral("showDesktopSideBar"), true);
    };
    seams.storeShowDesktopSideBar = [context](bool shown) {
        common_utils::setStyleStorage(context, QStringLiteral("showDesktopSideBar"), shown);
    };
    seams.showNoticeDialog = [context](const QString &message, std::function<void()> okay) {
        dashboard_actions::showNoticeDialog(dashboard_actions::dialogParent(context), message, std::move(okay));
    };
    seams.confirm = [context](const QString &acceptText, bool destructive, std::function<void()> onAccept) {
        dashboard_actions::confirm(dashboard_actions::dialogParent(context), acceptText, destructive,
                                   std::move(onAccept));
    };
    seams.ask = [context](const QString &title, const QString &message, const QString &acceptText,
                          const QString &cancelText, std::function<void()> onAccept) {
        toolkit::Question question;
        question.title = title;
        question.message = message;
        question.acceptText = acceptText;
        question.cancelText = cancelText;
        question.acceptName = QStringLiteral("confirmAccept");
        question.cancelName = QStringLiteral("confirmCancel");
        question.destructive = true;
        toolkit::confirmation::confirm(dashboard_actions::dialogParent(context), question, nullptr,
                                       std::move(onAccept));
    };
    auto *dashboard = registry.put(new DashboardController(global, std::move(seams)));

    // The settings drawer's profile forms; the logo slot of the business form lives as long as the dashboard.
    auto *logoSlot = new ModuleController(deps, dashboard);
    QPointer<GlobalController> globalGuard(global);
    dashboard->businessInfoDisplay = [registryGuard, dashboard, logoSlot, globalGuard] {
        if (globalGuard) {
            openProfileForm(dashboard, [globalGuard, logoSlot](std::function<void()> close) {
                return business_profile::businessInfoDisplay(globalGuard, logoSlot, {}, std::move(close));
            });
        }
    };
    dashboard->softwarePresetDisplay = [registryGuard, dashboard, globalGuard] {
        if (globalGuard) {
            openProfileForm(dashboard, [globalGuard](std::function<void()> close) {
                return business_profile::softwarePresetDisplay(globalGuard, std::move(close));
            });
        }
    };
}

void logOutHelper(toolkit::ControllerRegistry &registry)
{
    if (auto *dashboard = registry.existing<DashboardController>())
        dashboard->endSession();
}

std::function<void()> prepareMenuHook(toolkit::ControllerRegistry &registry)
{
    return [registryGuard = QPointer<toolkit::ControllerRegistry>(&registry)] {
        if (!registryGuard)
            return;
        if (auto *dashboard = registryGuard->existing<DashboardController>())
            dashboard->prepareMenu();
    };
}

void install(AppRootOptions &options)
{
    options.binding.registerDashboardController = registerDashboardController;
    options.dashboardLogOutHelper = logOutHelper;
}

} // namespace dashboard_binding

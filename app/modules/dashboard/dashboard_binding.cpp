#include "modules/dashboard/dashboard_binding.h"

#include <QPointer>

#include "app_root.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/main_binding.h"
#include "dynamicFiles/placeholder_controllers.h"
#include "lockedFiles/app_context.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_utils_storage.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "toolkit/navigation/controller_registry.h"

namespace dashboard_binding {

void registerDashboardController(toolkit::ControllerRegistry &registry)
{
    auto *global = registry.existing<GlobalController>();
    AppContext *context = AppContext::current();
    if (!global || !context || !context->services.clock) {
        // Without the global controller there is no staff member to build a menu for: keep the stand-in.
        registry.put(new placeholder::DashboardController);
        return;
    }
    QPointer<toolkit::ControllerRegistry> registryGuard(&registry);

    DashboardSeams seams;
    seams.clock = context->services.clock;
    seams.refreshModule = [registryGuard](const QString &name) {
        if (!registryGuard)
            return;
        auto *module = qobject_cast<ModuleController *>(MainBinding::find(*registryGuard, name));
        if (!module)
            return;
        if (name == QLatin1String("HomePageController"))
            module->fetchDataTab1(QStringLiteral("topTabBar"));
        else
            common_utils::resetThenFetchNewData(module, module->selectedTab(), QStringLiteral("topTabBar"));
    };
    seams.loadShowDesktopSideBar = [] {
        return common_utils::getStyleFlag(QStringLiteral("showDesktopSideBar"), true);
    };
    seams.storeShowDesktopSideBar = [](bool shown) {
        common_utils::setStyleStorage(QStringLiteral("showDesktopSideBar"), shown);
    };
    seams.showNoticeDialog = [](const QString &message, std::function<void()> okay) {
        dashboard_actions::showNoticeDialog(dashboard_actions::dialogParent(), message, std::move(okay));
    };
    seams.confirm = [](const QString &acceptText, bool destructive, std::function<void()> onAccept) {
        dashboard_actions::confirm(dashboard_actions::dialogParent(), acceptText, destructive, std::move(onAccept));
    };
    registry.put(new DashboardController(global, std::move(seams)));
}

void logOutHelper(toolkit::ControllerRegistry &registry)
{
    if (auto *dashboard = registry.existing<DashboardController>())
        dashboard->logOutHelper();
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

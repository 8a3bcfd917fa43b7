/*
 * Registers the controllers of a run: startPermanentControllers puts the global controller, then
 * the dashboard controller, each from its hook or as a placeholder. registerScreenControllers
 * registers one factory per screen that names a controller. The list of those screen controllers
 * is built once from screen_table::screens() and kept for the whole run. lazyControllerNames() and
 * find() walk that same list in order.
 */
#include "dynamicFiles/main_binding.h"

#include "dynamicFiles/placeholder_controllers.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/screen_table.h"
#include "toolkit/navigation/controller_registry.h"

MainBinding::MainBinding(MainBindingHooks hooks)
    : m_hooks(std::move(hooks))
{}

void MainBinding::dependencies(toolkit::ControllerRegistry &registry, const AppDeps &deps) const
{
    startPermanentControllers(registry, deps);
    registerScreenControllers(registry, deps);
}

void MainBinding::registerScreenControllers(toolkit::ControllerRegistry &registry, const AppDeps &deps)
{
    // Factories are registered in list order.
    for (const LazyController &controller : lazyControllers()) {
        // A controller the composition root registers itself has no factory here.
        if (controller.registerFactory)
            controller.registerFactory(registry, deps);
    }
}

void MainBinding::startPermanentControllers(toolkit::ControllerRegistry &registry, const AppDeps &deps) const
{
    if (m_hooks.registerGlobalController)
        m_hooks.registerGlobalController(registry, deps);
    else
        registry.put(new placeholder::GlobalController);

    if (m_hooks.registerDashboardController)
        m_hooks.registerDashboardController(registry, deps);
    else
        registry.put(new placeholder::DashboardController);
}

const std::vector<MainBinding::LazyController> &MainBinding::lazyControllers()
{
    // Built on the first call only; later calls return the same list. Screens with an empty
    // controllerName have no controller and are left out.
    static const std::vector<LazyController> controllers = [] {
        std::vector<LazyController> list;
        for (const ScreenEntry &screen : screen_table::screens()) {
            if (!screen.controllerName.isEmpty())
                list.push_back({screen.controllerName, screen.registerController, screen.findController});
        }
        return list;
    }();
    return controllers;
}

QStringList MainBinding::lazyControllerNames()
{
    QStringList names;
    for (const LazyController &controller : lazyControllers())
        names << controller.name;
    return names;
}

toolkit::Controller *MainBinding::find(toolkit::ControllerRegistry &registry, const QString &name)
{
    for (const LazyController &controller : lazyControllers()) {
        if (controller.name == name)
            return controller.find(registry);
    }
    return nullptr;
}

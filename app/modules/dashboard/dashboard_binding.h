#pragma once

#include <functional>

struct AppDeps;
struct AppRootOptions;

namespace toolkit {
class ControllerRegistry;
}

// How the dashboard joins the running application.
namespace dashboard_binding {

// Registers the DashboardController, wired to the GlobalController already registered and to `deps`; while there is
// none (or no clock in the context), the stand-in of that name.
void registerDashboardController(toolkit::ControllerRegistry &registry, const AppDeps &deps);

// Sign-out step: the dashboard back to its first tab; its check and notices stop.
void logOutHelper(toolkit::ControllerRegistry &registry);

// GlobalControllerSeams::prepareMenu for the global controller: builds the menu of the registered dashboard.
std::function<void()> prepareMenuHook(toolkit::ControllerRegistry &registry);

// Sets the dashboard's hooks in the composition root's options.
void install(AppRootOptions &options);

} // namespace dashboard_binding

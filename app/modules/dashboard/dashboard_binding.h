#pragma once

#include <functional>

struct AppRootOptions;

namespace toolkit {
class ControllerRegistry;
}

// How the dashboard joins the running application.
namespace dashboard_binding {

// Registers the DashboardController, wired to the GlobalController already registered; while there is none (or no
// clock in the AppContext), the stand-in of that name.
void registerDashboardController(toolkit::ControllerRegistry &registry);

// Sign-out step: the dashboard back to its first tab; its check and notices stop.
void logOutHelper(toolkit::ControllerRegistry &registry);

// GlobalControllerSeams::prepareMenu for the global controller: builds the menu of the registered dashboard.
std::function<void()> prepareMenuHook(toolkit::ControllerRegistry &registry);

// Sets the dashboard's hooks in the composition root's options.
void install(AppRootOptions &options);

} // namespace dashboard_binding

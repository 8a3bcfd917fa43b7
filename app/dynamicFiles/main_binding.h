#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

struct AppDeps;

namespace toolkit {
class Controller;
class ControllerRegistry;
} // namespace toolkit

// Which controllers exist from the start and which are created when first looked up.
//
// The two permanent controllers come through hooks, so the composition root decides which classes they are; a hook
// left empty registers a placeholder of that name. Their order is fixed: the dashboard's controller looks up the
// global one when it is created. Both are handed the dependencies the screen controllers get.
struct MainBindingHooks {
    // Registers (put) the GlobalController; runs first.
    std::function<void(toolkit::ControllerRegistry &, const AppDeps &)> registerGlobalController;
    // Registers (put) the DashboardController; runs second.
    std::function<void(toolkit::ControllerRegistry &, const AppDeps &)> registerDashboardController;
};

class MainBinding {
public:
    // One controller created on first use: its name, how to register its factory and how to find it.
    struct LazyController {
        QString name;
        std::function<void(toolkit::ControllerRegistry &, const AppDeps &)> registerFactory;
        std::function<toolkit::Controller *(toolkit::ControllerRegistry &)> find;
    };

    explicit MainBinding(MainBindingHooks hooks = {});

    // Registers the global and the dashboard controller (each started at once), then the factories of the
    // screen controllers in the order of lazyControllers(), which hand `deps` to the controllers they build. Run
    // once, before the first screen is built.
    void dependencies(toolkit::ControllerRegistry &registry, const AppDeps &deps) const;

    // The two halves of dependencies(), for a start-up that shows its first screen before the sign-in token is read:
    // the factories (nothing is created, nothing is sent) ...
    static void registerScreenControllers(toolkit::ControllerRegistry &registry, const AppDeps &deps);
    // ... and, once the token is there, the global and the dashboard controller, which start asking the server.
    void startPermanentControllers(toolkit::ControllerRegistry &registry, const AppDeps &deps) const;

    // The screen controllers created on first use, in registration order.
    static const std::vector<LazyController> &lazyControllers();
    static QStringList lazyControllerNames();
    // The screen controller of that name, created when it is not living; nullptr for a name not in the list.
    static toolkit::Controller *find(toolkit::ControllerRegistry &registry, const QString &name);

private:
    MainBindingHooks m_hooks;
};

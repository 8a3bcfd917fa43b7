// Entry point of the application library; the host loads the library and calls it.
#include <type_traits>
#include <utility>

#include <QWidget>

#include "app_root.h"
#include "demo_sign_in_check.h"
#include "dynamicFiles/global_ui.h"
#include "host/app_entry_abi.h"
#include "host_services.h"
#include "lockedFiles/common_widgets.h"
#include "modules/dashboard/dashboard_binding.h"

// Of the arguments, only the demo check's is read.
extern "C" VARNELL_APP_EXPORT QWidget *varnell_app_entry(int argc, const char *const *argv,
                                                         const VarnellServiceTable *services, const char *assetsFolder)
{
    // The bundled pictures and animations are found in the host's assets folder, wherever the program was started.
    if (assetsFolder != nullptr)
        common_widgets::setAssetsFolder(QString::fromUtf8(assetsFolder));

    // The host's services stand in for the application's own wherever it registered one; the host keeps them
    // alive until the returned widget is gone.
    AppRootOptions options;
    options.hostServices = host_services::fromTable(services);
    // The global controller builds the dashboard's menu once the staff member has loaded.
    options.binding.registerGlobalController = [](toolkit::ControllerRegistry &registry, const AppDeps &deps) {
        global_binding::registerGlobalController(registry, deps, dashboard_binding::prepareMenuHook(registry));
    };
    options.resetButtonState = global_binding::resetButtonState;
    dashboard_binding::install(options);
    // The composition root; the host owns the returned widget and everything the root made dies with it.
    auto *root = new AppRoot(std::move(options));
    if (DemoSignInCheck::requested(argc, argv))
        new DemoSignInCheck(root);
    return root;
}

// The host calls the entry through this type; a change of either side must show here.
static_assert(std::is_same_v<decltype(&varnell_app_entry), VarnellAppEntryFunction>);

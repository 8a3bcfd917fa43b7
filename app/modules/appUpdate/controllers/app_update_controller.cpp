/*
 * Keeps the global controller and the app context handed in through the dependencies; it sets up
 * nothing else.
 */
#include "modules/appUpdate/controllers/app_update_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/values/app_deps.h"

AppUpdateController::AppUpdateController(const AppDeps &deps)
    : m_global(deps.global)
    , m_context(deps.context)
{
    setObjectName(QStringLiteral("AppUpdateController"));
}

#include "modules/splash/controllers/splash_controller.h"

#include <QLoggingCategory>

#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/route_names.h"

Q_LOGGING_CATEGORY(lcSplash, "varnell.splash", QtInfoMsg)

SplashController::SplashController(const AppDeps &deps)
    : m_context(deps.context)
{
    setObjectName(QStringLiteral("SplashController"));
}

void SplashController::onInit()
{
    poweredBy = QStringLiteral("Quenby Works");
}

void SplashController::onReady()
{
    AppContext *context = m_context;
    if (!context || !context->services.clock) {
        qCWarning(lcSplash) << "No clock; the splash stays";
        return;
    }
    context->services.clock->singleShot(delayMs, this, [this] {
        const auto leave = [context = m_context] {
            if (!context || !context->routes)
                return;
            // Read when the time is up, so a sign-in or sign-out during the wait counts.
            context->routes->replace(common_utils::isLoggedIn(context) ? AppRouteNames::dashboard()
                                                                       : AppRouteNames::walkthrough());
        };
        // The splash shows while the credential store is still being read; a slow store holds it a little longer.
        AppContext *context = m_context;
        if (context && context->whenStarted)
            context->whenStarted(this, leave);
        else
            leave();
    });
}

/*
 * Holds the walkthrough's page number as a reactive value that the views subscribe to, accepting
 * only 0 to pageCount - 1, derives the dot indicator from it, and for "Get Started" swaps the
 * current route for the login route through the app context.
 */
#include "modules/walkthrough/controllers/walkthrough_controller.h"

#include "dynamicFiles/shared_state.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/route_names.h"

WalkthroughController::WalkthroughController(const AppDeps &deps)
    : m_context(deps.context)
{
    setObjectName(QStringLiteral("WalkthroughController"));
}

void WalkthroughController::onInit()
{
    // The page opens with its button ready, whatever an earlier screen left in the shared state.
    common_utils::prepareButtonState(m_context, QStringLiteral("idle"));
}

QList<WalkthroughController::Dot> WalkthroughController::buildDotIndicator() const
{
    QList<Dot> dots;
    for (int i = 0; i < pageCount; ++i)
        dots.append(i == currentPage.value() ? Dot{9, true} : Dot{6, false});
    return dots;
}

void WalkthroughController::setPage(int index)
{
    if (index >= 0 && index < pageCount)
        currentPage.set(index);
}

void WalkthroughController::getStarted()
{
    AppContext *context = m_context;
    // Without a context or its routes the call does nothing.
    if (!context || !context->routes)
        return;
    context->routes->replace(AppRouteNames::login());
}

/*
 * Reaches the save-button state through the context a screen was given. When the context's
 * registry holds a GlobalController, every call forwards to it. Otherwise a single process-wide
 * value stands in, and the fallback code sets that value directly. A failed save sets "fail" at
 * once and then, after a timer, returns to "idle".
 */
#include "dynamicFiles/shared_state.h"

#include <QCoreApplication>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/kit/app_context.h"
#include "toolkit/navigation/controller_registry.h"

namespace common_utils {

GlobalController *globalController(const AppContext *context)
{
    if (!context || !context->registry)
        return nullptr;
    // existing<GlobalController>() only looks the controller up and does not create one. A null
    // context or registry gives null, which sends every caller in this file to its fallback.
    return context->registry->existing<GlobalController>();
}

toolkit::Rx<ButtonState> &sharedButtonState(const AppContext *context)
{
    if (GlobalController *global = globalController(context))
        return global->buttonState;
    // One value is shared by every caller that has no global controller. It starts as Idle.
    static toolkit::Rx<ButtonState> standIn{ButtonState::Idle};
    return standIn;
}

void prepareButtonState(const AppContext *context, const QString &state)
{
    if (GlobalController *global = globalController(context)) {
        prepareButtonState(global, state);
        return;
    }
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("success"), QStringLiteral("fail"),
                                   QStringLiteral("idle")};
    // The name is checked against the four known states before it is converted, so any other text
    // leaves the state unchanged.
    if (names.contains(state))
        sharedButtonState(context).set(buttonStateFromName(state));
}

void apiFailButtonWork(const AppContext *context, const QString &label)
{
    if (GlobalController *global = globalController(context)) {
        apiFailButtonWork(global, label);
        return;
    }
    // Only a failed "Save" changes the shared state. Every other label is ignored.
    if (label != u"Save")
        return;
    prepareButtonState(context, QStringLiteral("fail"));
    // Without a clock service the state stays on "fail", because nothing is left to reset it.
    if (!context || !context->services.clock)
        return;
    // The timer is tied to the registry, or to the application when there is no registry, so it is
    // dropped if that owner is destroyed first.
    QObject *owner = context->registry ? static_cast<QObject *>(context->registry) : qApp;
    context->services.clock->singleShot(failedButtonMs, owner, [] {
        // The fallback path always holds the process-wide value, so it is read directly, and the
        // timer does not keep the context pointer. The state is reset only if it still shows Fail,
        // so a state set in the meantime is kept.
        toolkit::Rx<ButtonState> &state = sharedButtonState(nullptr);
        if (state.value() == ButtonState::Fail)
            state.set(ButtonState::Idle);
    });
}

} // namespace common_utils

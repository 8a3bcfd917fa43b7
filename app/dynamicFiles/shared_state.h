#pragma once

#include <QString>

#include "lockedFiles/values/button_state.h"
#include "toolkit/rx.h"

class GlobalController;
struct AppContext;

// The application-wide values the screens share, reached through the context the caller was handed (null: none).
namespace common_utils {

// The GlobalController living in the context's registry; null when the registry holds another (tests with a
// stand-in) or none.
GlobalController *globalController(const AppContext *context);

// GlobalController::buttonState. Without a global controller, one value of this process stands in, so the
// buttons still work.
toolkit::Rx<ButtonState> &sharedButtonState(const AppContext *context);

// The shared state's forms of common_utils::prepareButtonState and apiFailButtonWork (common_utils_forms.h), for
// screens that work without a global controller too: "loading", "success", "fail" or "idle" set the shared
// save-button state of that name; any other text changes nothing.
void prepareButtonState(const AppContext *context, const QString &state);

// After a failed save (label "Save", the only one in use): the shared state shows "fail", and 2 s later "idle".
void apiFailButtonWork(const AppContext *context, const QString &label);

} // namespace common_utils

#pragma once

#include <QString>

#include "lockedFiles/button_state.h"
#include "toolkit/rx.h"

class GlobalController;

// The application-wide values the screens share, reached through the installed AppContext.
namespace common_utils {

// The living GlobalController; null when the registry holds another (tests with a stand-in) or none.
GlobalController *globalController();

// GlobalController::buttonState. Without a global controller, one value of this process stands in, so the
// buttons still work.
toolkit::Rx<ButtonState> &sharedButtonState();

// "loading", "success", "fail" or "idle" set the shared save-button state of that name; any other text changes
// nothing.
void prepareButtonState(const QString &state);

// After a failed save (label "Save", the only one in use): the shared state shows "fail", and 2 s later "idle"
// unless another save has changed it meanwhile.
void apiFailButtonWork(const QString &label);
inline constexpr int failedButtonMs = 2000;

} // namespace common_utils

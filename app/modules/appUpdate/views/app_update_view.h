#pragma once

#include "lockedFiles/entry/entry_page_parts.h"

class AppUpdateController;

// The forced-update screen: the server's current version, "Update Now" (opens the update download in the browser)
// and the installed version. It offers no way back into the application.
class AppUpdateView : public EntryPage {
    Q_OBJECT
public:
    // `controller` (the route's) gives the versions and the browser; without one the screen shows no versions and
    // "Update Now" opens nothing.
    explicit AppUpdateView(AppUpdateController *controller, QWidget *parent = nullptr);
};

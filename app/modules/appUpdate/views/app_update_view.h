#pragma once

#include "lockedFiles/entry/entry_page_parts.h"

// The forced-update screen: the server's current version, "Update Now" (opens the update download in the browser)
// and the installed version. It offers no way back into the application.
class AppUpdateView : public EntryPage {
    Q_OBJECT
public:
    explicit AppUpdateView(QWidget *parent = nullptr);
};

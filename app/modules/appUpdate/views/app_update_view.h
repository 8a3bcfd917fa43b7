#pragma once

#include <QWidget>

// The forced-update screen: the server's current version, "Update Now" (opens the update download in the browser)
// and the installed version. It offers no way back into the application.
class AppUpdateView : public QWidget {
    Q_OBJECT
public:
    explicit AppUpdateView(QWidget *parent = nullptr);
};

namespace common_utils {
// Opens `uri` with the platform's URL launcher; false ("Could not launch " followed by the URI is logged) when
// the platform refuses it or there is no launcher.
bool launchInBrowser(const QUrl &uri);
} // namespace common_utils

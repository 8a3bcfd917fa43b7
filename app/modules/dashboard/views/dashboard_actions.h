#pragma once

#include <functional>

#include <QString>

class DashboardController;
class QWidget;
struct AppContext;

// The dashboard's actions that reach beyond its controller: dialogs, navigation, theme and telephone.
namespace dashboard_actions {

// "Are you sure?" with an empty message, "Cancel" and `acceptText` (drawn as destructive when asked); opened
// without blocking; `onAccept` runs only when accepted.
void confirm(QWidget *parent, const QString &acceptText, bool destructive, std::function<void()> onAccept);

// The "ACTION REQUIRED" dialog: a divider, the message in a box 250 wide and "Okay", which runs `okay` and closes
// it. A click outside does not close it.
void showNoticeDialog(QWidget *parent, const QString &message, std::function<void()> okay);

// Asks, then: the save button back to idle, the dashboard back to its first tab (its menu and visited marks kept),
// and the splash screen in place of every page (of the navigator of the controller's context), whose new dashboard
// makes the screens' controllers anew as they are shown.
void reloadApplication(DashboardController *controller);

// Calls the support contact (project_constants::supportPhone()); does nothing without a URL launcher.
void callSupport(DashboardController *controller);

// The stored theme preference of `context` (dark when nothing is stored).
bool isDarkMode(const AppContext *context);
// Switches to the other theme and stores the choice in `context`.
void switchTheme(const AppContext *context);

// The window the dashboard's dialogs belong to: the one of the context's navigator, else the active window.
QWidget *dialogParent(const AppContext *context);

} // namespace dashboard_actions

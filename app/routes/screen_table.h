#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "modules/dashboard/controllers/menu_template.h"
#include "toolkit/navigation/navigator.h"

class QWidget;
struct AppDeps;

namespace toolkit {
class Controller;
class ControllerRegistry;
} // namespace toolkit

// One screen of the application as the rest of the frame sees it. Every part is optional: a screen may have a
// lazily built controller, a named route, an entry in the dashboard's menu, or any of these together.
struct ScreenEntry {
    // The controller's class name, by which MainBinding finds it; empty when the screen has no lazily built
    // controller (the dashboard's lives for the whole run).
    QString controllerName;
    // Registers the controller's factory, which hands the controller `deps` (with the global controller living when
    // it is built); empty when the composition root registers it itself, with what only the running application has
    // (the print page's requests and printer).
    std::function<void(toolkit::ControllerRegistry &, const AppDeps &deps)> registerController;
    // The controller, built when it is not living; nullptr when it is not registered.
    std::function<toolkit::Controller *(toolkit::ControllerRegistry &)> findController;

    // The route the screen is pushed under (a menu screen's opens the dashboard showing it); empty for a screen that
    // has none.
    QString route;
    // The page of that route. A page that draws from the running application's controllers is an empty page
    // (objectName "emptyPage") where they cannot be had: a frame started without the composition root's bindings.
    toolkit::PageFactory page;
    // How the page comes in front when pushed: the pages a form is filled in on slide up from the bottom.
    toolkit::Transition transition = toolkit::Transition::None;
    // How a page that replaces this one comes in when its route names no transition of its own: after the splash,
    // the next screen moves in from the right as it fades in.
    toolkit::Transition replacedBy = toolkit::Transition::None;

    // The screen's entry in the dashboard menu (its page-control key, title, icon, place and order); not set when the
    // menu has no entry for it.
    MenuEntry menu;
    // The view the dashboard's body shows for that entry, over the screen's controller (null when it cannot be had);
    // empty for Home, whose page the dashboard binding draws itself (the page owns its controller).
    std::function<QWidget *(toolkit::Controller *)> menuBody;
};

namespace screen_table {

// Every screen, in the order the controllers are registered; routes keep the same relative order. Built once.
const QList<ScreenEntry> &screens();

// The entry of a menu key; nullptr for a key no screen has (a group's).
const ScreenEntry *forMenuKey(const QString &menuKey);

// The groups of the side menu, which hold screens' entries and have no screen of their own.
const QList<MenuEntry> &menuGroups();

// The dashboard menu built from the groups and the screens' entries, in menu order. Built once; the composition root
// hands it to the controllers that show it (AppDeps::menu).
const QList<ConnectedScreen> &menuTemplate();

} // namespace screen_table

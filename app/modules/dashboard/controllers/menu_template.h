#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "modules/dashboard/controllers/connected_screen.h"

// Where an entry of the dashboard menu sits.
enum class MenuPlace {
    // A main tab of the top bar.
    TopBar,
    // An entry or a group of the side menu.
    SideBar,
    // An entry inside a group of the side menu.
    SubMenu,
};

// One entry of the dashboard menu as the screen table states it: a screen's, or a group's that holds entries and has
// no screen of its own.
struct MenuEntry {
    // The page-control key; unique in the menu.
    QString key;
    QString title;
    MenuIcon icon;
    MenuPlace place = MenuPlace::SideBar;
    // The key of the group a sub-menu entry sits in; empty for any other entry.
    QString parent;
    // Its place in the menu read from top to bottom, each group before its entries (the order of the page access
    // list). Only the relative order counts.
    int order = 0;
    bool isGroup = false;

    // Whether there is an entry at all: a screen outside the menu has none.
    bool isSet() const { return !key.isEmpty(); }
};

namespace menu_template {

// The menu template of `entries`: the top-bar and side-bar entries by `order`, each group holding its sub-menu entries
// by `order`. The entries' refresh actions are left empty for the menu's owner to bind. A sub-menu entry whose parent
// is no group among `entries` has no place to go and is left out; the screen table's test checks that none is.
QList<ConnectedScreen> build(QList<MenuEntry> entries);

// Every page-control key of a template, each group followed by its entries, in order.
QStringList accessKeys(const QList<ConnectedScreen> &menu);

} // namespace menu_template

#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "toolkit/widgets/icon_font.h"

// An icon of the menu: a symbol of one of the installed icon fonts.
struct MenuIcon {
    toolkit::IconFont::Family family = toolkit::IconFont::Family::MaterialIcons;
    char32_t codePoint = 0;
    friend bool operator==(const MenuIcon &, const MenuIcon &) = default;
};

// One entry of the dashboard menu.
struct ConnectedScreen {
    // "Top" (a main tab), "Side" (an entry or group of the side menu) or "Sub" (an entry inside a group).
    QString position;
    // Whether choosing the entry shows its page; false only for a main tab the page controls refuse.
    bool enabled = true;
    // The page-control key; unique in the menu template.
    QString accessKey;
    QString title;
    // The screen shown in the dashboard body; empty for a group. The view builds it from its factory of this key.
    QString page;
    // Run when a visited entry is chosen again; empty for a group.
    std::function<void()> refresh;
    MenuIcon icon;
    QList<ConnectedScreen> children;
    bool visited = false;

    bool hasPage() const { return !page.isEmpty(); }
};

#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "toolkit/icon_family.h"

// An icon of the menu: a symbol of one of the installed icon fonts.
struct MenuIcon {
    toolkit::IconFamily family = toolkit::IconFamily::MaterialIcons;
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
    // A group holds entries and shows no page of its own. The page of any other entry is built by the dashboard's
    // view from the body factory of its access key.
    bool isGroup = false;
    // Run when a visited entry is chosen again; empty for a group.
    std::function<void()> refresh;
    MenuIcon icon;
    QList<ConnectedScreen> children;
    bool visited = false;

    bool hasPage() const { return !isGroup; }
};

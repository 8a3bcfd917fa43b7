/*
 * Turns a flat list of menu entries into a two-level menu and lists that menu's access keys back.
 * `build` sorts a by-value copy of the entries by `order`. It then makes one pass that places the
 * top-bar and side-bar entries at the root, and a second pass that hangs each sub-menu entry under
 * a root group. Entries that are not set are skipped in both passes. `accessKeys` walks the result
 * one level deep.
 */
#include "modules/dashboard/controllers/menu_template.h"

#include <algorithm>

namespace {

// The switch covers each enumerator; the trailing empty string answers only a value outside the
// enum.
QString positionName(MenuPlace place)
{
    switch (place) {
    case MenuPlace::TopBar:
        return QStringLiteral("Top");
    case MenuPlace::SideBar:
        return QStringLiteral("Side");
    case MenuPlace::SubMenu:
        return QStringLiteral("Sub");
    }
    return {};
}

// The new screen starts with no children; `build` fills those for groups.
ConnectedScreen screenOf(const MenuEntry &entry)
{
    ConnectedScreen screen;
    screen.position = positionName(entry.place);
    screen.accessKey = entry.key;
    screen.title = entry.title;
    screen.isGroup = entry.isGroup;
    screen.icon = entry.icon;
    return screen;
}

} // namespace

namespace menu_template {

QList<ConnectedScreen> build(QList<MenuEntry> entries)
{
    // Entries with equal `order` keep their given order, e.g. two entries both at order 3.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MenuEntry &a, const MenuEntry &b) { return a.order < b.order; });
    QList<ConnectedScreen> menu;
    for (const MenuEntry &entry : std::as_const(entries)) {
        // Roots come first, so every group exists before any sub-entry looks for it, even one that
        // sorts ahead of its group.
        if (entry.isSet() && entry.place != MenuPlace::SubMenu)
            menu.append(screenOf(entry));
    }
    for (const MenuEntry &entry : std::as_const(entries)) {
        if (!entry.isSet() || entry.place != MenuPlace::SubMenu)
            continue;
        // Only root groups are searched, and the first match wins; children are appended in sorted
        // order.
        const auto group = std::find_if(menu.begin(), menu.end(), [&entry](const ConnectedScreen &screen) {
            return screen.isGroup && screen.accessKey == entry.parent;
        });
        if (group != menu.end())
            group->children.append(screenOf(entry));
    }
    return menu;
}

QStringList accessKeys(const QList<ConnectedScreen> &menu)
{
    QStringList keys;
    for (const ConnectedScreen &screen : menu) {
        keys << screen.accessKey;
        for (const ConnectedScreen &child : screen.children)
            keys << child.accessKey;
    }
    return keys;
}

} // namespace menu_template

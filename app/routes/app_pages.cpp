/*
 * Builds the route list once from the screen table, keeping only the screens that have a route, in
 * table order; names() and factory() scan it linearly, so a duplicate name resolves to its first
 * entry.
 */
#include "routes/app_pages.h"

#include "routes/screen_table.h"

const QList<toolkit::Route> &AppPages::routes()
{
    static const QList<toolkit::Route> table = [] {
        QList<toolkit::Route> routes;
        for (const ScreenEntry &screen : screen_table::screens()) {
            if (!screen.route.isEmpty())
                routes.append({screen.route, screen.page, screen.transition, screen.replacedBy});
        }
        return routes;
    }();
    return table;
}

QStringList AppPages::names()
{
    QStringList names;
    for (const toolkit::Route &route : routes())
        names << route.name;
    return names;
}

toolkit::PageFactory AppPages::factory(const QString &name)
{
    for (const toolkit::Route &route : routes()) {
        if (route.name == name)
            return route.factory;
    }
    return {};
}

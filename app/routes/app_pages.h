#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "routes/route_names.h"
#include "toolkit/navigation/navigator.h"

// The application's named pages.
//
// The navigator opens only the first page by name ("/splash", also for a name the table lacks); after that the
// application pushes pages itself, taking the factory from here. The routes are those of screen_table::screens()
// that have one, in its order; the menu screens are shown in the dashboard's body, and the route of each opens the
// dashboard with that screen chosen. The names are AppRouteNames'.
class AppPages : public AppRouteNames {
public:
    // The routes in their fixed order, each with the factory of its screen. Built once, on first use.
    static const QList<toolkit::Route> &routes();
    // The route names in table order.
    static QStringList names();
    // The factory of a route; an empty function for a name the table lacks.
    static toolkit::PageFactory factory(const QString &name);
};

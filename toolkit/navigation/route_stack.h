#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// The page stack as a controller sees it, without the pages (which are widgets and belong to the views): the route
// in front and its arguments, going back, and opening a page of the route table by its name. The navigator gives
// one (Navigator::routes()); a test may give its own.
class TOOLKIT_CORE_EXPORT RouteStack : public QObject {
    Q_OBJECT
public:
    // Identifies one pushed route; never reused within a stack. 0 means no route.
    using RouteId = quint64;

    using QObject::QObject;

    // The route in front (also while its page is being built); 0 when none.
    virtual RouteId currentRoute() const = 0;
    // The arguments of the route in front; empty when none.
    virtual QVariantMap currentArguments() const = 0;
    // Removes the top route unless it is the last one.
    virtual void back() = 0;
    // Removes `route` when it is the top one and not the last; a route that is no longer in front stays.
    virtual void backFrom(RouteId route) = 0;
    // The route table's page `name` over the one in front; a name the table lacks opens nothing.
    virtual void push(const QString &name, const QVariantMap &arguments = {}) = 0;
    // The same in place of the top route.
    virtual void replace(const QString &name, const QVariantMap &arguments = {}) = 0;
    // The same in place of every route.
    virtual void clearAndPush(const QString &name, const QVariantMap &arguments = {}) = 0;

signals:
    // A route left the stack. Emitted once per route, top first.
    void routeRemoved(toolkit::RouteStack::RouteId route, const QString &name);
};

} // namespace toolkit

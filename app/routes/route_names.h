#pragma once

#include <QString>

// The names of the application's pages, without their factories (AppPages, which builds the views): a controller
// opens a page by its name on the context's route stack.
struct AppRouteNames {
    static QString splash() { return QStringLiteral("/splash"); }
    static QString walkthrough() { return QStringLiteral("/walkthrough"); }
    static QString dashboard() { return QStringLiteral("/dashboard"); }
    static QString login() { return QStringLiteral("/login"); }
    static QString appUpdate() { return QStringLiteral("/app-update"); }
    static QString print() { return QStringLiteral("/print"); }
};

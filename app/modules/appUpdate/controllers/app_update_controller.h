#pragma once

#include <QPointer>

#include "toolkit/controller.h"

class GlobalController;
struct AppContext;
struct AppDeps;

// The forced-update screen's controller; the screen needs no state of its own, only what the controller is handed:
// the global controller (the server's and the installed version) and the context (the browser the update opens in).
class AppUpdateController final : public toolkit::Controller {
    Q_OBJECT
public:
    explicit AppUpdateController(const AppDeps &deps);

    // Null before the global controller has started.
    GlobalController *global() const { return m_global; }
    AppContext *context() const { return m_context; }

private:
    QPointer<GlobalController> m_global;
    AppContext *m_context = nullptr;
};

// Registered with the others so that a lookup by its name finds a controller; no screen uses it.
class NotFoundController final : public toolkit::Controller {
    Q_OBJECT
public:
    NotFoundController() { setObjectName(QStringLiteral("NotFoundController")); }
};

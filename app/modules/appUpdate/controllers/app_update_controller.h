#pragma once

#include "toolkit/controller.h"

// The forced-update screen's controller; the screen needs no state of its own.
class AppUpdateController final : public toolkit::Controller {
    Q_OBJECT
public:
    AppUpdateController() { setObjectName(QStringLiteral("AppUpdateController")); }
};

// Registered with the others so that a lookup by its name finds a controller; no screen uses it.
class NotFoundController final : public toolkit::Controller {
    Q_OBJECT
public:
    NotFoundController() { setObjectName(QStringLiteral("NotFoundController")); }
};

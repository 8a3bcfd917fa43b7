#pragma once

#include <QString>

#include "toolkit/controller.h"

// Stand-ins for the screen controllers whose modules are not in the application yet. Each is its own type (the
// controller registry finds controllers by type) named like the controller it stands for, and carries that name
// as its objectName. MainBinding registers them in the places of the real controllers; as a module arrives, its
// controller replaces the stand-in there and the stand-in is deleted from this file.
class PlaceholderController : public toolkit::Controller {
    Q_OBJECT
public:
    explicit PlaceholderController(const QString &name, QObject *parent = nullptr);
};

namespace placeholder {

#define VARNELL_PLACEHOLDER_CONTROLLER(Name)                                                                           \
    class Name final : public PlaceholderController {                                                                  \
    public:                                                                                                            \
        Name()                                                                                                         \
            : PlaceholderController(QStringLiteral(#Name))                                                             \
        {}                                                                                                             \
    };

// The two controllers that live for the whole run.
VARNELL_PLACEHOLDER_CONTROLLER(GlobalController)
VARNELL_PLACEHOLDER_CONTROLLER(DashboardController)

// The screen controllers created on first use.
VARNELL_PLACEHOLDER_CONTROLLER(PrintController)
VARNELL_PLACEHOLDER_CONTROLLER(HomePageController)

#undef VARNELL_PLACEHOLDER_CONTROLLER

} // namespace placeholder

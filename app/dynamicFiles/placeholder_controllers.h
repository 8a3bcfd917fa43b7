#pragma once

#include <QString>

#include "toolkit/controller.h"

// Stand-ins for the two controllers that live for the whole run, for a frame started without the composition
// root's hooks (MainBindingHooks): the real ones need the services only the running application has. Each is its
// own type (the controller registry finds controllers by type) named like the controller it stands for, and
// carries that name as its objectName.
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

VARNELL_PLACEHOLDER_CONTROLLER(GlobalController)
VARNELL_PLACEHOLDER_CONTROLLER(DashboardController)

#undef VARNELL_PLACEHOLDER_CONTROLLER

} // namespace placeholder

/*
 * Gives each placeholder the name it stands for as its objectName.
 */
#include "dynamicFiles/placeholder_controllers.h"

PlaceholderController::PlaceholderController(const QString &name, QObject *parent)
    : toolkit::Controller(parent)
{
    setObjectName(name);
}

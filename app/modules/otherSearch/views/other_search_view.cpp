#include "modules/otherSearch/views/other_search_view.h"

#include <QToolButton>

#include "modules/otherSearch/controllers/other_search_controller.h"

OtherSearchView::OtherSearchView(OtherSearchController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, false}}, QString()}, parent)
{
    setObjectName(QStringLiteral("OtherSearchView"));
    if (addButton())
        addButton()->hide();
}

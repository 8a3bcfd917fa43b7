#include "modules/otherSearch/views/other_search_view.h"

#include "modules/otherAllSale/views/other_sale_cards.h"
#include "modules/otherSearch/controllers/other_search_controller.h"

OtherSearchView::OtherSearchView(OtherSearchController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, false}}, QString()}, parent)
{
    setObjectName(QStringLiteral("OtherSearchView"));
    hideFloatingButton();
    if (!controller)
        return;
    // The search draws its results with the cards of All Other Sale, from the values of the controller it calls.
    setRowBuilder(0, rowsFrom(controller, [](OtherSearchController *source, int index, QWidget *recycled) {
                      return other_sale_cards::row(source, index, recycled);
                  }));
}

/*
 * Builds the "Search Pre-Owned" screen on ModuleScreen with the floating button hidden. It
 * registers a builder for the rows of tab 0 that reuses PreOwnedCard widgets and fills each one
 * from the controller's tab1Card.
 */
#include "modules/searchPreOwned/views/search_pre_owned_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/cards/pre_owned_card.h"
#include "lockedFiles/common_tabs_display.h"

#include <QPointer>

SearchPreOwnedView::SearchPreOwnedView(SearchPreOwnedController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, false}}, QString()}, parent)
{
    setObjectName(QStringLiteral("SearchPreOwnedView"));
    hideFloatingButton();
    // Without a controller the screen is built but gets no row builder, so it shows no rows.
    if (!controller)
        return;
    // Both pointers are QPointers, so a row built after the controller or global object is
    // destroyed is returned unfilled.
    QPointer<SearchPreOwnedController> guard(controller);
    QPointer<GlobalController> global(controller->global());
    // Read-only cards: a tap on one does nothing; its SKU copies.
    setRowBuilder(0, [guard, global](int index, QWidget *recycled) -> QWidget * {
        // A recycled widget is reused only if it is a PreOwnedCard. The SKU copy is connected only
        // when the card is created, so a reused card is never connected twice.
        auto *card = qobject_cast<PreOwnedCard *>(recycled);
        if (!card) {
            card = new PreOwnedCard(QStringLiteral("preOwnedSearchCard"));
            connect(card, &PreOwnedCard::skuCopyRequested, card,
                    [global, card](const QString &sku) { invoice_links::copySku(global, card, sku); });
        }
        // The card shows whatever tab1Card returns, which is an empty card for an index out of
        // range.
        if (guard)
            card->show(guard->tab1Card(index));
        return card;
    });
}

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "modules/shopping/controllers/cart_host.h"
#include "modules/shopping/controllers/cart_host_base.h"
#include "modules/shopping/controllers/shopping_controller.h"

class ModuleController;

// Opening a cart host's cart page, the same for every host (the stock sale, the sale of other goods, the purchase).
namespace cart_page {

// Pushes the cart page of `host` over the page in front of the navigator of `list`'s context (`list` is the screen the
// host belongs to): `title`, the item form `itemForm` builds, the lines of `cart`. Returns the page's controller while
// the page is in front, else null (also without a context).
ShoppingController *open(const QString &title, CartHostRef host, CartRef cart,
                         ShoppingController::FieldsBuilder itemForm, ModuleController *list);

// Builds `host`'s billing panel on `page` each time the host asks for one (its `panelWanted(setup)` signal): the
// widget `build(setup)` gives (null: none), in place of the panel before, for as long as the page lives.
template <class Host, class Setup, class Build>
void buildPanels(Host *host, void (Host::*panelWanted)(const Setup &), ShoppingController *page, Build build)
{
    QPointer<ShoppingController> shown(page);
    QObject::connect(host, panelWanted, page, [shown, build](const Setup &setup) {
        if (!shown)
            return;
        shown->sideBarFields.set([build, setup]() -> QList<QWidget *> {
            QWidget *panel = build(setup);
            return panel ? QList<QWidget *>{panel} : QList<QWidget *>{};
        });
    });
}

// Opens `host`'s cart page each time it asks for one (CartHostBase::cartPageWanted), for as long as `context` (the
// view of the host's screen) lives: `open(host, title)` pushes the page and returns its controller (null: none), which
// goes back to the host. A request another view has answered already is left alone.
template <class Host, class Open>
void openOnRequest(Host *host, QObject *context, Open open)
{
    if (!host)
        return;
    QPointer<Host> guard(host);
    QObject::connect(host, &CartHostBase::cartPageWanted, context, [guard, open](const QString &title) {
        if (guard && guard->wantsCartPage())
            guard->cartPageOpened(open(guard.data(), title));
    });
}

} // namespace cart_page

#pragma once

#include <QString>

class PurchaseEntry;
class ShoppingController;

namespace purchase_pages {

// Pushes the cart page for the purchase entry with its item form, builds each billing panel the entry asks for and
// asks the "Temporary" confirmation on the page. Returns the page's controller, or null when no page opened.
ShoppingController *openCart(PurchaseEntry *entry, const QString &title);

} // namespace purchase_pages

#pragma once

#include <QList>
#include <QString>

#include "dataModels/sale_invoice.h"
#include "dataModels/single_type.h"
#include "lockedFiles/kit/form_page.h"
#include "modules/allSale/controllers/sale_forms.h"

class InvoiceChanges;
class NewSale;
class QObject;
class ShoppingController;

// The pages the Sale screen's controllers open, with the forms the views build for them. A controller asks for a
// page with values and gets back only the page's handle; the forms hand it their typed values.
struct AppContext;

namespace sale_pages {

// The cart page of a new sale: the sale's item form over its cart, and a billing panel built each time the sale
// asks for one (NewSale::panelWanted). Returns the page's controller, or null when no page opened.
ShoppingController *openCart(NewSale *sale, const QString &title);

// The form page that adds a unit to an invoice: the item form without "Add To Cart"; its Save hands the checked
// values to InvoiceChanges::saveItemLater.
form_page::Handle openItemLater(InvoiceChanges *changes, const QString &memberContact, const QString &invoiceId);

// The invoice's edit form ("Sale Invoice"), started from the invoice; its Save hands the checked values to
// InvoiceChanges::saveInvoiceEdit, its delete cancels the invoice.
form_page::Handle openInvoiceEdit(InvoiceChanges *changes, const SaleInvoice &invoice,
                                  const QList<SingleValue> &finance);

using Shown = sale_forms::Shown;
// A read-only page of values, two to a line, on the navigator of `context`; its Save closes it.
form_page::Handle openShown(const AppContext *context, const QString &title, const QList<Shown> &shown);

// Opens the pages `changes` asks for (its edit form, its add-unit form, its read-only pages) for as long as
// `context` (the Sale screen's view) lives.
void openOnRequest(InvoiceChanges *changes, QObject *context);

} // namespace sale_pages

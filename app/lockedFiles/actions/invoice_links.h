#pragma once

#include <QString>
#include <QVariantMap>

#include "lockedFiles/actions/clipboard_notice.h"

class GlobalController;
class QObject;
struct AppContext;

namespace toolkit {
class Clock;
}

// What the invoice cards of several lists do with a tap on a SKU or on an invoice number, and the print page a save
// opens.
namespace invoice_links {

// How long after a SKU is copied "SKU Copied" shows.
inline constexpr int skuCopiedDelayMs = copyNoticeDelayMs;
// How long after a saved bill its print page opens: the cart page closes first.
inline constexpr int printDelayMs = 800;

// Puts `sku` on the clipboard and shows the snack bar "SKU Copied" shortly after (copyWithNotice), only while
// `context` lives.
void copySku(GlobalController *global, QObject *context, const QString &sku);

// Whether a sale's print arguments carry "useEmail" when the customer has no e-mail (the lists send it empty; a
// save's print page leaves it out).
enum class EmptyEmail { Sent, LeftOut };

// The print page's arguments for a sale invoice: "selectedId", "selectedType" "sale_invoice", "useEmail" and
// "customerContact" (the calling code of `countryCode`, "+91" as the business keeps it, as digits, directly followed
// by the customer's contact).
QVariantMap saleInvoicePrintArguments(const QString &countryCode, const QString &invoiceId, const QString &memberEmail,
                                      const QString &memberContact, EmptyEmail emptyEmail = EmptyEmail::Sent);
// The same with the country code of the business `global` has signed in to.
QVariantMap saleInvoicePrintArguments(const GlobalController *global, const QString &invoiceId,
                                      const QString &memberEmail, const QString &memberContact);

// Opens the print page with these arguments over the page in front of the route stack of `app`; nothing without one.
void openPrintPage(const AppContext *app, const QVariantMap &arguments);
// Opens it printDelayMs from now, only while `context` lives; nothing without a clock. `app` must outlive
// `context` (the composition root's context outlives every screen).
void openPrintPageLater(toolkit::Clock *clock, QObject *context, const AppContext *app, const QVariantMap &arguments);

} // namespace invoice_links

/*
 * Builds the print page's argument map for a sale invoice and pushes the print route, either at
 * once or printDelayMs later on a clock. copySku only forwards to copyWithNotice with a fixed
 * notice. The map's keys are plain strings read by the print route.
 */
#include "lockedFiles/actions/invoice_links.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/route_names.h"
#include "toolkit/clock.h"

namespace invoice_links {

void copySku(GlobalController *global, QObject *context, const QString &sku)
{
    copyWithNotice(global, context, sku, QStringLiteral("SKU Copied"));
}

QVariantMap saleInvoicePrintArguments(const QString &countryCode, const QString &invoiceId, const QString &memberEmail,
                                      const QString &memberContact, EmptyEmail emptyEmail)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("selectedId"), invoiceId);
    arguments.insert(QStringLiteral("selectedType"), QStringLiteral("sale_invoice"));
    // With EmptyEmail::LeftOut an empty e-mail drops the "useEmail" key altogether; a non-empty
    // e-mail is sent either way.
    if (!memberEmail.isEmpty() || emptyEmail == EmptyEmail::Sent)
        arguments.insert(QStringLiteral("useEmail"), memberEmail);
    // The server wants the digits alone in front of the number.
    arguments.insert(QStringLiteral("customerContact"),
                     QString(project_constants::callingCodeDigits(countryCode) + memberContact));
    return arguments;
}

QVariantMap saleInvoicePrintArguments(const GlobalController *global, const QString &invoiceId,
                                      const QString &memberEmail, const QString &memberContact)
{
    // Falls back to an empty country code when there is no controller or no business info;
    // emptyEmail keeps its default, Sent.
    return saleInvoicePrintArguments(global && global->businessInfo ? global->businessInfo->countryCode : QString(),
                                     invoiceId, memberEmail, memberContact);
}

void openPrintPage(const AppContext *app, const QVariantMap &arguments)
{
    if (!app || !app->routes)
        return;
    // The route's factory gives the print page, or its stand-in where the application has no print controller.
    app->routes->push(AppRouteNames::print(), arguments);
}

void openPrintPageLater(toolkit::Clock *clock, QObject *context, const AppContext *app, const QVariantMap &arguments)
{
    // The arguments are captured by value, but app is held as a raw pointer, which is why it must
    // outlive context.
    if (clock && context)
        clock->singleShot(printDelayMs, context, [app, arguments] { openPrintPage(app, arguments); });
}

} // namespace invoice_links

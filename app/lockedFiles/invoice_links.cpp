/*
 * Copies a tapped SKU to the clipboard and shows a delayed toast, and turns a tapped sale invoice
 * number into a print page: saleInvoicePrintArguments builds the map that openPrintPage passes on.
 * Each function takes its services from the given GlobalController or the installed AppContext,
 * and returns quietly when they are absent.
 */
#include "lockedFiles/invoice_links.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/app_context.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"

namespace invoice_links {

void copySku(GlobalController *global, QObject *context, const QString &sku)
{
    if (!global)
        return;
    if (toolkit::Clipboard *clipboard = global->services().clipboard)
        clipboard->setText(sku);
    // The global controller's clock comes first. The installed context's clock is the fallback, so
    // a controller built without a clock still shows the toast.
    toolkit::Clock *clock = global->services().clock;
    if (!clock) {
        AppContext *app = AppContext::current();
        clock = app ? app->services.clock : nullptr;
    }
    if (!clock || !context)
        return;
    // The timer holds a guarded pointer, so if the global controller is destroyed before it fires,
    // the toast is skipped.
    QPointer<GlobalController> shown(global);
    clock->singleShot(skuCopiedDelayMs, context, [shown] {
        if (shown)
            shown->showToast(QStringLiteral("SKU Copied"), toolkit::MessageKind::Success);
    });
}

QVariantMap saleInvoicePrintArguments(const GlobalController *global, const QString &invoiceId,
                                      const QString &memberEmail, const QString &memberContact)
{
    // The server wants the digits alone in front of the number.
    const QString countryCode = project_constants::callingCodeDigits(
        global && global->businessInfo ? global->businessInfo->countryCode : QString());
    QVariantMap arguments;
    arguments.insert(QStringLiteral("selectedId"), invoiceId);
    arguments.insert(QStringLiteral("selectedType"), QStringLiteral("sale_invoice"));
    arguments.insert(QStringLiteral("useEmail"), memberEmail);
    // If the calling code digits were "91" and the contact "98765", the value would be "9198765".
    // An empty contact leaves only the digits.
    arguments.insert(QStringLiteral("customerContact"), QString(countryCode + memberContact));
    return arguments;
}

void openPrintPage(const QVariantMap &arguments)
{
    AppContext *context = AppContext::current();
    if (!context || !context->navigator || !context->registry)
        return;
    print_page::open(*context->navigator, *context->registry, arguments);
}

} // namespace invoice_links

/*
 * Builds the Sale screen's pages around the kit's cart and form pages, handing each page lambdas
 * that make its form widgets when the page builds them and that read them back at Save or cancel.
 * The controllers are captured as QPointer copies, so a page that outlives its controller builds
 * no form and saves nothing. A form made inside a cell builder is kept in a shared QPointer, so
 * the builder and Save see the same widget, and null once the page has deleted it. openOnRequest
 * wires the InvoiceChanges signals to these openers.
 */
#include "modules/allSale/views/sale_pages.h"

#include <memory>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/invoice_changes.h"
#include "modules/allSale/controllers/new_sale.h"
#include "modules/allSale/views/sale_billing_form.h"
#include "modules/allSale/views/sale_item_form.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/cart_page.h"

namespace sale_pages {

ShoppingController *openCart(NewSale *sale, const QString &title)
{
    // A null sale opens nothing and returns null.
    if (!sale)
        return nullptr;
    // The item-form and panel builders may run after the sale is gone; through this guard they
    // then return no form.
    QPointer<NewSale> guard(sale);
    ShoppingController *page = cart_page::open(
        title, CartHostRef::of(sale), CartRef::of(sale->cartItems),
        [guard]() -> QList<QWidget *> {
            if (!guard)
                return {};
            // Passing the sale as the cart gives the form its "Add To Cart" button and its Enter
            // handling.
            return {new SaleItemForm(&guard->units(), guard, guard->apiEnvironment())};
        },
        sale->list());
    // The billing panels are wired only when a page actually opened.
    if (page)
        cart_page::buildPanels(sale, &NewSale::panelWanted, page, [guard](const sale_forms::PanelSetup &setup) {
            return guard ? new SaleBillingForm(setup, guard) : nullptr;
        });
    return page;
}

form_page::Handle openItemLater(InvoiceChanges *changes, const QString &memberContact, const QString &invoiceId)
{
    QPointer<InvoiceChanges> guard(changes);
    // Filled by the cell builder and read by Save; the QPointer goes null if the page deletes the
    // form, and Save then does nothing.
    auto form = std::make_shared<QPointer<SaleItemForm>>();
    auto cells = [guard, form]() -> QList<QWidget *> {
        if (!guard)
            return {};
        *form = new SaleItemForm(&guard->units(), nullptr, guard->apiEnvironment());
        return {form->data()};
    };
    auto save = [guard, form, memberContact, invoiceId] {
        // Save does nothing when the changes or the form have gone or any field fails its check.
        if (!guard || !*form || !(*form)->check())
            return;
        guard->saveItemLater(memberContact, invoiceId, (*form)->values());
    };
    return form_page::open(changes->appContext(),
                           {QStringLiteral("Sale Item"), FormMode::New, std::move(cells), std::move(save), {}});
}

form_page::Handle openInvoiceEdit(InvoiceChanges *changes, const SaleInvoice &invoice,
                                  const QList<SingleValue> &finance)
{
    QPointer<InvoiceChanges> guard(changes);
    auto form = std::make_shared<QPointer<InvoiceEditForm>>();
    // The handle exists only after form_page::open returns, but save and cancel are made before
    // that; they share this pointer and read it when they run, after the assignment below has
    // filled it.
    auto page = std::make_shared<form_page::Handle>();
    auto cells = [form, invoice, finance]() -> QList<QWidget *> {
        auto *edit = new InvoiceEditForm(finance);
        InvoiceEditForm::Values start;
        // The form edits the invoice date in local time; Save passes on only its date part.
        start.invDate = invoice.invDate.toLocalTime();
        // Without a finance company the start values keep their defaults for it.
        if (invoice.financeCompany) {
            start.financeCompany = invoice.financeCompany->id;
            start.financeName = invoice.financeCompany->valueName;
        }
        start.isGstBilling = invoice.isGstBilling;
        edit->load(start);
        *form = edit;
        return {edit};
    };
    auto save = [guard, form, invoice, page] {
        if (!guard || !*form || !(*form)->validate())
            return;
        const InvoiceEditForm::Values values = (*form)->values();
        guard->saveInvoiceEdit(invoice, {values.invDate.date(), values.financeCompany, values.isGstBilling}, *page);
    };
    // Cancel gets the page's completion callback; with the changes gone it is called at once, and
    // otherwise cancelInvoice receives it with the page's handle.
    auto cancel = [guard, invoice, page](std::function<void()> done) {
        if (!guard) {
            done();
            return;
        }
        guard->cancelInvoice(invoice, *page, std::move(done));
    };
    *page = form_page::open(changes->appContext(), {QStringLiteral("Sale Invoice"), FormMode::Edit, std::move(cells),
                                                    std::move(save), std::move(cancel)});
    return *page;
}

form_page::Handle openShown(const AppContext *context, const QString &title, const QList<Shown> &shown)
{
    // The values are copied into the builder, which makes one read-only field per value, named by
    // its key and wrapped two to a line.
    auto cells = [shown] {
        QList<QWidget *> out;
        for (const Shown &one : shown) {
            toolkit::FormField *field = record_form::shownField(one.label);
            field->setObjectName(one.key);
            field->setText(one.value);
            out.append(new TwoPart(field));
        }
        return out;
    };
    form_page::FormPage page{title, FormMode::New, std::move(cells), {}, {}};
    page.readOnly = true;
    return form_page::open(context, std::move(page));
}

void openOnRequest(InvoiceChanges *changes, QObject *context)
{
    // A null `changes` connects nothing.
    if (!changes)
        return;
    // The signals come from `changes` itself, so it lives while each of these runs; a request another view has
    // answered already is left alone.
    QObject::connect(changes, &InvoiceChanges::invoiceEditWanted, context,
                     [changes](const SaleInvoice &invoice, const QList<SingleValue> &finance) {
                         if (changes->takePageRequest())
                             openInvoiceEdit(changes, invoice, finance);
                     });
    QObject::connect(changes, &InvoiceChanges::itemLaterWanted, context,
                     [changes](const QString &memberContact, const QString &invoiceId) {
                         if (changes->takePageRequest())
                             changes->itemLaterOpened(openItemLater(changes, memberContact, invoiceId));
                     });
    QObject::connect(changes, &InvoiceChanges::shownWanted, context,
                     [changes](const QString &title, const QList<Shown> &shown) {
                         if (changes->takePageRequest())
                             openShown(changes->appContext(), title, shown);
                     });
}

} // namespace sale_pages

#include "modules/allSale/views/sale_pages.h"

#include <memory>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/app_context.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/invoice_changes.h"
#include "modules/allSale/controllers/new_sale.h"
#include "modules/allSale/views/sale_billing_form.h"
#include "modules/allSale/views/sale_item_form.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "routes/app_pages.h"

namespace sale_pages {

ShoppingController *openCart(NewSale *sale, const QString &title)
{
    AppContext *context = AppContext::current();
    if (!sale || !context || !context->navigator || !context->registry)
        return nullptr;
    QPointer<NewSale> guard(sale);
    ShoppingController::FieldsBuilder itemForm = [guard]() -> QList<QWidget *> {
        if (!guard)
            return {};
        return {new SaleItemForm(&guard->units(), guard, guard->apiEnvironment())};
    };
    // The cart page never runs this (its save is the billing panel's); kept for the page's contract.
    ShoppingController::FormAction trigger = [guard] {
        if (guard && guard->list())
            common_utils::innerPageValidation(guard->global(), guard->list());
    };
    const QVariantMap arguments =
        ShoppingController::arguments(title, QStringLiteral("NEW"), std::move(itemForm), std::move(trigger),
                                      CartHostRef::of(sale), CartRef::of(sale->cartItems));
    const QString route = QStringLiteral("/shopping");
    context->navigator->push(route, AppPages::factory(route), arguments);
    ShoppingController *page = context->registry->existing<ShoppingController>();
    if (!page || page->isClosed() || !page->isPageInFront())
        return nullptr;
    QPointer<ShoppingController> pageGuard(page);
    QObject::connect(sale, &NewSale::panelWanted, page, [guard, pageGuard](const sale_forms::PanelSetup &setup) {
        if (!pageGuard)
            return;
        pageGuard->sideBarFields.set([guard, setup]() -> QList<QWidget *> {
            if (!guard)
                return {};
            return {new SaleBillingForm(setup, guard)};
        });
    });
    return page;
}

form_page::Handle openItemLater(InvoiceChanges *changes, const QString &memberContact, const QString &invoiceId)
{
    QPointer<InvoiceChanges> guard(changes);
    auto form = std::make_shared<QPointer<SaleItemForm>>();
    auto cells = [guard, form]() -> QList<QWidget *> {
        if (!guard)
            return {};
        *form = new SaleItemForm(&guard->units(), nullptr, guard->apiEnvironment());
        return {form->data()};
    };
    auto save = [guard, form, memberContact, invoiceId] {
        if (!guard || !*form || !(*form)->check())
            return;
        guard->saveItemLater(memberContact, invoiceId, (*form)->values());
    };
    return form_page::open({QStringLiteral("Sale Item"), FormMode::New, std::move(cells), std::move(save), {}});
}

form_page::Handle openInvoiceEdit(InvoiceChanges *changes, const SaleInvoice &invoice,
                                  const QList<SingleValue> &finance)
{
    QPointer<InvoiceChanges> guard(changes);
    auto form = std::make_shared<QPointer<InvoiceEditForm>>();
    auto page = std::make_shared<form_page::Handle>();
    auto cells = [form, invoice, finance]() -> QList<QWidget *> {
        auto *edit = new InvoiceEditForm(finance);
        InvoiceEditForm::Values start;
        start.invDate = invoice.invDate.toLocalTime();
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
    auto cancel = [guard, invoice, page](std::function<void()> done) {
        if (!guard) {
            done();
            return;
        }
        guard->cancelInvoice(invoice, *page, std::move(done));
    };
    *page = form_page::open(
        {QStringLiteral("Sale Invoice"), FormMode::Edit, std::move(cells), std::move(save), std::move(cancel)});
    return *page;
}

form_page::Handle openShown(const QString &title, const QList<Shown> &shown)
{
    auto cells = [shown] {
        QList<QWidget *> out;
        for (const Shown &one : shown) {
            auto *field = new toolkit::FormField(toolkit::FormField::Kind::ReadOnly);
            field->setObjectName(one.key);
            field->setLabel(one.label);
            field->setText(one.value);
            out.append(new TwoPart(field));
        }
        return out;
    };
    auto page = std::make_shared<form_page::Handle>();
    *page = form_page::open({title, FormMode::New, std::move(cells), [page] { page->close(); }, {}});
    return *page;
}

} // namespace sale_pages

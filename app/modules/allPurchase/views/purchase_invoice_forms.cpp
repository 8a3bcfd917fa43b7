/*
 * Builds the two form pages that the "Vendor Purchase" cards ask for: the edit of a saved
 * invoice's date, number, discount and charges, and one more unit for a saved invoice. Each opener
 * shares the form pointer and the page handle among its cells, save and cancel lambdas through
 * shared_ptr. The form exists only once form_page builds the cells, and the handle only once
 * open() returns. A save checks the form first and only then hands its values and the page handle
 * to PurchaseInvoiceChanges. openOnRequest connects the controller's request signals to these
 * openers.
 */
#include "modules/allPurchase/views/purchase_invoice_forms.h"

#include <memory>

#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/rules/money.h"
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"
#include "modules/allPurchase/views/purchase_forms.h"
#include "toolkit/widgets/icon_font.h"

namespace {

using record_form::Cell;

// The discount of an invoice cannot pass what its units cost together.
toolkit::ValidationRule notAboveSubTotal(double subTotal)
{
    // Both sides are compared in whole paise, not as doubles. A value toPaise cannot convert, or a
    // discount above the sub total, fails with discountFault. For example, with a sub total of
    // 1000, "1000" passes and "1000.01" fails. Text that is not a number reads as 0 here and is
    // left to amountRule.
    return [subTotal](const QString &text) -> std::optional<QString> {
        const std::optional<money::Paise> discount = money::toPaise(text.trimmed().toDouble());
        const std::optional<money::Paise> limit = money::toPaise(subTotal);
        if (!discount || !limit || *discount > *limit)
            return purchase_calculation::discountFault;
        return std::nullopt;
    };
}

} // namespace

// subTotal is fixed when the form is built, so the discount is checked against the invoice's
// finalSubTotal as it was when the page opened.
PurchaseInvoiceEditForm::PurchaseInvoiceEditForm(double subTotal, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("purchaseInvoiceEditForm"));
    auto *date = put(Cell::Half, QStringLiteral("invDate"), new DatePickField(QDateTime::currentDateTime()));
    date->setLabel(QStringLiteral("Purchase Date"));
    date->addRule(form_validators::required());
    put(Cell::Half, QStringLiteral("invNumber"),
        record_form::wordsField(QStringLiteral("Invoice #"), {form_validators::required()}, QStringLiteral("-")));
    put(Cell::Half, QStringLiteral("invDiscount"),
        record_form::decimalField(QStringLiteral("Discount - If Any"),
                                  {purchase_forms::amountRule(), notAboveSubTotal(subTotal)}));
    put(Cell::Half, QStringLiteral("invAddCharges"),
        record_form::decimalField(QStringLiteral("Charges - If Any"), {purchase_forms::amountRule()}));
}

void PurchaseInvoiceEditForm::load(const Values &values)
{
    // An invalid stored date leaves the field on the current date it was built with.
    if (DatePickField *date = datePickAt(QStringLiteral("invDate")); date && values.invDate.isValid())
        date->setDate(values.invDate.date());
    setText(QStringLiteral("invNumber"), values.invNumber);
    setText(QStringLiteral("invDiscount"), values.invDiscount);
    setText(QStringLiteral("invAddCharges"), values.invAddCharges);
}

PurchaseInvoiceEditForm::Values PurchaseInvoiceEditForm::values() const
{
    Values out;
    out.invDate = dateTimeAt(QStringLiteral("invDate"));
    out.invNumber = text(QStringLiteral("invNumber"));
    out.invDiscount = text(QStringLiteral("invDiscount"));
    out.invAddCharges = text(QStringLiteral("invAddCharges"));
    return out;
}

namespace purchase_invoice_forms {

form_page::Handle openInvoiceEdit(PurchaseInvoiceChanges *changes, const PurchaseInvoice &invoice, bool offerCancel)
{
    QPointer<PurchaseInvoiceChanges> guard(changes);
    // The lambdas each hold a copy of this pointer, and all of them see the form once cells()
    // builds it. The QPointer turns null if the page destroys the form.
    auto form = std::make_shared<QPointer<PurchaseInvoiceEditForm>>();
    // Filled only after form_page::open returns. Save and cancel read it when they run, which is
    // later.
    auto page = std::make_shared<form_page::Handle>();
    auto cells = [form, invoice]() -> QList<QWidget *> {
        // `invoice` is the copy taken at the request. The form starts from it, and save hands that
        // same copy back to the controller.
        auto *edit = new PurchaseInvoiceEditForm(invoice.finalSubTotal);
        edit->load({invoice.invDate.toLocalTime(), invoice.invNumber, money::shortestText(invoice.invDiscount),
                    money::shortestText(invoice.invAddCharges)});
        *form = edit;
        return {edit};
    };
    auto save = [guard, form, page, invoice] {
        // A failing rule leaves the page open with the field's error, and nothing is sent.
        if (!guard || !*form || !(*form)->validate())
            return;
        const PurchaseInvoiceEditForm::Values values = (*form)->values();
        // The rules have passed: both amounts read as numbers.
        purchase_invoice_changes::InvoiceEdit edit;
        edit.invDate = values.invDate.date();
        edit.invNumber = values.invNumber;
        // Each amount goes as a number and also as the text typed, in the two fields below.
        edit.invDiscount = record_form::decimalOf(values.invDiscount);
        edit.invAddCharges = record_form::decimalOf(values.invAddCharges);
        edit.invDiscountText = values.invDiscount;
        edit.invAddChargesText = values.invAddCharges;
        guard->saveInvoiceEdit(invoice, edit, *page);
    };
    // Left empty unless offerCancel is set; the empty function is what form_page receives then.
    std::function<void(std::function<void()>)> cancel;
    if (offerCancel) {
        cancel = [guard, page, invoice](std::function<void()> done) {
            // With the controller gone, `done` still runs, so the page's cancel step still
            // finishes.
            if (!guard) {
                done();
                return;
            }
            guard->cancelInvoice(invoice, *page, std::move(done));
        };
    }
    *page = form_page::open(changes->appContext(), {QStringLiteral("Purchase Invoice"), FormMode::Edit,
                                                    std::move(cells), std::move(save), std::move(cancel)});
    return *page;
}

form_page::Handle openItemLater(PurchaseInvoiceChanges *changes, const PurchaseInvoice &invoice)
{
    QPointer<PurchaseInvoiceChanges> guard(changes);
    auto form = std::make_shared<QPointer<PurchaseItemForm>>();
    auto page = std::make_shared<form_page::Handle>();
    auto cells = [guard, form]() -> QList<QWidget *> {
        // Without a controller or its purchase entry the page opens with no cells.
        if (!guard || !guard->entry())
            return {};
        *form = new PurchaseItemForm(guard->entry(), nullptr, PurchaseItemForm::Use::SingleUnit);
        // The unit's fields stand on one card across the page, as the cart page's item form does.
        auto *card =
            new MyCard(false, QString(), toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE896),
                       {new OnePart(form->data())});
        card->setObjectName(QStringLiteral("itemCard"));
        return {card};
    };
    auto save = [guard, form, page, invoice] {
        if (!guard || !*form || !(*form)->validate())
            return;
        guard->saveItemLater(invoice, (*form)->values(), *page);
    };
    *page = form_page::open(changes->appContext(),
                            {QStringLiteral("Purchase Item"), FormMode::New, std::move(cells), std::move(save), {}});
    return *page;
}

void openOnRequest(PurchaseInvoiceChanges *changes, QObject *context)
{
    if (!changes)
        return;
    // The signals come from `changes` itself, so it lives while each of these runs; a request another view has
    // answered already is left alone.
    QObject::connect(changes, &PurchaseInvoiceChanges::invoiceEditWanted, context,
                     [changes](const PurchaseInvoice &invoice, bool offerCancel) {
                         // Several views may listen. Only the first to claim the request opens the
                         // page; the rest skip it.
                         if (changes->takePageRequest())
                             openInvoiceEdit(changes, invoice, offerCancel);
                     });
    QObject::connect(changes, &PurchaseInvoiceChanges::itemLaterWanted, context,
                     [changes](const PurchaseInvoice &invoice) {
                         if (changes->takePageRequest())
                             openItemLater(changes, invoice);
                     });
}

} // namespace purchase_invoice_forms

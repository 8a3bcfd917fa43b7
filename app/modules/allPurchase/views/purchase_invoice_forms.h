#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>

#include "dataModels/purchase_invoice.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/form_page.h"

class PurchaseInvoiceChanges;

// The header of a saved purchase invoice: "Purchase Date", "Invoice #", "Discount - If Any" and "Charges - If Any".
// Discount and charges must be numbers of at least 0, and the discount no more than the invoice's subtotal.
class PurchaseInvoiceEditForm : public RecordForm {
    Q_OBJECT
public:
    struct Values {
        QDateTime invDate;
        QString invNumber;
        QString invDiscount;
        QString invAddCharges;
    };
    explicit PurchaseInvoiceEditForm(double subTotal, QWidget *parent = nullptr);
    void load(const Values &values);
    Values values() const;
};

// The pages of the later changes of a purchase invoice. A controller asks for a page with values and gets back only
// the page's handle; the forms hand it their typed values.
namespace purchase_invoice_forms {

// The edit form ("Purchase Invoice") started from the invoice; its Save hands the checked values to
// PurchaseInvoiceChanges::saveInvoiceEdit; with `offerCancel` its delete cancels the invoice.
form_page::Handle openInvoiceEdit(PurchaseInvoiceChanges *changes, const PurchaseInvoice &invoice, bool offerCancel);

// The item form ("Purchase Item") without "Add To Cart"; its Save hands the checked values to
// PurchaseInvoiceChanges::saveItemLater.
form_page::Handle openItemLater(PurchaseInvoiceChanges *changes, const PurchaseInvoice &invoice);

// Opens the pages `changes` asks for (its edit form, its add-unit form) for as long as `context` (the Purchase
// screen's view) lives.
void openOnRequest(PurchaseInvoiceChanges *changes, QObject *context);

} // namespace purchase_invoice_forms

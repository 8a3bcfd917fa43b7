#pragma once

#include <QString>

#include "dataModels/sale_invoice.h"
#include "lockedFiles/values/invoice_card_values.h"

class QObject;
namespace common_utils {
struct MediaSource;
}

// What the rows of the Sale screen's two lists show and ask, in values: the cards that draw them are the Sale view's
// (views/sale_cards.h). Whatever a card shows beyond its invoice (expanded or not) is kept by whoever provides
// SaleCardActions.
namespace all_sale_controller {

// What the Sale screen's cards read and ask of the screen's controller; the cards know nothing else of it.
class SaleCardActions {
public:
    // The lists the cards show.
    enum class List { Records, Details };

    virtual ~SaleCardActions() = default;
    // The cards call nothing once this object has gone (the controller behind the actions).
    virtual QObject *cardContext() = 0;
    // The invoice now at `index` of a list; null past its end. Valid until that list changes.
    virtual const SaleInvoice *cardInvoice(List list, int index) const = 0;
    // Whether the card of an invoice of "Sale Records" is expanded; toggleExpanded flips the one at `index`.
    virtual bool isExpanded(const QString &invoiceId) const = 0;
    virtual void toggleExpanded(int index) = 0;
    // A line's delete, after its confirmation: `lineCount` units were on the invoice when the line was drawn.
    virtual void deleteSaleLine(const QString &invoiceId, const QString &stockId, int lineCount) = 0;
    // "Add New": one more unit sold on the invoice.
    virtual void addUnitToInvoice(const QString &memberContact, const QString &invoiceId) = 0;
    // "Edit": the invoice's date, finance company and GST billing.
    virtual void editInvoice(const QString &invoiceId) = 0;
    // "Payment Info" of an invoice whose payment was received.
    virtual void showPaymentInfo(const SaleInvoice &invoice) = 0;
    // The invoice number: the print page of the invoice.
    virtual void openPrintPage(const SaleInvoice &invoice) = 0;
    virtual void callContact(const QString &contact) = 0;
    // Puts `sku` on the clipboard and, shortly after, says "SKU Copied".
    virtual void copySku(const QString &sku) = 0;
    // Where the pictures of the cards' lines are shown from.
    virtual common_utils::MediaSource cardMedia() const = 0;
};

// The buttons of an expanded "Sale Records" card.
enum class SaleCardAction { PaymentInfo, AddNew, Edit };

// What the cards show of an invoice.
// The head: "GST" on the date block only where `gstMark` (Sale Records) and the invoice is a GST bill; the amount
// `finalNetAmount` as an Indian price; `finalQty` + " PC"; the finance company's name when there is one.
InvoiceHeadValues saleHeadValues(const SaleInvoice &invoice, bool gstMark);
// The expanded body: finalBasicPrice + " + " + finalGstAmount + " - " + invDiscount + " = " + finalSubTotal as plain
// decimals, a line per unit in invoice order, then "Payment Info" (paid invoices only), "Add New" and "Edit".
InvoiceBodyValues saleBodyValues(const common_utils::MediaSource &media, const SaleInvoice &invoice);
// One unit of an expanded card: model, the SKU plainly (also for a unit billed with its SKU hidden: this is the
// shop's own view), brand " | " colour, the price split, and "Delete Item" on an invoice of two or more units,
// "Cancel Invoice" on the only one; the model's picture from `media`.
InvoiceLineValues saleLineValues(const common_utils::MediaSource &media, const sale_invoice::Stock &unit,
                                 int lineCount);
// One unit of a "Sale Details" card: the SKU, and brand | model | colour | GST percent + "%".
UnitInfoValues saleUnitValues(const sale_invoice::Stock &unit);

} // namespace all_sale_controller

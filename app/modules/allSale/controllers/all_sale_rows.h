#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include "dataModels/sale_invoice.h"
#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/invoice_fold_card.h"

class QObject;

// The rows of the Sale screen's two lists, drawn with the kit's invoice cards (lockedFiles/cards/invoice_cards.h). Each
// card holds its position and rereads the invoice there whenever it is drawn, so a card widget can be recycled for
// another invoice (see ModuleController::RowBuilder). Whatever a card shows beyond its invoice (expanded or not) is
// kept by whoever provides SaleCardActions.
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
};

// Row builders of the list areas: `recycled` is a row this builder made earlier for the same tab, or null; it is
// refilled for `index` and returned.
QWidget *tab1Row(SaleCardActions *actions, int index, QWidget *recycled);
QWidget *tab2Row(SaleCardActions *actions, int index, QWidget *recycled);

// The buttons of an expanded "Sale Records" card.
enum class SaleCardAction { PaymentInfo, AddNew, Edit };

// What the cards show of an invoice.
// The head: "GST" on the date block only where `gstMark` (Sale Records) and the invoice is a GST bill; the amount
// `finalNetAmount` as an Indian price; `finalQty` + " PC"; the finance company's name when there is one.
InvoiceHeadValues saleHeadValues(const SaleInvoice &invoice, bool gstMark);
// The expanded body: finalBasicPrice + " + " + finalGstAmount + " - " + invDiscount + " = " + finalSubTotal as plain
// decimals, a line per unit in invoice order, then "Payment Info" (paid invoices only), "Add New" and "Edit".
InvoiceBodyValues saleBodyValues(const SaleInvoice &invoice);
// One unit of an expanded card: model, the SKU plainly (also for a unit billed with its SKU hidden: this is the
// shop's own view), brand " | " colour, the price split, and "Delete Item" on an invoice of two or more units,
// "Cancel Invoice" on the only one.
InvoiceLineValues saleLineValues(const sale_invoice::Stock &unit, int lineCount);
// One unit of a "Sale Details" card: the SKU, and brand | model | colour | GST percent + "%".
UnitInfoValues saleUnitValues(const sale_invoice::Stock &unit);

// What both cards share: the position, the actions and the invoice as last drawn (what the card's actions act on).
// Its head's contact calls and its invoice number opens the print page.
class SaleCard {
public:
    virtual ~SaleCard() = default;
    int index() const { return m_index; }
    // Shows the invoice now at `index`.
    void setIndex(int index);
    virtual void refresh() = 0;

protected:
    SaleCard(int index, SaleCardActions *actions);
    // Null once the actions have gone.
    SaleCardActions *cardActions() const { return m_context ? m_actions : nullptr; }
    // Reads the invoice at the card's position of `list` into m_invoice; false past the end.
    bool readInvoice(SaleCardActions::List list);
    void copySku(const QString &sku);
    void callContact(const QString &contact);
    // `id` is the invoice whose number was tapped: the card may show another one by now.
    void openPrintPage(const QString &id);

    int m_index;
    SaleInvoice m_invoice;

private:
    SaleCardActions *m_actions;
    QPointer<QObject> m_context;
};

// A card of Sale Records: the kit's folding card, expanded while the actions say its invoice is.
class Tab1Display : public InvoiceFoldCard, public SaleCard {
    Q_OBJECT
public:
    Tab1Display(int index, SaleCardActions *actions, QWidget *parent = nullptr);

    void refresh() override;

    // Null while collapsed.
    InvoiceBody *expanded() const { return body(); }

private:
    void toggle();
    void act(SaleCardAction action);
    void deleteLine(const QString &invoiceId, const QString &stockId);
};

// A card of Sale Details: the head and one UnitInfoBar per unit; not expandable.
class Tab2Display : public QFrame, public SaleCard {
    Q_OBJECT
public:
    Tab2Display(int index, SaleCardActions *actions, QWidget *parent = nullptr);

    void refresh() override;

    InvoiceHead *head() const { return m_head; }

    QList<UnitInfoBar *> units() const { return m_units.mid(0, m_shownUnits); }

private:
    InvoiceHead *m_head;
    // Kept when the card is recycled; the first m_shownUnits are shown.
    QList<UnitInfoBar *> m_units;
    qsizetype m_shownUnits = 0;
};

} // namespace all_sale_controller

#pragma once

#include <functional>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "dataModels/purchase_invoice.h"
#include "lockedFiles/actions/page_request.h"
#include "lockedFiles/kit/form_page.h"
#include "lockedFiles/requests/save_guard.h"
#include "modules/allPurchase/controllers/purchase_calculation.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "toolkit/message_kind.h"

class AllPurchaseController;
class ApiEnvironment;
class GlobalController;
struct AppContext;

// What the later changes of a purchase invoice send, apart from any widget or request.
namespace purchase_invoice_changes {

inline const QString cancelInvoiceLabel = QStringLiteral("Cancel Invoice");
inline const QString deleteItemLabel = QStringLiteral("Delete Item");

// Every unit of the invoice still in stock (also for an invoice without units): only then may it be cancelled.
bool allInStock(const PurchaseInvoice &invoice);
// The delete a line offers: none for a unit no longer in stock; "Cancel Invoice" for the only unit of an invoice
// whose units are all in stock; "Delete Item" otherwise.
QString deleteLabel(const purchase_invoice::Stock &line, qsizetype lineCount, bool allInStock);
// Where a line's delete goes: "custom/modifyPurchase" while the invoice keeps other units, else
// "custom/cancelPurchaseInvoice" (its last unit gone, the invoice goes too).
QString deletePath(qsizetype lineCount);
// The body of a line's delete, for the path above.
nlohmann::ordered_json lineDeleteBody(const PurchaseInvoice &invoice, const QString &stockId);
// "custom/modifyPurchase" with "deleteSingle": actionType, skipMiddleWare, invId, stockId.
nlohmann::ordered_json deleteSingleBody(const QString &invId, const QString &stockId);
// "custom/cancelPurchaseInvoice": skipMiddleWare, invId, stockIds, transactionId.
nlohmann::ordered_json cancelBody(const QString &invId, const QStringList &stockIds, const QString &transactionId);
// The cancel of a whole invoice: every unit's _id in line order and the invoice's ledger entry.
nlohmann::ordered_json cancelInvoiceBody(const PurchaseInvoice &invoice);

// The header of an invoice as edited: discount and charges as numbers, checked before they are sent, and as the
// texts in their fields, which are sent.
struct InvoiceEdit {
    QDate invDate;
    QString invNumber;
    double invDiscount = 0;
    double invAddCharges = 0;
    QString invDiscountText;
    QString invAddChargesText;
};
// "custom/modifyPurchase" with "editInvoice": actionType, invId, stockId "", skipMiddleWare, invDate ("y-MM-dd"),
// invNumber, invDiscount and invAddCharges (the texts in the fields).
nlohmann::ordered_json editInvoiceBody(const QString &invId, const InvoiceEdit &edit);

// The source of the units an invoice brought in ("Vendor" or "Barter"): its units' source, else its member's type.
// A unit added later comes from the same source, so an exchange-in stays one.
QString purchaseSourceOf(const PurchaseInvoice &invoice);
// "custom/modifyPurchase" with "addSingle": actionType, product, pcolor, sku, gstPercent, basicPrice, gstAmount,
// costPrice, purchaseSource, invId, stockId "", skipMiddleWare.
nlohmann::ordered_json addSingleBody(const QString &invId, const purchase_calculation::PurchaseCart &line,
                                     const QString &purchaseSource);

} // namespace purchase_invoice_changes

// The later changes of a saved purchase invoice, reached from its card on "Vendor Purchase": removing a unit still
// in stock (the last one cancels the invoice), editing its header (date, number, discount, charges) with the
// cancellation of the whole invoice as the edit form's delete while every unit is in stock, and adding one more unit
// with the purchase entry's item form. Which cards are unfolded is kept here by invoice, since list rows are
// recycled. Its forms are the views' (views/purchase_invoice_forms.h): it asks for their pages by signals with values,
// and the forms hand it their values.
//
// Owned by the Purchase screen's controller: the list whose invoices it changes and reloads after a change.
class PurchaseInvoiceChanges : public QObject {
    Q_OBJECT
public:
    explicit PurchaseInvoiceChanges(AllPurchaseController *list);
    ~PurchaseInvoiceChanges() override;

    GlobalController *global() const;
    ApiEnvironment *apiEnvironment() const;
    // The list's context (its navigator opens the pages of the changes); null without one.
    AppContext *appContext() const;
    PurchaseEntry *entry() const;
    // The invoice of "Vendor Purchase" with this _id; null when the list no longer holds it.
    const PurchaseInvoice *invoice(const QString &invoiceId) const;
    // The invoice at `index` of "Vendor Purchase"; null past its end. Valid until that list changes.
    const PurchaseInvoice *invoiceAt(int index) const;

    // ---- the cards

    bool isExpanded(const QString &invoiceId) const { return m_expanded.contains(invoiceId); }
    // Folds or unfolds the card of the invoice; the list draws it again.
    void toggleExpanded(const QString &invoiceId);
    // A line's delete, after its confirmation: with the delete right, "deleteSingle" or the cancel of the invoice.
    void deleteLine(const QString &invoiceId, const QString &stockId);
    void callContact(const QString &contact);
    void copySku(const QString &sku);

    // ---- the forms

    // "Edit": the header form of the invoice, with the edit right; it offers the cancellation while every unit is
    // in stock. Both forms set formEditReference to the invoice ("0" when none opens).
    void myFormInvoice(const QString &invoiceId);
    // "Add New": the item form for one more unit of the invoice, with the edit right.
    void addItemLater(const QString &invoiceId);

    // The edit form's save, for the invoice as the form was opened on: with the edit right, discount and charges of
    // at least 0 and the discount no more than the invoice's subtotal. `page` is the form page it closes once the
    // server has agreed.
    void saveInvoiceEdit(const PurchaseInvoice &invoice, const purchase_invoice_changes::InvoiceEdit &edit,
                         const form_page::Handle &page);
    // The edit form's delete: with the delete right, the cancel of the whole invoice. `done` runs once at the end.
    void cancelInvoice(const PurchaseInvoice &invoice, const form_page::Handle &page, std::function<void()> done);
    // The add form's save: with the edit right, a picked model ("No Product Selected") and a price that is a number
    // ("Value must be numeric."), the unit with its price split and the invoice's own purchase source.
    void saveItemLater(const PurchaseInvoice &invoice, const purchase_entry::ItemValues &values,
                       const form_page::Handle &page);
    // A view's claim on the page asked for by a signal below, before it opens it (see PageRequest).
    bool takePageRequest() { return m_pageRequest.claim(); }

signals:
    // The header form of `invoice` is to be opened; with `offerCancel` its delete cancels the invoice.
    void invoiceEditWanted(const PurchaseInvoice &invoice, bool offerCancel);
    // The item form for one more unit of `invoice` is to be opened.
    void itemLaterWanted(const PurchaseInvoice &invoice);

private:
    void showToast(const QString &message, toolkit::MessageKind kind) const;
    // The invoice a form is about to open for, with the edit right ("Limited Access!" otherwise), stored in
    // formEditReference ("0" when no form opens).
    const PurchaseInvoice *formInvoice(const QString &invoiceId);
    // Starts the list over after a change the server has made, on `tab`.
    void refreshList(int tab);
    // Posts a change of a form page to "custom/modifyPurchase" under the save guard; on success the page closes,
    // the message shows, `afterSuccess` runs and the tab in front starts over.
    void sendFormChange(const nlohmann::ordered_json &body, const form_page::Handle &page,
                        std::function<void()> afterSuccess);

    QPointer<AllPurchaseController> m_list;
    SaveGuard m_guard;
    QSet<QString> m_expanded;
    PageRequest m_pageRequest;
};

#pragma once

#include "dataModels/on_hold.h"
#include "dataModels/sale_invoice.h"
#include "dataModels/second_stock.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/values/invoice_card_values.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "modules/holdPurchase/controllers/hold_payment.h"
#include "toolkit/rx.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class GlobalController;

// What the payment form shows when it opens, decided by the controller.
struct PaymentFormSetup {
    QString title;
    // One field per payment method, in the order of the master list, each starting at "0".
    QList<hold_payment::MethodAmount> methods;
    // The finance card: shown for a financed invoice, titled with the company's name and " Info".
    bool financed = false;
    QString financeTitle;
};

// What a card of the "On-Hold" list shows: the head (date, customer, contact, the unit's price) and the held unit.
struct HoldCardValues {
    InvoiceHeadValues head;
    UnitInfoValues unit;
    // The held unit's "_id", returned with the hold.
    QString unitId;
    // The question a tap asks before the return (hold_payment::returnQuestion).
    QString returnQuestion;
    friend bool operator==(const HoldCardValues &, const HoldCardValues &) = default;
};

// What a card of the "Pending Sale" list shows: the head, and the body while the card is expanded.
using PendingCardValues = InvoiceFoldValues;

// The "Hold & Pending" screen: units held for customers (tab "On-Hold", by hold date, no search), which can be
// returned to stock, and the sale invoices whose payment is still to be collected (tab "Pending Sale", searched by
// invoice number), whose payment is recorded on the payment form.
//
// Lives on the UI thread from its first use until the dashboard's route is removed. Every reply is guarded against
// the controller having gone (the REST client's receiver) and against being stale: list pages by the paging
// helpers' generations, the trade-in list by a LatestReplyGate ticket per opening of the payment form.
class HoldPurchaseController : public TabbedModuleController<OnHold, SaleInvoice> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;
    // The buttons of an expanded pending card.
    enum class CardAction { PaymentInfo };

    explicit HoldPurchaseController(const AppDeps &deps, QObject *parent = nullptr);

    GlobalController *global() const { return m_global; }

    // The invoice whose payment the form records; set by the pending card's "Payment Info".
    std::optional<SaleInvoice> paymentInvoice;
    // The customer's pre-owned units offered as a trade-in, loaded when the payment form opens.
    toolkit::Rx<bool> secondLoading{false};
    QList<SecondStock> secondStocks;
    toolkit::RxList<SearchableDropDown> secondOptions;
    // The unit handed in as part of the payment; cleared when the form opens.
    std::optional<SecondStock> selectedSecond;

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;

    // The held unit of a card goes back to stock ("custom/returnOnHold"), once the card's "Return" was confirmed.
    // Needs the edit right; one return at a time.
    void saveReturned(const QString &holdId, const QString &unitId);
    bool isReturning() const { return m_returning; }

    // "Payment Info" of the pending invoice `invoiceId`: opens the payment form for it.
    void showPaymentInfo(const QString &invoiceId);
    // Opens the payment form for paymentInvoice: the trade-in choice emptied and reloaded for its customer.
    void myFormPayment();
    PaymentFormSetup paymentForm() const;
    // Loads the customer's pre-owned units that can still be traded in. Only the reply to the latest load, for the
    // invoice still on the form, fills the choices.
    void fetchSecondDropData();
    // The trade-in chosen on the form ("" for none).
    void chooseSecond(const QString &unitId);
    // The payment form's save: with the add right, checked (see hold_payment::paymentBody) and posted to
    // "custom/savePayment"; on success the form closes, the message shows and the list starts over.
    using ModuleController::saveFormData2;
    void saveFormData2(const hold_payment::PaymentFormValues &values);

    // The cards.
    HoldCardValues holdCard(int index) const;
    PendingCardValues pendingCard(int index) const;
    void toggleExpanded(int index);
    void callContact(const QString &contact);
    void copySku(const QString &sku);
    // The print page of the pending invoice `invoiceId`.
    void openPrintPage(const QString &invoiceId);

protected:
    void onInit() override;
    void onReady() override;

private:
    void fetchPage(int tab, const list_query::Where &where, std::function<void()> done = {});
    void showPendingTitle();
    const OnHold *holdAt(int index) const;
    const SaleInvoice *pendingAt(int index) const;

    QPointer<GlobalController> m_global;
    SaveGuard m_guard;
    bool m_returning = false;
    // _id of the pending invoices whose cards are expanded (kept here: row widgets are recycled).
    QSet<QString> m_expanded;
    LatestReplyGate m_tradeInLoads;
    // One ticket per opened payment form: a save's reply closes the form only while no other form opened since.
    LatestReplyGate m_openedForm;
    LatestReplyGate::Ticket m_formTicket = 0;
};

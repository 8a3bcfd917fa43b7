#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"

#include <QPointer>

class QLabel;
class QProgressBar;

// The payment form of a pending invoice: "Credit Amount", "Additional Discount", the "Second Purchase" trade-in
// (a progress bar while the customer's units load), one field per payment method, and for a financed invoice the
// finance card ("Down Payment", "EMI Amount", "Total Emi's", "Remarks").
class PaymentForm : public RecordForm {
    Q_OBJECT
public:
    PaymentForm(HoldPurchaseController *controller, const PaymentFormSetup &setup, QWidget *parent = nullptr);
    hold_payment::PaymentFormValues values() const;

    toolkit::SearchableDropDownField *tradeIn() const { return m_tradeIn; }
    QProgressBar *tradeInProgress() const { return m_progress; }

private:
    void showTradeIns();

    QPointer<HoldPurchaseController> m_controller;
    PaymentFormSetup m_setup;
    toolkit::SearchableDropDownField *m_tradeIn;
    QProgressBar *m_progress;
};

// The "Hold & Pending" screen: "On-Hold" without search, "Pending Sale" with its search; no add button, no drawer.
class HoldPurchaseView : public ModuleScreen {
    Q_OBJECT
public:
    explicit HoldPurchaseView(HoldPurchaseController *controller, QWidget *parent = nullptr);
};

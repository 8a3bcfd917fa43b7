#pragma once

#include "lockedFiles/kit/module_screen.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"

// The "Finance & Methods" screen: two lists with search, no drawer.
class FinancePaymentView : public ModuleScreen {
    Q_OBJECT
public:
    explicit FinancePaymentView(FinancePaymentController *controller, QWidget *parent = nullptr);
};

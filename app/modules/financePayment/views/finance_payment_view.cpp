/*
 * Builds the finance-company and payment-method screen on ModuleScreen as two tabs, each with its
 * own name-and-remarks form from master_forms::perTab. The forms save through the controller's
 * saveFormData1 and saveFormData2.
 */
#include "modules/financePayment/views/finance_payment_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/master_forms.h"

FinancePaymentView::FinancePaymentView(FinancePaymentController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, false}, {true, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("FinancePaymentView"));
    // Without a controller the screen keeps only its object name: no tab rows and no forms are set
    // up.
    if (!controller)
        return;
    useTabRows(controller);
    // The first lambda builds the first tab's form and the second lambda builds the second tab's
    // form.
    setFormFactory(master_forms::perTab(
        controller,
        [](FinancePaymentController *c) {
            // Only the finance-company form gets an image slot; the payment-method form passes an
            // empty string for it.
            return master_forms::nameRemarks(
                c, {QStringLiteral("Finance Company"), QStringLiteral("valueName"), QStringLiteral("HDB/BFL")},
                QString::fromUtf16(common_utils::firstImageSlot), c->financeForm(),
                &FinancePaymentController::saveFormData1);
        },
        [](FinancePaymentController *c) {
            return master_forms::nameRemarks(
                c, {QStringLiteral("Payment Method"), QStringLiteral("methodName"), QStringLiteral("Cash/Paytm/Bank")},
                QString(), c->paymentMethodForm(), &FinancePaymentController::saveFormData2);
        }));
}

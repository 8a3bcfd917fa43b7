#include "modules/financePayment/views/finance_payment_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/master_forms.h"

FinancePaymentView::FinancePaymentView(FinancePaymentController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, false}, {true, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("FinancePaymentView"));
    if (!controller)
        return;
    QPointer<FinancePaymentController> guard(controller);
    useTabRows(controller);
    setFormFactory([guard](int tab, FormMode) -> FormContent {
        if (!guard)
            return {};
        if (tab == 0) {
            return master_forms::nameRemarks(
                guard.data(),
                {QStringLiteral("Finance Company"), QStringLiteral("valueName"), QStringLiteral("HDB/BFL")},
                QString::fromUtf16(common_utils::firstImageSlot), guard->financeForm(),
                &FinancePaymentController::saveFormData1);
        }
        return master_forms::nameRemarks(
            guard.data(),
            {QStringLiteral("Payment Method"), QStringLiteral("methodName"), QStringLiteral("Cash/Paytm/Bank")},
            QString(), guard->paymentMethodForm(), &FinancePaymentController::saveFormData2);
    });
}

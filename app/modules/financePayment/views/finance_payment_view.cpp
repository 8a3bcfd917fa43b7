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
    GlobalController *global = controller->global();
    useRecordRows(0, [guard](int index) { return guard ? guard->tab1Row(index) : RecordRowValues{}; });
    useRecordRows(1, [guard](int index) { return guard ? guard->tab2Row(index) : RecordRowValues{}; });

    setFormFactory([guard, global](int tab, FormMode) -> FormContent {
        if (!guard)
            return {};
        if (tab == 0) {
            auto *picture = new PictureUploader(guard, global, QString::fromUtf16(common_utils::firstImageSlot),
                                                QString::fromUtf16(common_utils::profilePictureFolder));
            auto *form = new NameRemarksForm(
                {QStringLiteral("Finance Company"), QStringLiteral("valueName"), QStringLiteral("HDB/BFL")}, picture);
            form->load(guard->financeForm());
            QPointer<NameRemarksForm> shown(form);
            return {form, [guard, shown] {
                        if (guard && shown)
                            guard->saveFormData1(shown->values());
                    }};
        }
        auto *form = new NameRemarksForm(
            {QStringLiteral("Payment Method"), QStringLiteral("methodName"), QStringLiteral("Cash/Paytm/Bank")},
            nullptr);
        form->load(guard->paymentMethodForm());
        QPointer<NameRemarksForm> shown(form);
        return {form, [guard, shown] {
                    if (guard && shown)
                        guard->saveFormData2(shown->values());
                }};
    });
}

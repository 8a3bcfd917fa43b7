/*
 * Builds the payment form of a pending invoice, and the screen that makes and recycles the cards
 * of both tabs. The form lays out its fields from the controller's PaymentFormSetup. It redraws
 * the trade-in choice whenever the controller's loading flag or options change, and reads its
 * fields back into PaymentFormValues for the controller's save. The screen's row builders reuse a
 * recycled card of the matching type or create one, connecting its signals to the controller
 * through a QPointer, so a signal after the controller is gone does nothing. The form factory
 * builds a form only for tab 1 while an invoice is chosen.
 */
#include "modules/holdPurchase/views/hold_purchase_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "modules/holdPurchase/views/hold_purchase_cards.h"
#include "toolkit/widgets/text_label.h"

#include <QLabel>
#include <QProgressBar>

using record_form::Cell;

namespace {

// Keys of the fixed fields; values() reads them back by the same keys, while each payment method's
// field is keyed by its methodId instead.
const QString payCreditKey = QStringLiteral("creditAmount");
const QString payDiscountKey = QStringLiteral("additionalDiscount");
const QString payTradeInKey = QStringLiteral("secondPurchase");
const QString payDownPaymentKey = QStringLiteral("downPayment");
const QString payEmiAmountKey = QStringLiteral("emiAmount");
const QString payTotalEmisKey = QStringLiteral("totalEmis");
const QString payEmiRemarksKey = QStringLiteral("emiRemarks");

// Every amount field needs a value that is numeric; "Remarks" is the one field created without
// rules.
QList<toolkit::ValidationRule> payAmountRules()
{
    return {record_form::required(), form_validators::numeric()};
}

} // namespace

// ---- PaymentForm

PaymentForm::PaymentForm(HoldPurchaseController *controller, const PaymentFormSetup &setup, QWidget *parent)
    : RecordForm(parent)
    , m_controller(controller)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("paymentForm"));
    // Credit and discount start at "0", so an untouched form still satisfies the required rule.
    put(Cell::Half, payCreditKey, record_form::decimalField(QStringLiteral("Credit Amount"), payAmountRules()))
        ->setText(QStringLiteral("0"));
    put(Cell::Half, payDiscountKey, record_form::decimalField(QStringLiteral("Additional Discount"), payAmountRules()))
        ->setText(QStringLiteral("0"));

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("secondLoading"));
    // A range of 0..0 makes the bar a busy indicator with no progress value.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    putWidget(Cell::Full, m_progress);
    m_tradeIn = put(Cell::Full, payTradeInKey, record_form::dropDownField(QStringLiteral("Second Purchase"), {}));
    m_tradeIn->setHint(QStringLiteral("Select Second Purchase"));
    member_panel::opensByWidthClass(m_tradeIn);
    // The dropdown's selection reaches the controller only while the controller exists, because
    // the form may outlive it.
    QPointer<HoldPurchaseController> guard(controller);
    connect(m_tradeIn, &toolkit::SearchableDropDownField::entrySelected, this,
            [guard](const toolkit::DropDownEntry &entry) {
                if (guard)
                    guard->chooseSecond(entry.id);
            });

    // Method fields follow the setup's order and start from each method's typed text.
    for (const hold_payment::MethodAmount &method : setup.methods)
        put(Cell::Half, method.methodId, record_form::decimalField(method.methodName, payAmountRules()))
            ->setText(method.typed);

    // The finance fields exist only for a financed invoice, and values() reads them only in that
    // case.
    if (setup.financed) {
        auto *title = new toolkit::TextLabel(setup.financeTitle);
        title->setObjectName(QStringLiteral("financeTitle"));
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        putWidget(Cell::Full, title);
        put(Cell::Half, payDownPaymentKey, record_form::decimalField(QStringLiteral("Down Payment"), payAmountRules()));
        put(Cell::Half, payEmiAmountKey, record_form::decimalField(QStringLiteral("EMI Amount"), payAmountRules()));
        put(Cell::Half, payTotalEmisKey, record_form::digitsField(QStringLiteral("Total Emi's"), payAmountRules()));
        put(Cell::Half, payEmiRemarksKey, record_form::wordsField(QStringLiteral("Remarks")));
    }

    // A change to either the loading flag or the options redraws the trade-in cell; the call after
    // these subscriptions draws the state already present when the form opens.
    if (controller) {
        controller->secondLoading.subscribe(this, [this] { showTradeIns(); });
        controller->secondOptions.subscribe(this, [this] { showTradeIns(); });
    }
    showTradeIns();
}

void PaymentForm::showTradeIns()
{
    const bool loading = m_controller && m_controller->secondLoading();
    // The progress bar stands in for the choice while the units load.
    const auto showCell = [this](QWidget *widget, bool shown) {
        // When the widget sits in a cell of the form, the whole cell (with its label) is hidden; a
        // widget placed directly in the form is hidden itself.
        if (QWidget *cell = widget->parentWidget(); cell && cell != this)
            cell->setVisible(shown);
        else
            widget->setVisible(shown);
    };
    showCell(m_progress, loading);
    showCell(m_tradeIn, !loading);
    // "No Trade-In" first, so a choice can be taken back.
    QList<toolkit::DropDownEntry> entries = {
        {QString(), QStringLiteral("no trade-in"), QStringLiteral("No Trade-In"), QString()}};
    if (m_controller)
        entries += common_utils::toDropDownEntries(m_controller->secondOptions.items());
    const QString chosen = m_controller && m_controller->selectedSecond ? m_controller->selectedSecond->id : QString();
    // Nothing is chosen when the form opens, so the hint shows; "No Trade-In" stays shown once it was picked.
    const bool tookBack = m_tradeIn->selectedEntry() && m_tradeIn->selectedEntry()->id.isEmpty();
    m_tradeIn->setEntries(entries);
    if (!chosen.isEmpty() || tookBack)
        record_form::showChoice(m_tradeIn, chosen);
    else
        m_tradeIn->setSelectedEntry(std::nullopt);
}

hold_payment::PaymentFormValues PaymentForm::values() const
{
    hold_payment::PaymentFormValues values;
    values.creditAmount = text(payCreditKey);
    values.additionalDiscount = text(payDiscountKey);
    values.secondPurchase = chosenId(payTradeInKey);
    // One entry per method of the setup, carrying the method's name along with the amount typed.
    for (const hold_payment::MethodAmount &method : m_setup.methods)
        values.methods.append({method.methodId, method.methodName, text(method.methodId)});
    values.financed = m_setup.financed;
    if (m_setup.financed) {
        values.downPayment = text(payDownPaymentKey);
        values.emiAmount = text(payEmiAmountKey);
        values.totalEmis = text(payTotalEmisKey);
        values.emiRemarks = text(payEmiRemarksKey);
    }
    return values;
}

// ---- HoldPurchaseView

HoldPurchaseView::HoldPurchaseView(HoldPurchaseController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{false, false}, {true, false}}}, parent)
{
    setObjectName(QStringLiteral("HoldPurchaseView"));
    // Without a controller the screen stays empty: no row builders and no form factory are set.
    if (!controller)
        return;
    // Nothing is added on this screen.
    hideFloatingButton();
    QPointer<HoldPurchaseController> guard(controller);

    setRowBuilder(0, [guard](int index, QWidget *recycled) -> QWidget * {
        // A recycled widget of another type casts to null and a new card is made. Connections are
        // made only when the card is created, with the card as context, so a recycled card is not
        // connected twice.
        auto *card = qobject_cast<HoldCard *>(recycled);
        if (!card) {
            card = new HoldCard;
            connect(card, &HoldCard::returnConfirmed, card, [guard](const QString &holdId, const QString &unitId) {
                if (guard)
                    guard->saveReturned(holdId, unitId);
            });
            connect(card, &HoldCard::callRequested, card, [guard](const QString &contact) {
                if (guard)
                    guard->callContact(contact);
            });
            connect(card, &HoldCard::skuCopyRequested, card, [guard](const QString &sku) {
                if (guard)
                    guard->copySku(sku);
            });
        }
        // Each draw refills the card from the controller, or with empty values once the controller
        // is gone.
        card->show(guard ? guard->holdCard(index) : HoldCardValues{});
        return card;
    });

    setRowBuilder(1, [guard](int index, QWidget *recycled) -> QWidget * {
        auto *card = qobject_cast<PendingCard *>(recycled);
        if (!card) {
            card = new PendingCard;
            // The row index is not captured, because the card is recycled; the invoice is found in
            // tab2Data by the id the card shows.
            connect(card, &InvoiceFoldCard::toggleRequested, card, [guard, card] {
                if (!guard)
                    return;
                // The card's invoice, wherever the list holds it now.
                for (int i = 0; i < guard->tab2Data.size(); ++i) {
                    if (guard->tab2Data.at(i).id == card->values().head.id) {
                        guard->toggleExpanded(i);
                        // Inside a list the row has been drawn again already; on its own it draws itself.
                        if (card->values().expanded != guard->pendingCard(i).expanded)
                            card->show(guard->pendingCard(i));
                        return;
                    }
                }
            });
            connect(card, &PendingCard::paymentInfoRequested, card, [guard](const QString &id) {
                if (guard)
                    guard->showPaymentInfo(id);
            });
            connect(card, &PendingCard::printRequested, card, [guard](const QString &id) {
                if (guard)
                    guard->openPrintPage(id);
            });
            connect(card, &PendingCard::callRequested, card, [guard](const QString &contact) {
                if (guard)
                    guard->callContact(contact);
            });
            connect(card, &PendingCard::skuCopyRequested, card, [guard](const QString &sku) {
                if (guard)
                    guard->copySku(sku);
            });
        }
        card->show(guard ? guard->pendingCard(index) : PendingCardValues{});
        return card;
    });

    setFormFactory([guard](int tab, FormMode) -> FormContent {
        // Only tab 1 ("Pending Sale") with paymentInvoice set gets a form; anything else gets
        // empty content.
        if (!guard || tab != 1 || !guard->paymentInvoice)
            return {};
        const PaymentFormSetup setup = guard->paymentForm();
        // The save reads the shown form's values at the moment of saving and hands them to the
        // controller while it exists.
        FormContent content = formContent(new PaymentForm(guard, setup), [guard](PaymentForm &shown) {
            if (guard)
                guard->saveFormData2(shown.values());
        });
        content.title = setup.title;
        // A payment form offers no delete.
        content.offersDelete = false;
        return content;
    });
}

/*
 * Drives the two-tab hold screen: the first tab lists units on hold, the second lists sale
 * invoices whose payment is not received, each loaded in pages from "common/getAll". The card
 * methods turn list entries, looked up by index, into display values; returning a hold and saving
 * a payment post to custom endpoints and then reload the selected tab. The payment flow is
 * showPaymentInfo, which picks the invoice, then myFormPayment, which loads the member's trade-in
 * units and opens the form, then saveFormData2, which checks the form through
 * hold_payment::paymentBody and posts it. LatestReplyGate tickets drop replies that belong to an
 * earlier opening.
 */
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/text_direction.h"

#include <exception>

HoldPurchaseController::HoldPurchaseController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<OnHold, SaleInvoice>(deps, parent)
    , m_global(deps.global)
    , m_guard(m_global)
{
    setObjectName(QStringLiteral("HoldPurchaseController"));
    totalTabs = 2;
}

void HoldPurchaseController::onInit()
{
    tab1Title.set(QStringLiteral("On-Hold"));
    tab2Title.set(QStringLiteral("Pending Sale"));
    // The tabs sort by hold date and by invoice number, and both pages use the shared pageSize.
    tab1DataModel = on_hold::onHoldFromJson;
    tab2DataModel = sale_invoice::saleInvoiceFromJson;
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("OnHold"), "holdDate", pageSize, QStringLiteral("OnHold Info"));
    fetchTab2 = list_query::initialRequest(QStringLiteral("SaleInvoice"), "invNumber", pageSize,
                                           QStringLiteral("Payment Info"));
}

void HoldPurchaseController::onReady()
{
    // The pending tab loads when it is chosen.
    fetchDataTab1(QStringLiteral("init"));
}

void HoldPurchaseController::fetchPage(int tab, const list_query::Where &where, std::function<void()> done)
{
    const TabMembers members = this->tab(tab);
    // When the tab has no more pages, nothing is sent and done never runs, so a caller's
    // follow-up, such as the pending caption, is skipped too.
    if (!members.moreData->value())
        return;
    // The tab's base request is paged with where, pageSize and the tab's current page.
    api_utils::fetchBodyData(this, tab,
                             list_query::pageRequest(*members.fetchBody, where, pageSize, members.usePage->value()),
                             QStringLiteral("common/getAll"), std::move(done));
}

void HoldPurchaseController::fetchDataTab1(const QString &)
{
    // The held units' one fixed condition, sent as it is.
    list_query::Where where;
    where.live().lone();
    fetchPage(0, where);
}

void HoldPurchaseController::fetchDataTab2(const QString &)
{
    list_query::Where where;
    // A search adds a regex filter on the displayed invoice number; the unpaid condition and
    // live() always apply.
    if (!tab2SearchText.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("invNumberDisplay"), tab2SearchText));
    where.condition({{"isPaymentReceived", false}}).live();
    // The QPointer lets the reply callback do nothing if the controller is destroyed before the
    // page arrives.
    QPointer<HoldPurchaseController> self(this);
    fetchPage(1, where, [self] {
        if (!self)
            return;
        // A failed first page has counted nothing: "[0 Bills]" would read as nothing pending, and the count of the
        // list before would not belong to this search. The caption goes without a count until a page loads.
        if (self->tabLoadFailure(1).value() == LoadFailure::FirstPage)
            self->tab2Title.set(QStringLiteral("Pending Sale"));
        else
            self->showPendingTitle();
    });
}

void HoldPurchaseController::showPendingTitle()
{
    // The invoices in the list now: every page loaded so far, after the search.
    tab2Title.set(hold_payment::pendingTitle(tab2Data.size()));
}

// ---- the held units

const OnHold *HoldPurchaseController::holdAt(int index) const
{
    // A negative or past-the-end index gives null, and the card builders then return default
    // values.
    return index >= 0 && index < tab1Data.size() ? &tab1Data.at(index) : nullptr;
}

HoldCardValues HoldPurchaseController::holdCard(int index) const
{
    const OnHold *hold = holdAt(index);
    if (!hold)
        return {};
    HoldCardValues card;
    InvoiceHeadValues &head = card.head;
    head.id = hold->id;
    head.date = DateBlockValues::fromDateText(hold->holdDate.toIsoString());
    head.title = hold->memberId.memberName;
    head.contact = hold->memberId.memberContact;
    head.amount = common_utils::indianPriceFormat(hold->stock.sellingPrice);
    card.unit = {hold->stock.sku, hold_payment::heldUnitText(*hold)};
    card.unitId = hold->stock.id;
    // The confirmation text travels with the card, so a tap can ask without another lookup.
    card.returnQuestion = hold_payment::returnQuestion(*hold);
    return card;
}

void HoldPurchaseController::saveReturned(const QString &holdId, const QString &unitId)
{
    // Asked after the card's confirmation.
    if (m_returning || !m_global || !m_global->isEditAllowed())
        return;
    m_returning = true;
    // The toast goes through a QPointer copy and is skipped if the global controller is gone by
    // the time the reply arrives.
    QPointer<GlobalController> global = m_global;
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/returnOnHold"), HttpMethod::Post, hold_payment::returnBody(holdId, unitId), true,
            this,
            [this, global](const ApiReply &reply) {
                m_returning = false;
                if (global)
                    global->showToast(reply.message(), toolkit::MessageKind::Success);
                // After a return, the selected tab is reset and fetched again from the server.
                common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("server"));
            },
            [this](const ApiFailure &) { m_returning = false; });
}

// ---- the pending invoices

const SaleInvoice *HoldPurchaseController::pendingAt(int index) const
{
    return index >= 0 && index < tab2Data.size() ? &tab2Data.at(index) : nullptr;
}

PendingCardValues HoldPurchaseController::pendingCard(int index) const
{
    const SaleInvoice *invoice = pendingAt(index);
    if (!invoice)
        return {};
    PendingCardValues card;
    InvoiceHeadValues &head = card.head;
    head.id = invoice->id;
    head.date = DateBlockValues::fromDateText(invoice->invDate.toIsoString());
    head.title = invoice->memberId.memberName;
    head.contact = invoice->memberId.memberContact;
    head.amount = common_utils::indianPriceFormat(invoice->finalNetAmount);
    head.number = invoice->invNumberDisplay;
    head.quantity = bill_labels::quantityText(invoice->finalQty);
    if (invoice->financeCompany)
        head.caption = invoice->financeCompany->valueName;
    // Expansion is keyed by invoice id, so it follows the invoice rather than its position in the
    // list.
    card.expanded = m_expanded.contains(invoice->id);
    // A collapsed card carries only its head; the body with its lines and button is built only
    // when expanded.
    if (!card.expanded)
        return card;
    InvoiceBodyValues &body = card.body;
    body.id = invoice->id;
    // The bill's discount is taken off its lines, so the line shows it: without it the sum would not add up.
    body.totals = bill_labels::saleTotalsLine(invoice->finalBasicPrice, invoice->finalGstAmount, invoice->invDiscount,
                                              invoice->finalSubTotal);
    for (const sale_invoice::Stock &unit : invoice->stock) {
        InvoiceLineValues line;
        line.id = unit.id;
        line.title = unit.product.modelName;
        line.sku = unit.sku;
        line.subText = toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                       toolkit::isolated(unit.pcolor.valueName);
        line.priceText = bill_labels::salePriceSplit(unit.saleBasicPrice, unit.saleGstAmount, unit.gstPercent,
                                                     unit.saleDiscount, unit.sellingPrice);
        line.picture = record_rows::modelPicture(mediaSource(), unit.product.profileImage);
        body.lines.append(line);
    }
    // The button is identified by CardAction::PaymentInfo cast to int.
    body.buttons.append({int(CardAction::PaymentInfo), QStringLiteral("Payment Info"), QStringLiteral("paymentInfo")});
    return card;
}

void HoldPurchaseController::toggleExpanded(int index)
{
    const SaleInvoice *invoice = pendingAt(index);
    if (!invoice)
        return;
    // remove() returns false when the id is absent, so one call toggles: the first tap inserts the
    // id and the second removes it.
    if (!m_expanded.remove(invoice->id))
        m_expanded.insert(invoice->id);
    // The record is unchanged; the list is told so it draws and measures the card again.
    tab2Data.update(index, [](SaleInvoice &) {});
}

void HoldPurchaseController::callContact(const QString &contact)
{
    callOrCopy(m_global, contact);
}

void HoldPurchaseController::copySku(const QString &sku)
{
    invoice_links::copySku(m_global, this, sku);
}

void HoldPurchaseController::openPrintPage(const QString &invoiceId)
{
    // The invoice is found by id among the loaded pending invoices; an unknown id opens nothing.
    for (const SaleInvoice &invoice : tab2Data.items()) {
        if (invoice.id == invoiceId) {
            invoice_links::openPrintPage(
                appContext(), invoice_links::saleInvoicePrintArguments(
                                  m_global, invoice.id, invoice.memberId.memberEmail, invoice.memberId.memberContact));
            return;
        }
    }
}

// ---- the payment

void HoldPurchaseController::showPaymentInfo(const QString &invoiceId)
{
    // An id that is not among the loaded pending invoices leaves paymentInvoice and the form
    // unchanged.
    for (const SaleInvoice &invoice : tab2Data.items()) {
        if (invoice.id == invoiceId) {
            paymentInvoice = invoice;
            myFormPayment();
            return;
        }
    }
}

void HoldPurchaseController::myFormPayment()
{
    if (!paymentInvoice)
        return;
    // The previous trade-in choice is dropped so it cannot carry over to another invoice.
    selectedSecond.reset();
    fetchSecondDropData();
    // Each opening takes a new ticket; the save reply compares against it to decide whether the
    // form closes.
    m_formTicket = m_openedForm.next();
    emit formRequested(1, FormMode::New);
}

PaymentFormSetup HoldPurchaseController::paymentForm() const
{
    PaymentFormSetup setup;
    if (!paymentInvoice)
        return setup;
    setup.title = hold_payment::paymentTitle(*paymentInvoice);
    if (m_global) {
        for (const PaymentMethods &method : m_global->paymentMethodList)
            setup.methods.append({method.id, method.methodName, QStringLiteral("0")});
    }
    const auto &finance = paymentInvoice->financeCompany;
    // A finance company counts only with a non-empty id, the same test paymentBody uses for
    // emiInfo.
    setup.financed = finance.has_value() && !finance->id.isEmpty();
    if (setup.financed)
        setup.financeTitle = toolkit::isolated(finance->valueName) + QStringLiteral(" Info");
    return setup;
}

void HoldPurchaseController::fetchSecondDropData()
{
    // The ticket is taken and the lists are cleared first, so units of an earlier load never show
    // and any of its replies are dropped.
    const LatestReplyGate::Ticket ticket = m_tradeInLoads.next();
    secondStocks.clear();
    secondOptions.clear();
    // With no invoice, nothing is requested and the loading flag is turned off.
    if (!paymentInvoice) {
        secondLoading.set(false);
        return;
    }
    secondLoading.set(true);
    const QString invoiceId = paymentInvoice->id;
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post,
            hold_payment::tradeInRequest(paymentInvoice->memberId.id), true, this,
            [this, ticket, invoiceId](const ApiReply &reply) {
                // A reply for an earlier opening (another invoice, or the same one opened again) is dropped.
                if (!m_tradeInLoads.isCurrent(ticket) || !paymentInvoice || paymentInvoice->id != invoiceId)
                    return;
                QList<SecondStock> units;
                // A parse failure is caught and leaves units empty, so the dropdown shows no
                // trade-ins instead of breaking the form.
                try {
                    units = api_utils::apiJsonHelper(second_stock::secondStockFromJson, reply);
                } catch (const std::exception &) {
                    // An unreadable list leaves the choice empty; the rest of the form works.
                }
                secondStocks = units;
                QList<SearchableDropDown> entries;
                for (const SecondStock &unit : units)
                    entries.append(hold_payment::tradeInEntry(unit));
                // secondOptions was cleared when this load started, so it now holds only this
                // load's entries.
                secondOptions.append(std::move(entries));
                secondLoading.set(false);
            },
            [this, ticket](const ApiFailure &) {
                // A stale failure does not turn off the loading flag of the current load.
                if (m_tradeInLoads.isCurrent(ticket))
                    secondLoading.set(false);
            });
}

void HoldPurchaseController::chooseSecond(const QString &unitId)
{
    // The reset comes first, so an empty or unknown id leaves no trade-in chosen.
    selectedSecond.reset();
    for (const SecondStock &unit : secondStocks) {
        if (!unitId.isEmpty() && unit.id == unitId) {
            selectedSecond = unit;
            return;
        }
    }
}

void HoldPurchaseController::saveFormData2(const hold_payment::PaymentFormValues &values)
{
    if (!paymentInvoice || !m_global)
        return;
    // After begin() succeeds, every path ends in failed() or formSaved(), including the permission
    // check just after it.
    if (!m_guard.begin())
        return;
    if (!m_global->isAddAllowed()) {
        m_guard.failed();
        return;
    }
    // The trade-in is looked up among the loaded units by the form's id; its cost comes from that
    // list, not from the form.
    chooseSecond(values.secondPurchase);
    std::optional<hold_payment::TradeIn> tradeIn;
    if (selectedSecond)
        tradeIn = hold_payment::TradeIn{selectedSecond->id, selectedSecond->costPrice};
    const auto outcome = hold_payment::paymentBody(*paymentInvoice, values, tradeIn);
    if (const auto *refused = std::get_if<hold_payment::Refusal>(&outcome)) {
        m_global->showToast(refused->message, toolkit::MessageKind::Error);
        m_guard.failed();
        // refuseSave gets the refused field's key, which is empty for an amount mismatch.
        m_global->refuseSave(m_global->sharedFormKey, refused->field);
        return;
    }
    // The ticket is copied at send time, so a form reopened while the request is in flight stays
    // open when the reply arrives.
    const LatestReplyGate::Ticket ticket = m_formTicket;
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/savePayment"), HttpMethod::Post, std::get<nlohmann::ordered_json>(outcome), true,
            this,
            [this, ticket](const ApiReply &reply) {
                m_guard.formSaved(this, selectedTab(), reply, QStringLiteral("server"),
                                  m_openedForm.isCurrent(ticket) ? SaveGuard::FormAfterSave::Close
                                                                 : SaveGuard::FormAfterSave::StaysOpen);
            },
            [this](const ApiFailure &) { m_guard.failed(); });
}

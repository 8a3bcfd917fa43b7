/*
 * Carries out the later changes to saved sale invoices from the Sale cards: it sends the edit,
 * cancel, add-unit and single-unit delete requests, builds the payment-info values and opens the
 * print page. Pages are never opened here; a method emits a ...Wanted signal through
 * m_pageRequest.ask, and a view claims it with takePageRequest. For the add-unit form, the view
 * hands the page back through itemLaterOpened so that saveItemLater can close it. Each successful
 * change restarts the owning AllSaleController's list through refreshList. The two saves set the
 * global isProcessing flag before sending and clear it in their reply handlers.
 */
#include "modules/allSale/controllers/invoice_changes.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/sale_export.h"

namespace {

const QString noUnitToAdd = QStringLiteral("No Product Selected");

} // namespace

// selectedUnit is a reference bound to m_units.selectedUnit, which is valid only because m_units
// is declared before it in the class and so is built first.
InvoiceChanges::InvoiceChanges(AllSaleController *list)
    : QObject(list)
    , m_units(unitLookupSetup(list), this)
    , selectedUnit(m_units.selectedUnit)
    , m_list(list)
{
    setObjectName(QStringLiteral("InvoiceChanges"));
}

InvoiceChanges::~InvoiceChanges() = default;

GlobalController *InvoiceChanges::global() const
{
    // m_list is a QPointer, so once the list is gone this returns null and callers do nothing.
    return m_list ? m_list->global() : nullptr;
}

AppContext *InvoiceChanges::appContext() const
{
    return m_list ? m_list->appContext() : nullptr;
}

ApiEnvironment *InvoiceChanges::apiEnvironment() const
{
    return m_list ? m_list->apiEnvironment() : nullptr;
}

void InvoiceChanges::showToast(const QString &message, toolkit::MessageKind kind) const
{
    if (m_list)
        m_list->showToast(message, kind);
}

void InvoiceChanges::refreshList(std::optional<int> tab)
{
    if (m_list)
        common_utils::resetThenFetchNewData(m_list, tab.value_or(m_list->selectedTab()), QStringLiteral("Server"));
}

// ---- what the changes send

nlohmann::ordered_json InvoiceChanges::invoiceEditBody(const nlohmann::ordered_json &listRequest,
                                                       const SaleInvoice &invoice, const InvoiceEdit &edit)
{
    // The list's request keys are kept; a non-object request is replaced by an empty object.
    nlohmann::ordered_json body = listRequest.is_object() ? listRequest : nlohmann::ordered_json::object();
    nlohmann::ordered_json useData = nlohmann::ordered_json::object();
    // An invalid date, such as a null QDate, sends no "invDate" key at all.
    if (edit.invDate.isValid())
        useData["invDate"] = date_time_handler::myDateForInput(QDateTime(edit.invDate, QTime(0, 0))).toStdString();
    // A company counts as present only if it has a non-empty id.
    const bool hadFinance = invoice.financeCompany.has_value() && !invoice.financeCompany->id.isEmpty();
    if (!edit.financeCompany.isEmpty())
        useData["financeCompany"] = edit.financeCompany.toStdString();
    else if (hadFinance)
        // Left out, the server would keep the old company: an explicit empty value clears it.
        useData["financeCompany"] = "";
    // "isGstBilling" is always sent, even when it is unchanged.
    useData["isGstBilling"] = edit.isGstBilling;
    body["useData"] = std::move(useData);
    // These keys are written after the copy, so they replace any keys of the same name in
    // listRequest.
    body["useUpdateWhere"] = invoice.id.toStdString();
    body["skipMiddleWare"] = true;
    return body;
}

QString InvoiceChanges::paymentLogText(const SaleInvoice &invoice, const QString &key)
{
    const nlohmann::ordered_json *value = sale_export::paymentEntry(invoice.paymentLogs, key.toStdString());
    if (!value)
        return QStringLiteral("0");
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    // The stored number as the server wrote it: 30498.0 stays "30498.0", 30498 "30498", 4999.5 "4999.5".
    return QString::fromStdString(value->dump());
}

QVariantMap InvoiceChanges::printArguments(const SaleInvoice &invoice) const
{
    return invoice_links::saleInvoicePrintArguments(global(), invoice.id, invoice.memberId.memberEmail,
                                                    invoice.memberId.memberContact);
}

// ---- the invoice edit

void InvoiceChanges::myFormInvoice(const QString &invoiceId)
{
    GlobalController *g = global();
    // Without the edit right or the list, nothing is recorded and no page is asked for.
    if (!g || !g->isEditAllowed() || !m_list)
        return;
    // The reference is set before the search, so it holds even if the invoice is not found.
    m_list->formEditReference.set(invoiceId);
    // Only tab1Data is searched; an id that is not there opens no page.
    for (const SaleInvoice &invoice : m_list->tab1Data.items()) {
        if (invoice.id == invoiceId) {
            m_pageRequest.ask([&] { emit invoiceEditWanted(invoice, g->financeValues); });
            return;
        }
    }
}

void InvoiceChanges::saveInvoiceEdit(const SaleInvoice &invoice, const InvoiceEdit &edit, const form_page::Handle &page)
{
    GlobalController *g = global();
    if (!g || !m_list)
        return;
    // A GST bill names the customer's GST number, as a new sale requires.
    if (edit.isGstBilling && !invoice.isGstBilling && sale_forms::isBlank(invoice.memberId.memberGst)) {
        g->showToast(QStringLiteral("GST is Made Compulsory"), toolkit::MessageKind::Error);
        return;
    }
    g->isProcessing.set(true);
    // The body is built from the list's current fetchTab1 request.
    const nlohmann::ordered_json body = invoiceEditBody(m_list->fetchTab1, invoice, edit);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, this,
            [this, page](const ApiReply &reply) {
                // The page closes only on success; on failure the form stays open for another try.
                page.close();
                showToast(reply.message(), toolkit::MessageKind::Success);
                refreshList();
                if (GlobalController *g = global())
                    g->isProcessing.set(false);
            },
            [this](const ApiFailure &) {
                // "Failed" on Save for 2 s before the busy flag goes, so the button never looks ready between.
                common_utils::apiFailButtonWork(global(), QStringLiteral("Save"));
                if (GlobalController *g = global())
                    g->isProcessing.set(false);
            });
}

void InvoiceChanges::cancelInvoice(const SaleInvoice &invoice, const form_page::Handle &page,
                                   std::function<void()> done)
{
    GlobalController *g = global();
    // done() is called on every path (no right, success or failure), so the caller's wait always
    // ends.
    if (!g || !g->isDeleteAllowed()) {
        done();
        return;
    }
    // Every unit of the invoice is listed, so the cancellation covers them all.
    nlohmann::ordered_json stockIds = nlohmann::ordered_json::array();
    for (const sale_invoice::Stock &unit : invoice.stock)
        stockIds.push_back(unit.id.toStdString());
    const nlohmann::ordered_json body = {
        {"skipMiddleWare", true}, {"invId", invoice.id.toStdString()}, {"stockIds", std::move(stockIds)}};
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/cancelInvoice"), HttpMethod::Post, body, true, this,
            [this, page, done](const ApiReply &reply) {
                page.close();
                showToast(reply.message(), toolkit::MessageKind::Success);
                // Tab 0 is used here, not the current tab.
                refreshList(0);
                done();
            },
            [done](const ApiFailure &) { done(); });
}

// ---- a unit added to an invoice

void InvoiceChanges::addItemLater(const QString &memberContact, const QString &invoiceId)
{
    GlobalController *g = global();
    if (!g || !g->isEditAllowed() || !m_list)
        return;
    m_list->formEditReference.set(invoiceId);
    // The form starts with no unit: one looked up for another invoice is never added here.
    m_units.forget();
    // The handle of any earlier add-unit form is dropped; itemLaterOpened supplies the new one.
    m_itemLaterPage = {};
    m_pageRequest.ask([&] { emit itemLaterWanted(memberContact, invoiceId); });
}

void InvoiceChanges::saveItemLater(const QString &memberContact, const QString &invoiceId,
                                   const std::optional<sale_forms::ItemValues> &values)
{
    // This is guarded as a QPointer because it is also the reply's context object in place of
    // this.
    QPointer<GlobalController> g(global());
    if (!g || !g->isEditAllowed())
        return;
    g->isProcessing.set(true);
    auto stop = [g](const QString &message) {
        g->showToast(message, toolkit::MessageKind::Error);
        g->isProcessing.set(false);
    };
    // With no looked-up unit, an error toast shows and the busy flag is cleared.
    if (!selectedUnit) {
        stop(noUnitToAdd);
        return;
    }
    // Missing values clear the flag without a toast.
    if (!values) {
        g->isProcessing.set(false);
        return;
    }
    // A non-empty text means the price or discount is refused, and that text becomes the toast.
    const QString fault = sale_calculation::priceDiscountFault(values->price, values->discount);
    if (!fault.isEmpty()) {
        stop(fault);
        return;
    }
    const nlohmann::ordered_json body = sale_forms::addSaleLaterBody(*selectedUnit, *values, memberContact, invoiceId);
    // Replies come back on g, so this object may be gone by then; the success handler checks self
    // before touching it.
    QPointer<InvoiceChanges> self(this);
    // The handle is copied now, so the reply closes the form that was open at save time even if
    // addItemLater resets m_itemLaterPage before then.
    const form_page::Handle page = m_itemLaterPage;
    // The global controller receives the reply: the busy flag is always cleared.
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/addSaleLater"), HttpMethod::Post, body, true, g,
            [self, g, page](const ApiReply &reply) {
                page.close();
                g->showToast(reply.message(), toolkit::MessageKind::Success);
                if (self) {
                    // The unit is forgotten after a successful save, so the next add starts with
                    // none.
                    self->m_units.forget();
                    self->refreshList();
                }
                g->isProcessing.set(false);
            },
            [g](const ApiFailure &) { g->isProcessing.set(false); });
}

// ---- the payment information

void InvoiceChanges::myFormPayment(const SaleInvoice &invoice)
{
    // Values appear in this order: credit, second hand, then each payment method in list order.
    // Any key missing from paymentLogs shows "0".
    QList<sale_forms::Shown> shown{
        {QStringLiteral("creditAmount"), QStringLiteral("Credit Amount"),
         paymentLogText(invoice, QStringLiteral("credit"))},
        {QStringLiteral("second"), QStringLiteral("Second Hand"), paymentLogText(invoice, QStringLiteral("second"))},
    };
    if (GlobalController *g = global()) {
        for (const PaymentMethods &method : std::as_const(g->paymentMethodList))
            shown.append({method.id, method.methodName, paymentLogText(invoice, method.id)});
    }
    const QString title =
        QStringLiteral("Payment Info : Total : ") + common_utils::indianPriceFormat(invoice.finalNetAmount);
    m_pageRequest.ask([&] { emit shownWanted(title, shown); });
}

// ---- one unit of a card

void InvoiceChanges::deleteSaleLine(const QString &invoiceId, const QString &stockId, int lineCount)
{
    // Asked after the confirmation: a refused right shows its warning and sends nothing.
    GlobalController *g = global();
    if (!g || !g->isDeleteAllowed())
        return;
    QString path;
    nlohmann::ordered_json body = {{"skipMiddleWare", true}, {"invId", invoiceId.toStdString()}};
    // This is the same two-unit threshold that chose the card's "Delete Item" / "Cancel Invoice"
    // label.
    if (lineCount >= 2) {
        path = QStringLiteral("custom/deleteSaleSingle");
        body["stockId"] = stockId.toStdString();
    } else {
        // The invoice's only unit: removing it is cancelling the invoice.
        path = QStringLiteral("custom/cancelInvoice");
        body["stockIds"] = nlohmann::ordered_json::array({stockId.toStdString()});
    }
    // Only a success handler is passed; a failure adds nothing here and the list is not refreshed.
    BasicApiProvider(apiEnvironment()).jsonApi(path, HttpMethod::Post, body, true, this, [this](const ApiReply &reply) {
        showToast(reply.message(), toolkit::MessageKind::Success);
        refreshList(0);
    });
}

void InvoiceChanges::openPrintPage(const SaleInvoice &invoice)
{
    invoice_links::openPrintPage(appContext(), printArguments(invoice));
}

void InvoiceChanges::callContact(const QString &contact)
{
    if (GlobalController *g = global())
        callOrCopy(g, contact);
}

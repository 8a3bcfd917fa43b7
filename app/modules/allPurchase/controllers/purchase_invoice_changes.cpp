/*
 * Builds the request bodies and delete labels for later changes to a saved purchase invoice.
 * PurchaseInvoiceChanges drives them from the "Vendor Purchase" cards: it finds the invoice in the
 * list controller's tab1Data, checks the edit or delete right, posts the body, and then resets and
 * refetches the list. A line's delete takes its path and its body from the same unit count, so the
 * two always match. Forms open through formInvoice, which records formEditReference, and a
 * PageRequest that emits a signal for a view to open the page. Form saves run under a SaveGuard:
 * begin() must grant them, and every path after it ends with succeeded() or failed().
 */
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"

namespace purchase_invoice_changes {

namespace {

// A unit counts as in stock only when its currentStatus equals this text; allInStock and
// deleteLabel both compare against it.
const QString purchaseUnitInStock = QStringLiteral("inStock");

std::string changeText(const QString &text)
{
    return text.toStdString();
}

QString vendorSource()
{
    return purchase_calculation::purchaseSourceText(purchase_calculation::PurchaseKind::Vendor);
}

} // namespace

// Returns false at the first unit in any other status, so units "inStock", "sold" give false. An
// invoice with no units never enters the loop and gives true.
bool allInStock(const PurchaseInvoice &invoice)
{
    for (const purchase_invoice::Stock &line : invoice.stock) {
        if (line.currentStatus != purchaseUnitInStock)
            return false;
    }
    return true;
}

// An empty label means the line offers no delete. With 1 line, in stock, and allInStock true, the
// label is "Cancel Invoice". With 3 lines, each in stock, it is "Delete Item".
QString deleteLabel(const purchase_invoice::Stock &line, qsizetype lineCount, bool allInStock)
{
    if (line.currentStatus != purchaseUnitInStock)
        return {};
    return lineCount < 2 && allInStock ? cancelInvoiceLabel : deleteItemLabel;
}

// The threshold of 2 must stay the same as the one in lineDeleteBody, or the path would receive
// the other body's shape.
QString deletePath(qsizetype lineCount)
{
    return lineCount >= 2 ? QStringLiteral("custom/modifyPurchase") : QStringLiteral("custom/cancelPurchaseInvoice");
}

// ordered_json keeps insertion order, so the fields go out in the order they are set here.
nlohmann::ordered_json deleteSingleBody(const QString &invId, const QString &stockId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["actionType"] = "deleteSingle";
    body["skipMiddleWare"] = true;
    body["invId"] = changeText(invId);
    body["stockId"] = changeText(stockId);
    return body;
}

// The ids keep the order of stockIds, and the invoice's transaction id goes with them.
nlohmann::ordered_json cancelBody(const QString &invId, const QStringList &stockIds, const QString &transactionId)
{
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (const QString &id : stockIds)
        ids.push_back(changeText(id));
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["invId"] = changeText(invId);
    body["stockIds"] = std::move(ids);
    body["transactionId"] = changeText(transactionId);
    return body;
}

// Deleting the only unit is sent as a cancel that carries just that one id, together with the
// invoice's transaction id.
nlohmann::ordered_json lineDeleteBody(const PurchaseInvoice &invoice, const QString &stockId)
{
    if (invoice.stock.size() >= 2)
        return deleteSingleBody(invoice.id, stockId);
    return cancelBody(invoice.id, {stockId}, invoice.transaction.id);
}

// Collects every unit's id in line order, so cancelling the whole invoice names all its units.
nlohmann::ordered_json cancelInvoiceBody(const PurchaseInvoice &invoice)
{
    QStringList ids;
    for (const purchase_invoice::Stock &line : invoice.stock)
        ids.append(line.id);
    return cancelBody(invoice.id, ids, invoice.transaction.id);
}

// stockId is sent as an empty text because the edit changes the invoice's header, not a unit.
nlohmann::ordered_json editInvoiceBody(const QString &invId, const InvoiceEdit &edit)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["actionType"] = "editInvoice";
    body["invId"] = changeText(invId);
    body["stockId"] = "";
    body["skipMiddleWare"] = true;
    // The edited date is taken at midnight and formatted by myDateForInput.
    body["invDate"] = changeText(date_time_handler::myDateForInput(QDateTime(edit.invDate, QTime(0, 0))));
    body["invNumber"] = changeText(edit.invNumber);
    // The texts in the fields, as the purchase save sends them; the server reads them by the one amount rule.
    body["invDiscount"] = changeText(edit.invDiscountText);
    body["invAddCharges"] = changeText(edit.invAddChargesText);
    return body;
}

// The first unit with a non-empty source decides. Any source other than the barter text maps to
// the vendor text. Only when no unit has a source does the member's type decide. For example, unit
// sources "", "Barter" give "Barter".
QString purchaseSourceOf(const PurchaseInvoice &invoice)
{
    const QString barter = purchase_calculation::purchaseSourceText(purchase_calculation::PurchaseKind::Barter);
    for (const purchase_invoice::Stock &line : invoice.stock) {
        if (!line.purchaseSource.isEmpty())
            return line.purchaseSource == barter ? barter : vendorSource();
    }
    return invoice.memberId.memberType == barter ? barter : vendorSource();
}

// The prices come from the already split cart line, sent as numbers. The source comes from
// purchaseSourceOf, so the added unit keeps the invoice's source.
nlohmann::ordered_json addSingleBody(const QString &invId, const purchase_calculation::PurchaseCart &line,
                                     const QString &purchaseSource)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["actionType"] = "addSingle";
    body["product"] = changeText(line.model.id);
    body["pcolor"] = changeText(line.pcolor);
    body["sku"] = changeText(line.sku);
    body["gstPercent"] = line.gstPercent;
    body["basicPrice"] = line.amounts.basicPrice;
    body["gstAmount"] = line.amounts.gstAmount;
    body["costPrice"] = line.amounts.costPrice;
    body["purchaseSource"] = changeText(purchaseSource);
    body["invId"] = changeText(invId);
    body["stockId"] = "";
    body["skipMiddleWare"] = true;
    return body;
}

} // namespace purchase_invoice_changes

using namespace purchase_invoice_changes;

// The list is the Qt parent, so this object is destroyed with it. The guard gets the list's global
// controller, or null without a list.
PurchaseInvoiceChanges::PurchaseInvoiceChanges(AllPurchaseController *list)
    : QObject(list)
    , m_list(list)
    , m_guard(list ? list->global() : nullptr)
{
    setObjectName(QStringLiteral("PurchaseInvoiceChanges"));
}

PurchaseInvoiceChanges::~PurchaseInvoiceChanges() = default;

// m_list is a QPointer, so each accessor returns null once the list is gone instead of
// dereferencing it.
GlobalController *PurchaseInvoiceChanges::global() const
{
    return m_list ? m_list->global() : nullptr;
}

AppContext *PurchaseInvoiceChanges::appContext() const
{
    return m_list ? m_list->appContext() : nullptr;
}

ApiEnvironment *PurchaseInvoiceChanges::apiEnvironment() const
{
    return m_list ? m_list->apiEnvironment() : nullptr;
}

PurchaseEntry *PurchaseInvoiceChanges::entry() const
{
    return m_list ? &m_list->entry() : nullptr;
}

// Linear search by _id. An empty id returns null without searching. The pointer points into
// tab1Data and is only good until that list changes.
const PurchaseInvoice *PurchaseInvoiceChanges::invoice(const QString &invoiceId) const
{
    if (!m_list || invoiceId.isEmpty())
        return nullptr;
    for (qsizetype i = 0; i < m_list->tab1Data.size(); ++i) {
        if (m_list->tab1Data.at(i).id == invoiceId)
            return &m_list->tab1Data.at(i);
    }
    return nullptr;
}

const PurchaseInvoice *PurchaseInvoiceChanges::invoiceAt(int index) const
{
    if (!m_list || index < 0 || index >= m_list->tab1Data.size())
        return nullptr;
    return &m_list->tab1Data.at(index);
}

void PurchaseInvoiceChanges::showToast(const QString &message, toolkit::MessageKind kind) const
{
    if (GlobalController *g = global())
        g->showToast(message, kind);
}

// Starts the given tab over from the server.
void PurchaseInvoiceChanges::refreshList(int tab)
{
    if (m_list)
        common_utils::resetThenFetchNewData(m_list, tab, QStringLiteral("Server"));
}

// ---- the cards

void PurchaseInvoiceChanges::toggleExpanded(const QString &invoiceId)
{
    // QSet::remove returns true only when the id was present. A single call therefore folds an
    // unfolded card, or else inserts the id and unfolds it. An id not in the list changes nothing.
    if (!m_list)
        return;
    for (qsizetype i = 0; i < m_list->tab1Data.size(); ++i) {
        if (m_list->tab1Data.at(i).id != invoiceId)
            continue;
        if (!m_expanded.remove(invoiceId))
            m_expanded.insert(invoiceId);
        // The record is unchanged; the list is told so it draws and measures the card again.
        m_list->tab1Data.update(i, [](PurchaseInvoice &) {});
        return;
    }
}

void PurchaseInvoiceChanges::deleteLine(const QString &invoiceId, const QString &stockId)
{
    // Asked after the confirmation: a refused right shows its warning and sends nothing.
    GlobalController *g = global();
    // The right is checked when the request is sent, not when the button was drawn.
    if (!g || !g->isDeleteAllowed())
        return;
    const PurchaseInvoice *shown = invoice(invoiceId);
    if (!shown)
        return;
    // The path and the body both read the unit count at this moment, so they cannot disagree. No
    // failure handler is given, so a failed request leaves the list as it is.
    const QString path = deletePath(shown->stock.size());
    BasicApiProvider(apiEnvironment())
        .jsonApi(path, HttpMethod::Post, lineDeleteBody(*shown, stockId), true, this, [this](const ApiReply &reply) {
            showToast(reply.message(), toolkit::MessageKind::Success);
            refreshList(all_purchase_controller::vendorTab);
        });
}

void PurchaseInvoiceChanges::callContact(const QString &contact)
{
    if (GlobalController *g = global())
        callOrCopy(g, contact);
}

void PurchaseInvoiceChanges::copySku(const QString &sku)
{
    invoice_links::copySku(global(), this, sku);
}

// ---- the header edit and the cancellation

const PurchaseInvoice *PurchaseInvoiceChanges::formInvoice(const QString &invoiceId)
{
    if (!m_list)
        return nullptr;
    // Reset to "0" first, so a refused right or an unknown invoice leaves no stale reference from
    // an earlier form.
    m_list->formEditReference.set(QStringLiteral("0"));
    GlobalController *g = global();
    // The invoice is looked up only when the edit right is granted.
    const PurchaseInvoice *shown = g && g->isEditAllowed() ? invoice(invoiceId) : nullptr;
    if (shown)
        m_list->formEditReference.set(invoiceId);
    return shown;
}

void PurchaseInvoiceChanges::myFormInvoice(const QString &invoiceId)
{
    // The signal carries whether every unit is in stock, which decides whether the form's delete
    // offers to cancel the invoice.
    if (const PurchaseInvoice *shown = formInvoice(invoiceId))
        m_pageRequest.ask([&] { emit invoiceEditWanted(*shown, allInStock(*shown)); });
}

void PurchaseInvoiceChanges::saveInvoiceEdit(const PurchaseInvoice &invoice, const InvoiceEdit &edit,
                                             const form_page::Handle &page)
{
    GlobalController *g = global();
    // Returns before anything is sent when the right is refused or the guard's begin() declines.
    if (!g || !g->isEditAllowed() || !m_guard.begin())
        return;
    // The form's rules say the same on the fields; checked again on the values that go out.
    const QString fault =
        purchase_calculation::panelAmountFault(edit.invDiscount, edit.invAddCharges, invoice.finalSubTotal);
    // On a fault, failed() closes the guard begun above before returning, so no path leaves it
    // open.
    if (!fault.isEmpty()) {
        showToast(fault, toolkit::MessageKind::Error);
        m_guard.failed();
        return;
    }
    // A header edit needs no extra step after success, hence the empty callback.
    sendFormChange(editInvoiceBody(invoice.id, edit), page, {});
}

void PurchaseInvoiceChanges::sendFormChange(const nlohmann::ordered_json &body, const form_page::Handle &page,
                                            std::function<void()> afterSuccess)
{
    // The reply acts only while this object lives; it closes only the form page that sent it.
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/modifyPurchase"), HttpMethod::Post, body, true, this,
            [this, page, afterSuccess](const ApiReply &reply) {
                // On success: close the page, show the server's message, end the guard, run the
                // extra step, then restart the tab in front. On failure only the guard ends, and
                // the page stays open.
                page.close();
                showToast(reply.message(), toolkit::MessageKind::Success);
                m_guard.succeeded();
                if (afterSuccess)
                    afterSuccess();
                if (m_list)
                    refreshList(m_list->selectedTab());
            },
            [this](const ApiFailure &) { m_guard.failed(); });
}

// done runs exactly once on each path: a refused right (nothing sent), success, or failure.
void PurchaseInvoiceChanges::cancelInvoice(const PurchaseInvoice &invoice, const form_page::Handle &page,
                                           std::function<void()> done)
{
    GlobalController *g = global();
    if (!g || !g->isDeleteAllowed()) {
        done();
        return;
    }
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/cancelPurchaseInvoice"), HttpMethod::Post, cancelInvoiceBody(invoice), true, this,
            [this, page, done](const ApiReply &reply) {
                page.close();
                showToast(reply.message(), toolkit::MessageKind::Success);
                // Restarts the vendor tab whatever tab is selected.
                refreshList(all_purchase_controller::vendorTab);
                done();
            },
            [done](const ApiFailure &) { done(); });
}

// ---- one more unit

void PurchaseInvoiceChanges::addItemLater(const QString &invoiceId)
{
    // Goes through the same rights check and formEditReference record as the header edit.
    if (const PurchaseInvoice *shown = formInvoice(invoiceId))
        m_pageRequest.ask([&] { emit itemLaterWanted(*shown); });
}

void PurchaseInvoiceChanges::saveItemLater(const PurchaseInvoice &invoice, const purchase_entry::ItemValues &values,
                                           const form_page::Handle &page)
{
    GlobalController *g = global();
    PurchaseEntry *unitEntry = entry();
    // Without the purchase entry there is nothing to build the line from, so nothing starts.
    if (!g || !unitEntry || !g->isEditAllowed() || !m_guard.begin())
        return;
    // Toasts "No Product Selected" or "Value must be numeric." when it cannot make the line.
    const std::optional<purchase_calculation::PurchaseCart> line = unitEntry->typedLine(values);
    if (!line) {
        m_guard.failed();
        return;
    }
    // The picked model is cleared only after the server agrees, so a failed save keeps the choice
    // for a retry.
    sendFormChange(addSingleBody(invoice.id, *line, purchaseSourceOf(invoice)), page, [this] {
        // The next unit is chosen afresh.
        if (PurchaseEntry *added = entry())
            added->pickedModel.reset();
    });
}

/*
 * Drives the "Search SKU" tab. onInit builds an unsorted base request on "PurchaseStock". Once
 * text is typed, fetchDataTab1 sends each page through searchRequest. The view turns each loaded
 * StockProduct into a SkuCard with skuCard. moreInfo posts invoiceRequest to "common/getOne" and
 * parses the reply into an InvoiceInfo. It emits invoiceFound, after 100 ms when a clock is
 * available. LatestReplyGate tickets drop the replies of any lookup that a newer one has replaced.
 * openPrint and copySku hand off to invoice_links.
 */
#include "modules/searchSku/controllers/search_sku_controller.h"

#include "dataModels/purchase_invoice.h"
#include "dataModels/sale_invoice.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "toolkit/text_direction.h"

namespace search_sku_controller {

namespace {
// The wait between parsing a lookup and emitting it. The ticket is checked again after the wait,
// so a lookup started in the meantime wins.
constexpr int delayMs = 100;
}

SkuCard skuCard(const StockProduct &unit)
{
    SkuCard card;
    card.id = unit.id;
    card.isDemo = unit.isDemo;
    // The purchase date is converted to ISO once, and three helpers read the day, month and year
    // from it. Each part is empty when its helper gives no value, so monthYear can end up as just
    // " - ".
    const QString bought = unit.purchaseDate.toIsoString();
    card.day = date_time_handler::myNowOnlyDateForUser(bought).value_or(QString());
    card.monthYear = date_time_handler::myNowOnlyMonthForUser(bought).value_or(QString()) + QStringLiteral(" - ") +
                     date_time_handler::myNowOnlyYearForUser(bought).value_or(QString());
    card.title = unit.product.modelName;
    card.line1 = toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                 toolkit::isolated(unit.pcolor.valueName);
    // The "DEMO | " part appears only for demo units, so a non-demo unit reads "<source> | <true
    // value>".
    card.line2 = toolkit::isolated(unit.purchaseSource) + QStringLiteral(" | ") +
                 (unit.isDemo ? QStringLiteral("DEMO | ") : QString()) +
                 common_utils::indianPriceFormat(unit.trueValue);
    card.sku = unit.sku;
    card.currentStatus = unit.currentStatus;
    // Only the exact status "soldOut" counts as sold. It decides both the sale line and the Sale
    // menu entry.
    const bool sold = unit.currentStatus == u"soldOut";
    if (sold) {
        card.saleLine = QStringLiteral("Sale : ") +
                        date_time_handler::myNowDateForUser(unit.saleDate.toIsoString()).value_or(QString()) +
                        QStringLiteral(" | ") + common_utils::indianPriceFormat(unit.sellingPrice);
        // notUploaded is set only for sold units. An unsold unit stays false even when isUploaded
        // is false.
        card.notUploaded = !unit.isUploaded;
    }
    // Purchase always comes before Sale in the menu. A "Temp" unit that is not sold gets an empty
    // menu, and the view then hides its button.
    if (unit.purchaseSource != u"Temp")
        card.menu << InvoiceKind::Purchase;
    if (sold)
        card.menu << InvoiceKind::Sale;
    return card;
}

nlohmann::ordered_json searchRequest(const nlohmann::ordered_json &previous, const QString &typed, int page)
{
    list_query::Where where;
    where
        .search({QStringLiteral("sku"), QStringLiteral("purchaseContact"), QStringLiteral("saleContact"),
                 QStringLiteral("purchaseName"), QStringLiteral("saleName")},
                typed)
        .live();
    // Builds the page body from the previous body, the where clause and the page number. erase
    // leaves the body unchanged when it has no "useSort".
    nlohmann::ordered_json body = list_query::pageRequest(previous, where, SearchSkuController::pageSize, page);
    // The search asks for no order: the server's own.
    body.erase("useSort");
    return body;
}

nlohmann::ordered_json invoiceRequest(InvoiceKind kind, const QString &unitId)
{
    const bool sale = kind == InvoiceKind::Sale;
    // One getOne body: the model and message follow the kind. For example, a Sale lookup gives
    // "SaleInvoice" and "Sale Info".
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = sale ? "SaleInvoice" : "PurchaseInvoice";
    // invDate -1 sorts the invoices newest first.
    body["useSort"] = {{"invDate", -1}};
    body["useMessage"] = sale ? "Sale Info" : "Purchase Info";
    // Both conditions must hold: the invoice's stock equals the unit's id, and its status is 1.
    body["useWhere"] = {{"$and", {{{"stock", unitId.toStdString()}}, {{"status", 1}}}}};
    return body;
}

} // namespace search_sku_controller

using namespace search_sku_controller;

SearchSkuController::SearchSkuController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<StockProduct>(deps, parent)
    , m_global(deps.global)
{
    setObjectName(QStringLiteral("SearchSkuController"));
    totalTabs = 1;
}

void SearchSkuController::onInit()
{
    tab1Title.set(QStringLiteral("Search SKU"));
    tab1DataModel = stock_product::stockProductFromJson;
    // Base request for "PurchaseStock" with no where clause (nullptr), 200 a page and the message
    // "SKU Info".
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("PurchaseStock"), nullptr, pageSize, QStringLiteral("SKU Info"));
    // The sort is dropped, so every page asks for no order.
    fetchTab1.erase("useSort");
}

void SearchSkuController::onReady()
{
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void SearchSkuController::fetchDataTab1(const QString &)
{
    // Nothing is sent when there are no more pages or the box is empty. The loading flag is
    // cleared so the tab does not stay loading.
    if (!tab1MoreData() || tab1SearchText.isEmpty()) {
        isLoadingTab1.set(false);
        return;
    }
    api_utils::fetchBodyData(this, 0, searchRequest(fetchTab1, tab1SearchText, tab1UsePage()));
}

void SearchSkuController::moreInfo(int index, InvoiceKind kind)
{
    // A stale or negative index sends no request.
    if (index < 0 || index >= tab1Data.size())
        return;
    const QString unitId = tab1Data.at(index).id;
    // The ticket is taken before sending. From then on, any earlier pending lookup is no longer
    // current, and its reply is ignored both on arrival and after the delay.
    const LatestReplyGate::Ticket ticket = m_lookups.next();
    BasicApiProvider(apiEnvironment())
        .jsonApi(QStringLiteral("common/getOne"), HttpMethod::Post, invoiceRequest(kind, unitId), true, this,
                 [this, ticket, kind](const ApiReply &reply) {
                     if (!m_lookups.isCurrent(ticket))
                         return;
                     // A reply without "data", or with "data" null, shows the warning toast and
                     // emits nothing.
                     const auto data = reply.envelope().find("data");
                     if (data == reply.envelope().end() || data->is_null()) {
                         if (m_global)
                             m_global->showToast(QStringLiteral("No Data Found"), toolkit::MessageKind::Warning);
                         return;
                     }
                     InvoiceInfo info;
                     info.kind = kind;
                     try {
                         if (kind == InvoiceKind::Sale) {
                             const SaleInvoice invoice =
                                 api_utils::apiSingleJsonHelper(sale_invoice::oneSaleInvoiceFromJson, reply);
                             info.id = invoice.id;
                             info.memberName = invoice.memberId.memberName;
                             info.memberContact = invoice.memberId.memberContact;
                             info.memberEmail = invoice.memberId.memberEmail;
                             // A sale shows invNumberDisplay, while a purchase (below) shows
                             // invNumber.
                             info.number = invoice.invNumberDisplay;
                             info.quantity = invoice.finalQty;
                             info.date =
                                 date_time_handler::myNowDateForUser(invoice.invDate.toIsoString()).value_or(QString());
                         } else {
                             const PurchaseInvoice invoice =
                                 api_utils::apiSingleJsonHelper(purchase_invoice::onePurchaseInvoiceFromJson, reply);
                             info.id = invoice.id;
                             info.memberName = invoice.memberId.memberName;
                             info.memberContact = invoice.memberId.memberContact;
                             info.memberEmail = invoice.memberId.memberEmail;
                             info.number = invoice.invNumber;
                             info.quantity = invoice.finalQty;
                             info.date =
                                 date_time_handler::myNowDateForUser(invoice.invDate.toIsoString()).value_or(QString());
                         }
                     } catch (const std::exception &) {
                         if (m_global)
                             m_global->showToast(QStringLiteral("No Data Found"), toolkit::MessageKind::Warning);
                         return;
                     }
                     // With no global object or no clock there is no delay, and the result is
                     // emitted at once.
                     toolkit::Clock *timers = m_global ? m_global->services().clock : nullptr;
                     if (!timers) {
                         emit invoiceFound(info);
                         return;
                     }
                     // The timer uses this as its context, and the ticket is checked again when it
                     // fires.
                     timers->singleShot(delayMs, this, [this, ticket, info] {
                         if (m_lookups.isCurrent(ticket))
                             emit invoiceFound(info);
                     });
                 });
}

QVariantMap SearchSkuController::printArguments(const InvoiceInfo &info) const
{
    // The print arguments come from the sale helper for either kind.
    return invoice_links::saleInvoicePrintArguments(m_global, info.id, info.memberEmail, info.memberContact);
}

void SearchSkuController::openPrint(const InvoiceInfo &info)
{
    // Does nothing for a purchase invoice: only a sale invoice opens the print page.
    if (info.kind == InvoiceKind::Sale)
        invoice_links::openPrintPage(appContext(), printArguments(info));
}

void SearchSkuController::copySku(const QString &sku)
{
    invoice_links::copySku(m_global, this, sku);
}

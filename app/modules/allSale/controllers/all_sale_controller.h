#pragma once

#include <optional>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "dataModels/sale_invoice.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/requests/today_range.h"
#include "modules/allSale/controllers/all_sale_rows.h"
#include "modules/allSale/controllers/invoice_changes.h"
#include "modules/allSale/controllers/new_sale.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

// The Sale screen: the stock-sale invoices of a date range in two tabs fed by one request ("Sale Records" and
// "Sale Details"), the filters and the export. It owns the screen's two other pieces and hands them what the
// screen's protocol asks of it: the new sale through the cart page (NewSale, reached by myFormTab1 and
// saveFormData1) and the later changes of an invoice (InvoiceChanges, reached from the cards).
//
// Lives on the UI thread from its first use until the dashboard's route is removed. Every reply is guarded against
// the controller having gone (the REST client's receiver) and against being stale (only the latest list page
// counts; the pieces guard their own look-ups).
class AllSaleController : public TabbedModuleController<SaleInvoice, SaleInvoice>,
                          public all_sale_controller::SaleCardActions {
    Q_OBJECT
public:
    static constexpr int pageSize = 1500;
    static constexpr int lookupDelayMs = NewSale::lookupDelayMs;
    static constexpr int printDelayMs = NewSale::printDelayMs;
    // "SKU Copied" follows the copy after this long.
    static constexpr int skuCopiedDelayMs = NewSale::skuCopiedDelayMs;

    explicit AllSaleController(const AppDeps &deps, QObject *parent = nullptr);
    ~AllSaleController() override;

    GlobalController *global() const { return m_global; }
    // The clock of the screen's dates and timers: the global controller's, else the application's.
    toolkit::Clock *clock() const { return m_today.clock(); }
    void showToast(const QString &message, toolkit::MessageKind kind) const;
    NewSale &newSale() { return *m_newSale; }
    InvoiceChanges &invoiceChanges() { return *m_changes; }

    // ---- the list (both tabs)

    // Date range of the list, "y-MM-dd", inclusive; today at creation.
    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    // _id of the brand whose invoices are shown, "" for all.
    toolkit::Rx<QString> brandFilter;
    // "Finance" to show financed sales only, "" for all.
    toolkit::Rx<QString> financeFilter;
    // Day of the last list request, "y-MM-dd".
    toolkit::Rx<QString> fetchDay;
    // The export of the last fetch, for the tab selected then.
    QList<toolkit::XlsxRow> excelRows;
    // The invoice whose payments "Payment Info" shows.
    std::optional<SaleInvoice> paymentInvoice;

    // Applies the brand (an _id of GlobalController::brandValues, or "" for all), sets both titles, empties both
    // tabs and fetches from page 1.
    void filterHelper(const QString &brandId);
    // The next page of invoices, appended to both tabs (after the brand and finance filters).
    void fetchDataTab1(const QString &reason) override;
    // While pages remain beyond the first (the "Sale Details" list scrolled to its end), the next page as
    // fetchDataTab1; otherwise filterHelper with the current brand: both tabs start over.
    void fetchDataTab2(const QString &reason) override;
    // Rebuilds excelRows for the selected tab from tab1Data.
    void prepareExcel();
    // "Download Excel": excelRows saved as "saleBills".
    void downloadExcel();
    // The list request for the current filters and page (what fetchDataTab1 posts to "common/getAll"). The search
    // text is that of the tab in front (tab2SearchText while "Sale Details" is selected), escaped.
    nlohmann::ordered_json listRequestBody() const;

    // ---- the screen's protocol, handed to its pieces

    // Opens a new sale (NewSale::myFormTab1).
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;
    // The billing panel's save (NewSale::saveFormData1).
    void saveFormData1() override;
    // "Edit" of an invoice of tab1Data (InvoiceChanges::myFormInvoice).
    void myFormInvoice(const QString &invoiceId) { m_changes->myFormInvoice(invoiceId); }
    // "Add New" on an invoice (InvoiceChanges::addItemLater).
    void addItemLater(const QString &memberContact, const QString &invoiceId)
    {
        m_changes->addItemLater(memberContact, invoiceId);
    }
    // "Payment Info" of paymentInvoice, read-only.
    void myFormPayment();
    using InvoiceEdit = InvoiceChanges::InvoiceEdit;
    static nlohmann::ordered_json invoiceEditBody(const nlohmann::ordered_json &listRequest, const SaleInvoice &invoice,
                                                  const InvoiceEdit &edit)
    {
        return InvoiceChanges::invoiceEditBody(listRequest, invoice, edit);
    }
    QVariantMap printArguments(const SaleInvoice &invoice) const { return m_changes->printArguments(invoice); }

    // ---- what the invoice cards keep and ask (all_sale_controller::SaleCardActions)

    // Whether the card of an invoice is expanded. Kept here by invoice _id, not in the card: row widgets are
    // recycled for other invoices as the list scrolls. Only expanded invoices are held.
    bool isExpanded(const QString &invoiceId) const override { return m_expanded.contains(invoiceId); }
    // Expands or collapses the card of tab1Data at `index`; the list measures that row again.
    void toggleExpanded(int index) override;
    QObject *cardContext() override { return this; }
    const SaleInvoice *cardInvoice(SaleCardActions::List list, int index) const override;
    void deleteSaleLine(const QString &invoiceId, const QString &stockId, int lineCount) override
    {
        m_changes->deleteSaleLine(invoiceId, stockId, lineCount);
    }
    // "Add New" and "Edit" of a card start from no edit reference (a refused right leaves none behind).
    void addUnitToInvoice(const QString &memberContact, const QString &invoiceId) override;
    void editInvoice(const QString &invoiceId) override;
    void showPaymentInfo(const SaleInvoice &invoice) override;
    void openPrintPage(const SaleInvoice &invoice) override { m_changes->openPrintPage(invoice); }
    void callContact(const QString &contact) override { m_changes->callContact(contact); }
    // Puts `sku` on the clipboard and, shortly after, says "SKU Copied" (the cards' and the cart's copy).
    void copySku(const QString &sku) override;
    common_utils::MediaSource cardMedia() const override;

    // Emptying either tab empties both (they show the same invoices), puts both back on page 1 with more pages
    // expected and drops the replies of requests sent before; the paging helpers' reset of either tab comes here.
    void clearTabData(int index) override;
    // Whether an invoice passes the brand filter (an _id, "" for all: any unit of that brand) and the finance filter
    // ("" for all, else only invoices with a finance company).
    static bool passesClientFilters(const SaleInvoice &invoice, const QString &brandId, const QString &finance);

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    void startListOver();
    void sendListPage();
    void takeListPage(LatestReplyGate::Ticket ticket, const ApiReply &reply);
    void listPageFailed(LatestReplyGate::Ticket ticket);

    QPointer<GlobalController> m_global;
    // The range (fromDate, toDate) and its day (fetchDay): today at creation, today again on a new day.
    TodayRange m_today;
    NewSale *m_newSale;
    InvoiceChanges *m_changes;
    // Only the newest list request counts: a new filter or a reset makes the replies to older ones stale.
    LatestReplyGate m_listReplies;
    // The ticket of the list request under way, if any: one page is asked for at a time.
    std::optional<LatestReplyGate::Ticket> m_listInFlight;
    // _id of the invoices whose cards are expanded.
    QSet<QString> m_expanded;
};

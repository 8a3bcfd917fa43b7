#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "dataModels/member_info.h"
#include "dataModels/sale_invoice.h"
#include "dataModels/stock_product.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/form_page.h"
#include "modules/allSale/controllers/all_sale_rows.h"
#include "modules/allSale/controllers/sale_calculation.h"
#include "modules/shopping/controllers/cart_host.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

class CommonAreaController;
class ShoppingController;
class QWidget;

namespace toolkit {
class FormField;
class TypeAheadField;
} // namespace toolkit

// The Sale screen: the stock-sale invoices of a date range in two tabs fed by one request ("Sale Records" and
// "Sale Details"), the filters and the export, the new sale through the cart page, and the later changes of an
// invoice (edit, add a unit, remove a unit, cancel, payment information).
//
// Lives on the UI thread from its first use until the dashboard's route is removed. Every reply is guarded against
// the controller having gone (the REST client's receiver) and against being stale (a generation per request kind:
// list pages, SKU look-ups, member look-ups).
class AllSaleController : public TabbedModuleController<SaleInvoice, SaleInvoice>,
                          public CartHost,
                          public SaleStockCartSource,
                          public all_sale_controller::SaleCardActions {
    Q_OBJECT
public:
    static constexpr int pageSize = 1500;
    // The item form's SKU, and the panel's contact and name, are looked up this long after the last change.
    static constexpr int lookupDelayMs = 200;
    // The print page of a new sale bill opens this long after the save's reply.
    static constexpr int printDelayMs = 800;
    // "SKU Copied" follows the copy after this long.
    static constexpr int skuCopiedDelayMs = 100;
    // The item form's SKU must have this many characters (also the least typed before suggestions are asked for).
    static constexpr int skuMinLength = 6;
    // A contact is complete at this length; the member look-up runs on a complete contact only.
    static constexpr int contactLength = 10;

    // `global` null: the registered one.
    explicit AllSaleController(GlobalController *global = nullptr, QObject *parent = nullptr);
    ~AllSaleController() override;

    GlobalController *global() const { return m_global; }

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

    // ---- the new sale

    // Opens a new sale: the cart page with the item form; the speed dial is filled shortly after.
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;

    // The unit found by the last SKU look-up; cleared when it goes into the cart, when a form with a SKU field opens,
    // and when a look-up starts or finds nothing.
    std::optional<StockProduct> selectedUnit;
    toolkit::RxList<sale_calculation::SaleCart> cartItems;
    toolkit::Rx<QString> sideBarTitleText{QStringLiteral("Billing Info")};
    toolkit::Rx<QString> sideBarSaveBtnText{QStringLiteral("Save")};
    QString defaultCity;
    // A member filled the panel; forgotten as soon as the contact changes.
    bool memberFound = false;
    sale_calculation::SaleTotals totals;
    sale_calculation::BillKind billKind = sale_calculation::BillKind::SaleBill;
    QString memberType() const { return sale_calculation::memberTypeText(billKind); }
    QString billType() const { return sale_calculation::billTypeText(billKind); }

    // Looks the typed SKU up among the units in stock; only the reply to the latest look-up counts, and only a unit
    // whose SKU equals the text (ignoring case) is taken.
    void searchStockData(const QString &sku);
    // Puts the looked-up unit into the cart with its price split.
    void addToCart();
    // Builds and opens the billing panel for a kind of bill.
    void sideBarDisplay(sale_calculation::BillKind kind);
    // Fills the panel from the member the text finds (a complete contact, or a chosen suggestion).
    void searchMemberData(const QString &text);
    // The sent lines and totals of the cart; sets the panel's title and button label. Runs again at every change of
    // the cart while the panel is open, so the panel always shows what its save would bill.
    void finalCalculation();

    // CartHost
    QWidget *cartBuilder(QWidget *parent, int index) override;
    const toolkit::Rx<QString> &sideBarTitle() const override { return sideBarTitleText; }
    const toolkit::Rx<QString> &sideBarSaveBtn() const override { return sideBarSaveBtnText; }
    // The billing panel's save (also ModuleController's): posts "custom/saveSale". Its reply takes the sold lines out
    // of the cart whatever is on screen, but touches the shared button, the panel, the page and the print page only
    // while the cart page that sent it is still the open one.
    void saveFormData1() override;

    // SaleStockCartSource (the cart rows)
    std::optional<SaleStockLine> saleStockLine(int index) const override;
    void removeSaleStockLine(int index) override;
    void copySku(const QString &sku) override;

    // ---- later changes of an invoice

    // "Edit": date, finance company and GST billing of an invoice of tab1Data; its delete cancels the invoice.
    void myFormInvoice(const QString &invoiceId);
    // "Add New": one more unit sold on the invoice.
    void addItemLater(const QString &memberContact, const QString &invoiceId);
    // "Payment Info" of paymentInvoice, read-only.
    void myFormPayment();
    // A card's delete of one unit, after its confirmation: with the delete right, "custom/deleteSaleSingle" for an
    // invoice of two or more units, else "custom/cancelInvoice" with that unit.
    void deleteSaleLine(const QString &invoiceId, const QString &stockId, int lineCount) override;
    // The print page of an invoice.
    void openPrintPage(const SaleInvoice &invoice) override;
    // A telephone call to a contact.
    void callContact(const QString &contact) override;

    // ---- what the invoice cards and the later changes keep and send
    // Whether the card of an invoice is expanded. Kept here by invoice _id, not in the card: row widgets are
    // recycled for other invoices as the list scrolls. Only expanded invoices are held.
    bool isExpanded(const QString &invoiceId) const override { return m_expanded.contains(invoiceId); }
    // Expands or collapses the card of tab1Data at `index`; the list measures that row again.
    void toggleExpanded(int index) override;
    // The rest of what the cards ask (all_sale_controller::SaleCardActions).
    QObject *cardContext() override { return this; }
    const SaleInvoice *cardInvoice(SaleCardActions::List list, int index) const override
    {
        const auto &data = list == SaleCardActions::List::Records ? tab1Data : tab2Data;
        return index >= 0 && index < data.size() ? &data.at(index) : nullptr;
    }
    // "Add New" and "Edit" of a card start from no edit reference (a refused right leaves none behind).
    void addUnitToInvoice(const QString &memberContact, const QString &invoiceId) override
    {
        formEditReference.set(QStringLiteral("0"));
        addItemLater(memberContact, invoiceId);
    }
    void editInvoice(const QString &invoiceId) override
    {
        formEditReference.set(QStringLiteral("0"));
        myFormInvoice(invoiceId);
    }
    void showPaymentInfo(const SaleInvoice &invoice) override
    {
        paymentInvoice = invoice;
        myFormPayment();
    }
    // The values of the invoice edit form.
    struct InvoiceEdit {
        QDate invDate;
        QString financeCompany; // _id of the chosen finance company, "" for none
        bool isGstBilling = false;
    };
    // The PUT of the invoice edit: the keys of `listRequest` (fetchTab1), then "useData" ("invDate" as "y-MM-dd",
    // "financeCompany", "isGstBilling"), "useUpdateWhere" the invoice's _id and "skipMiddleWare" true. A finance
    // company taken off an invoice that had one is sent as "" so the server clears it; an invoice that had none and
    // gets none carries no "financeCompany" at all.
    static nlohmann::ordered_json invoiceEditBody(const nlohmann::ordered_json &listRequest, const SaleInvoice &invoice,
                                                  const InvoiceEdit &edit);
    // The amount of the first paymentLogs entry holding `key`, as the server wrote it; "0" when none holds it.
    static QString paymentLogText(const SaleInvoice &invoice, const QString &key);
    // The print page's arguments for an invoice: "selectedId", "selectedType" "sale_invoice", "useEmail" and
    // "customerContact" (the business calling code directly followed by the customer's contact).
    QVariantMap printArguments(const SaleInvoice &invoice) const;

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    ShoppingController *shoppingController() const;
    void showToast(const QString &message, toolkit::MessageKind kind) const;

    QPointer<GlobalController> m_global;
    // Request generations: a reply is taken only while its generation is still the latest.
    quint64 m_listGeneration = 0;
    quint64 m_skuGeneration = 0;
    quint64 m_memberGeneration = 0;
    // The item form's SKU field of the open cart page or add-item form.
    QPointer<toolkit::TypeAheadField> m_skuField;
    // The billing panel's text fields.
    QPointer<toolkit::TypeAheadField> m_memberContactField;
    QPointer<toolkit::TypeAheadField> m_memberNameField;
    QPointer<toolkit::TypeAheadField> m_memberCityField;
    // The contact of the member that filled the panel, as the panel showed it.
    QString m_foundContact;
    // A save of the billing panel runs.
    bool m_saving = false;
    // _id of the invoices whose cards are expanded.
    QSet<QString> m_expanded;

    // ---- the list's own paging (both tabs from one request)
public:
    // Emptying either tab empties both (they show the same invoices), puts both back on page 1 with more pages
    // expected and drops the replies of requests sent before; the paging helpers' reset of either tab comes here.
    void clearTabData(int index) override;
    // Whether an invoice passes the brand filter (an _id, "" for all: any unit of that brand) and the finance filter
    // ("" for all, else only invoices with a finance company).
    static bool passesClientFilters(const SaleInvoice &invoice, const QString &brandId, const QString &finance);

private:
    void startListOver();
    void sendListPage();
    void takeListPage(quint64 generation, const ApiReply &reply);
    void listPageFailed(quint64 generation);
    QString todayText() const;
    // The generation of the list request under way, if any: one page is asked for at a time.
    std::optional<quint64> m_listInFlight;

    // ---- the new sale and the added unit: helpers and state of all_sale_new_sale.cpp
    toolkit::Clock *clock() const;
    // The item form on screen (cart page or add-item form): the form bound to the shared key, only while it holds
    // m_skuField, so a late reply never writes into another screen's form.
    QWidget *itemForm() const;
    // The billing panel of the open cart page.
    QWidget *sideBarForm() const;
    // Forgets the looked-up unit, drops a look-up in flight and empties the fields that showed it.
    void forgetSelectedUnit();
    // The SKU field changed: the unit is forgotten at once and looked up once the typing has paused.
    void skuTextChanged();
    // The panel's contact changed: a member found for the earlier contact is forgotten with what it filled in, and
    // the contact is looked up once the typing has paused, when complete.
    void contactTextChanged();
    // Forgets the member found for another contact than `contact`, and takes what it filled out of the panel.
    void forgetMemberUnlessContact(const QString &contact);
    // A line was added to or removed from the cart: the open panel shows the new totals, or closes with the last line.
    void cartChanged();
    // Takes the lines of these units out of the cart (the units a save has sold).
    void removeSoldLines(const QSet<QString> &unitIds);
    void saveItemLater(const QString &memberContact, const QString &invoiceId);
    // Builds the item form (with "Add To Cart" on the cart page, without it on the add-item form); the SKU field it
    // makes becomes m_skuField.
    std::function<QList<QWidget *>()> itemFormBuilder(bool withAddToCart);
    // The cart page opened by myFormTab1 and the add-item form opened by addItemLater.
    QPointer<ShoppingController> m_salePage;
    form_page::Handle m_itemLaterPage;
    toolkit::Clock::TimerId m_skuTimer = 0;
    toolkit::Clock::TimerId m_contactTimer = 0;
};

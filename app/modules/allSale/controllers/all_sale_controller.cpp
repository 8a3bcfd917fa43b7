#include "modules/allSale/controllers/all_sale_controller.h"

#include <QDebug>

#include <exception>
#include <utility>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/list_query.h"
#include "modules/allSale/controllers/all_sale_rows.h"
#include "modules/allSale/controllers/sale_export.h"

AllSaleController::AllSaleController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<SaleInvoice, SaleInvoice>(deps, parent)
    , m_global(deps.global)
    , m_today(deps, fromDate, toDate, fetchDay)
    , m_newSale(new NewSale(this))
    , m_changes(new InvoiceChanges(this))
{
    setObjectName(QStringLiteral("AllSaleController"));
    totalTabs = 2;
    m_today.startToday();
}

AllSaleController::~AllSaleController() = default;

void AllSaleController::onInit()
{
    tab1Title.set(QStringLiteral("Sale Records"));
    tab2Title.set(QStringLiteral("Sale Details"));
    tab1DataModel = sale_invoice::saleInvoiceFromJson;
    nlohmann::ordered_json sort = nlohmann::ordered_json::object();
    sort["createdAt"] = 1;
    sort["invNumber"] = 1;
    fetchTab1 = list_query::initialRequest(QStringLiteral("SaleInvoice"), sort, pageSize, QStringLiteral("Sale Info"));
}

void AllSaleController::onReady()
{
    filterHelper(QString());
}

void AllSaleController::onClose()
{
    // A reply arriving between the close and the deletion belongs to nobody.
    m_listReplies.dropAll();
    m_listInFlight.reset();
}

void AllSaleController::filterHelper(const QString &brandId)
{
    const SingleValue *brand = nullptr;
    if (m_global && !brandId.isEmpty()) {
        for (const SingleValue &value : m_global->brandValues) {
            if (value.id == brandId) {
                brand = &value;
                break;
            }
        }
    }
    const QString shown = brand ? brand->valueName : QStringLiteral("All");
    tab1Title.set(QStringLiteral("Sale Records @ ") + shown);
    tab2Title.set(QStringLiteral("Sale Details @ ") + shown);
    brandFilter.set(brand ? brandId : QString());
    startListOver();
    fetchDataTab1(QStringLiteral("filter"));
}

void AllSaleController::fetchDataTab1(const QString &)
{
    m_today.startOverOnNewDay([this] { startListOver(); });
    if (!tab1MoreData.value())
        return;
    // The page under way is the one this call would ask for.
    if (m_listInFlight && m_listReplies.isCurrent(*m_listInFlight))
        return;
    sendListPage();
}

void AllSaleController::fetchDataTab2(const QString &reason)
{
    // Both tabs list the same invoices. Scrolling "Sale Details" to its end while pages remain continues the paging as
    // "Sale Records" does; anything else (the tab chosen again, its search, a refresh) starts both over.
    if (tab2MoreData.value() && tab2UsePage.value() > 1)
        fetchDataTab1(reason);
    else
        filterHelper(brandFilter.value());
}

void AllSaleController::clearTabData(int index)
{
    if (index != 0 && index != 1) {
        TabbedModuleController::clearTabData(index);
        return;
    }
    startListOver();
}

void AllSaleController::startListOver()
{
    m_listReplies.dropAll();
    m_listInFlight.reset();
    tab1Data.clear();
    tab1UsePage.set(1);
    tab1MoreData.set(true);
    tab2Data.clear();
    tab2UsePage.set(1);
    tab2MoreData.set(true);
}

nlohmann::ordered_json AllSaleController::listRequestBody() const
{
    list_query::Where where;
    if (!fromDate.value().isEmpty() && !toDate.value().isEmpty())
        where.bounds(QStringLiteral("invDate"), fromDate.value(), toDate.value());
    // The search box of the tab in front narrows the one list both tabs show.
    const QString &search = selectedTab.value() == 1 ? tab2SearchText : tab1SearchText;
    if (!search.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("invNumberDisplay"), search));
    where.live();
    return list_query::pageRequest(fetchTab1, where, pageSize, tab1UsePage.value());
}

void AllSaleController::sendListPage()
{
    const LatestReplyGate::Ticket ticket = m_listReplies.next();
    m_listInFlight = ticket;
    isLoadingTab1.set(true);
    isLoadingTab2.set(true);
    // The controller is the receiver: nothing runs once it has gone.
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, listRequestBody(), true, this,
            [this, ticket](const ApiReply &reply) { takeListPage(ticket, reply); },
            [this, ticket](const ApiFailure &) { listPageFailed(ticket); });
}

bool AllSaleController::passesClientFilters(const SaleInvoice &invoice, const QString &brandId, const QString &finance)
{
    if (!finance.isEmpty() && !invoice.financeCompany)
        return false;
    if (brandId.isEmpty())
        return true;
    for (const sale_invoice::Stock &unit : invoice.stock) {
        if (unit.product.brand.id == brandId)
            return true;
    }
    return false;
}

void AllSaleController::takeListPage(LatestReplyGate::Ticket ticket, const ApiReply &reply)
{
    // A reply to a request of an earlier filter or reset: the lists and flags belong to the later request.
    if (!m_listReplies.isCurrent(ticket) || isClosed())
        return;
    m_listInFlight.reset();

    QList<SaleInvoice> page;
    common_utils::PageInfo info;
    try {
        page = api_utils::apiJsonHelper(tab1DataModel ? tab1DataModel : sale_invoice::saleInvoiceFromJson, reply);
        info = common_utils::readPageInfo(reply.body());
    } catch (const std::exception &error) {
        // Taken as a failed page: the lists and the page number stay, scrolling again asks for it anew.
        qWarning().noquote() << "sale list page dropped:" << error.what();
        listPageFailed(ticket);
        return;
    }

    // The paging follows the server even when the brand or finance filter keeps nothing of the page.
    tab1MoreData.set(info.hasNextPage);
    tab2MoreData.set(info.hasNextPage);
    if (info.nextPage) {
        tab1UsePage.set(*info.nextPage);
        tab2UsePage.set(*info.nextPage);
    }

    QList<SaleInvoice> kept;
    if (brandFilter.value().isEmpty() && financeFilter.value().isEmpty()) {
        kept = std::move(page);
    } else {
        kept.reserve(page.size());
        for (SaleInvoice &invoice : page) {
            if (passesClientFilters(invoice, brandFilter.value(), financeFilter.value()))
                kept.append(std::move(invoice));
        }
    }

    // A page filtered down to nothing adds no row, so the list would never reach its end to ask for more: the next
    // page is asked for at once (unless a reset waits, which starts over anyway). The loading flags stay set.
    const bool askNext = kept.isEmpty() && info.hasNextPage && !pendingReset(0) && !pendingReset(1);
    if (!kept.isEmpty()) {
        tab1Data.append(kept);
        tab2Data.append(std::move(kept));
    }
    if (askNext) {
        prepareExcel();
        sendListPage();
        return;
    }
    isLoadingTab1.set(false);
    isLoadingTab2.set(false);
    prepareExcel();
}

void AllSaleController::listPageFailed(LatestReplyGate::Ticket ticket)
{
    if (!m_listReplies.isCurrent(ticket))
        return;
    // The REST client has shown the failure; both lists keep what they held (nothing after a reset) and say the
    // load failed. The export follows the lists: the invoices of an earlier range are not exported under this one.
    m_listInFlight.reset();
    tabLoadFailed(0);
    tabLoadFailed(1);
    isLoadingTab1.set(false);
    isLoadingTab2.set(false);
    prepareExcel();
}

void AllSaleController::prepareExcel()
{
    const sale_export::DateRange range{fromDate.value(), toDate.value()};
    if (selectedTab.value() == 0) {
        const QList<PaymentMethods> methods = m_global ? m_global->paymentMethodList : QList<PaymentMethods>();
        excelRows = sale_export::saleRecordsRows(tab1Data.items(), methods, range);
    } else {
        excelRows = sale_export::saleDetailsRows(tab1Data.items(), range);
    }
}

void AllSaleController::downloadExcel()
{
    api_utils::saveXlsx(m_global, excelRows, QStringLiteral("saleBills"));
}

void AllSaleController::showToast(const QString &message, toolkit::MessageKind kind) const
{
    if (m_global)
        m_global->showToast(message, kind);
}

// ---- the screen's protocol, handed to its pieces

void AllSaleController::myFormTab1(FormMode, const QString &)
{
    m_newSale->myFormTab1();
}

void AllSaleController::myFormTab2(FormMode formMode, const QString &editReference)
{
    myFormTab1(formMode, editReference);
}

void AllSaleController::saveFormData1()
{
    m_newSale->saveFormData1();
}

void AllSaleController::myFormPayment()
{
    if (paymentInvoice)
        m_changes->myFormPayment(*paymentInvoice);
}

// ---- what the cards keep and ask

void AllSaleController::toggleExpanded(int index)
{
    if (index < 0 || index >= tab1Data.size())
        return;
    const QString id = tab1Data.at(index).id;
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    // The record is unchanged; the list is told so it draws and measures the card again.
    tab1Data.update(index, [](SaleInvoice &) {});
}

const SaleInvoice *AllSaleController::cardInvoice(SaleCardActions::List list, int index) const
{
    const auto &data = list == SaleCardActions::List::Records ? tab1Data : tab2Data;
    return index >= 0 && index < data.size() ? &data.at(index) : nullptr;
}

void AllSaleController::addUnitToInvoice(const QString &memberContact, const QString &invoiceId)
{
    formEditReference.set(QStringLiteral("0"));
    m_changes->addItemLater(memberContact, invoiceId);
}

void AllSaleController::editInvoice(const QString &invoiceId)
{
    formEditReference.set(QStringLiteral("0"));
    m_changes->myFormInvoice(invoiceId);
}

void AllSaleController::showPaymentInfo(const SaleInvoice &invoice)
{
    paymentInvoice = invoice;
    myFormPayment();
}

void AllSaleController::copySku(const QString &sku)
{
    invoice_links::copySku(m_global, this, sku);
}

common_utils::MediaSource AllSaleController::cardMedia() const
{
    return mediaSource();
}

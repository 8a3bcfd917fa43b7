/*
 * Backs a two-tab report screen: tab one lists sold units with their profit or loss for a date
 * range and optional brand, tab two lists one month's sale invoices for a brand and upload status,
 * where a unit can be marked uploaded. The free functions turn stored records into request bodies,
 * view rows and spreadsheet rows. The controller holds the filter values, starts fetches through
 * the tabbed base class and the API helpers, and rebuilds the spreadsheet rows once each tab-one
 * fetch is done. onInit sets the titles, parsers, base request and dates that later fetches use.
 * Tab-two fetches are ticketed so that only the latest reply is applied.
 */
#include "modules/allSaleUploaded/controllers/all_sale_uploaded_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/rules/bill_labels.h"
#include "toolkit/text_direction.h"

namespace all_sale_uploaded_controller {

namespace {

// The date part of an instant in the user's form; empty when it cannot be read.
QString dayOf(const records::DateTimeValue &when)
{
    return date_time_handler::myNowOnlyDateForUser(when.toIsoString()).value_or(QString());
}

// Month and year joined with " - ", each part empty when it cannot be read.
QString monthYearOf(const records::DateTimeValue &when)
{
    const QString text = when.toIsoString();
    return date_time_handler::myNowOnlyMonthForUser(text).value_or(QString()) + QStringLiteral(" - ") +
           date_time_handler::myNowOnlyYearForUser(text).value_or(QString());
}

// Amounts are counted in whole paise; an amount that does not convert counts as zero, so one
// unreadable price adds nothing to a sum.
money::Paise paiseOf(double amount)
{
    return money::toPaise(amount).value_or(0);
}

} // namespace

QString uploadStatusText(UploadStatus status)
{
    // Any status other than Uploaded reads as Pending.
    return status == UploadStatus::Uploaded ? QStringLiteral("Uploaded") : QStringLiteral("Pending");
}

// The inverse of uploadStatusText; any other text gives nothing.
std::optional<UploadStatus> uploadStatusOf(const QString &text)
{
    if (text == QLatin1String("Uploaded"))
        return UploadStatus::Uploaded;
    if (text == QLatin1String("Pending"))
        return UploadStatus::Pending;
    return std::nullopt;
}

QString monthText(const QDate &day)
{
    // The year is padded to four digits and the month to two, so month 3 gives "03" after the year
    // and a hyphen.
    return QStringLiteral("%1-%2").arg(day.year(), 4, 10, QLatin1Char('0')).arg(day.month(), 2, 10, QLatin1Char('0'));
}

QStringList monthList(const QDate &today)
{
    // Newest first: this year's months from the current one back to January, then all twelve of
    // last year's, December first; in month 3 the list holds 3 + 12 = 15 entries.
    QStringList months;
    for (int month = today.month(); month >= 1; --month)
        months << monthText(QDate(today.year(), month, 1));
    for (int month = 12; month >= 1; --month)
        months << monthText(QDate(today.year() - 1, month, 1));
    return months;
}

nlohmann::ordered_json profitLossBody(const nlohmann::ordered_json &base, const QString &from, const QString &to,
                                      const QString &searchText, const QString &brandFilter)
{
    list_query::Where where;
    // The sale-date range applies only when both ends are given.
    if (!from.isEmpty() && !to.isEmpty())
        where.bounds(QStringLiteral("saleDate"), from, to);
    // The search text filters the SKU by pattern.
    if (!searchText.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("sku"), searchText));
    where.equals(QStringLiteral("currentStatus"), QStringLiteral("soldOut")).live();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // Each key of list_query::carriedKeys is copied from the base request; a key it lacks, or a
    // base that is not an object, gives a null value.
    for (const char *key : list_query::carriedKeys)
        body[key] = base.is_object() && base.contains(key) ? base[key] : nlohmann::ordered_json();
    body["useWhere"] = where.toJson();
    // Without a brand the key is left out rather than sent empty.
    if (!brandFilter.isEmpty())
        body["brandFilter"] = brandFilter.toStdString();
    return body;
}

nlohmann::ordered_json uploadBody(const QString &brand, const QString &month, UploadStatus status)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useBrand"] = brand.toStdString();
    body["useMonth"] = month.toStdString();
    // The status goes as a boolean: true for Uploaded, false for Pending.
    body["useStatus"] = status == UploadStatus::Uploaded;
    return body;
}

// Sets isUploaded on the one PurchaseStock record whose id is `unitId`.
nlohmann::ordered_json markUploadedBody(const QString &unitId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "PurchaseStock";
    body["useMessage"] = "Sale Upload Info";
    body["useData"] = {{"isUploaded", true}};
    body["useUpdateWhere"] = unitId.toStdString();
    body["skipMiddleWare"] = true;
    return body;
}

money::Paise profitOf(const StockProduct &unit)
{
    // Selling price less true value, in paise: a sale of 9,500.65 on a cost of 9,000.00 gives
    // 950065 - 900000 = 50065 paise.
    return paiseOf(unit.sellingPrice) - paiseOf(unit.trueValue);
}

QList<toolkit::XlsxRow> profitLossRows(const QString &title, const QList<StockProduct> &units)
{
    QList<toolkit::XlsxRow> rows;
    // Sheet layout: a title row, a nine-column header, one row per unit, a blank row, then the
    // totals.
    rows.append({title});
    rows.append({QStringLiteral("SR #"), QStringLiteral("Sale Date"), QStringLiteral("Purchase"),
                 QStringLiteral("Sale"), QStringLiteral("Difference"), QStringLiteral("Description"),
                 QStringLiteral("Type"), QStringLiteral("Color"), QStringLiteral("SKU")});
    // Totals are summed as whole paise, so adding many amounts gathers no floating-point error.
    money::Paise purchases = 0;
    money::Paise sales = 0;
    money::Paise differences = 0;
    qint64 number = 0;
    for (const StockProduct &unit : units) {
        const money::Paise cost = paiseOf(unit.trueValue);
        const money::Paise sale = paiseOf(unit.sellingPrice);
        purchases += cost;
        sales += sale;
        differences += sale - cost;
        const auto &type = unit.product.productType;
        // Serial numbers start at 1; the sale date is shown in the user's form, empty when
        // unreadable.
        rows.append({++number, date_time_handler::myNowDateForUser(unit.saleDate.toIsoString()).value_or(QString()),
                     money::fromPaise(cost), money::fromPaise(sale), money::fromPaise(sale - cost),
                     toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                         toolkit::isolated(unit.product.modelName),
                     toolkit::isolated(type.typeName) + QStringLiteral(" | ") + QString::number(type.gstPercent) +
                         QStringLiteral("%"),
                     unit.pcolor.valueName, unit.sku});
    }
    // The blank row has as many empty cells as the header has columns.
    toolkit::XlsxRow blank;
    for (int i = 0; i < 9; ++i)
        blank.append(QString());
    rows.append(blank);
    // The totals read as prices ("₹9,500.65"), the way the report shows them; the rows above keep their numbers.
    rows.append({QStringLiteral("TOTAL"), QString(), common_utils::indianPriceFormat(money::fromPaise(purchases)),
                 common_utils::indianPriceFormat(money::fromPaise(sales)),
                 common_utils::indianPriceFormat(money::fromPaise(differences)), QString(), QString(), QString(),
                 QString()});
    return rows;
}

// The view values of one tab-one row; `gain` is true for a zero profit too, so a break-even sale
// shows as a gain.
ProfitLossRowValues profitLossRow(const StockProduct &unit)
{
    ProfitLossRowValues row;
    row.day = dayOf(unit.saleDate);
    row.monthYear = monthYearOf(unit.saleDate);
    row.title = unit.product.modelName;
    row.brandColour = toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                      toolkit::isolated(unit.pcolor.valueName);
    row.sku = unit.sku;
    row.purchase = common_utils::indianPriceFormat(money::fromPaise(paiseOf(unit.trueValue)));
    row.sale = common_utils::indianPriceFormat(money::fromPaise(paiseOf(unit.sellingPrice)));
    const money::Paise profit = profitOf(unit);
    row.difference = common_utils::indianPriceFormat(money::fromPaise(profit));
    row.gain = profit >= 0;
    return row;
}

// One tab-two card: each stock line of the invoice becomes a unit entry, in invoice order, with
// its id, uploaded flag, SKU and a "brand | model | colour | GST%" description.
UploadCardValues uploadCard(const SaleInvoice &invoice)
{
    UploadCardValues card;
    card.id = invoice.id;
    card.day = dayOf(invoice.invDate);
    card.monthYear = monthYearOf(invoice.invDate);
    card.name = invoice.memberId.memberName;
    card.contact = invoice.memberId.memberContact;
    card.netAmount = common_utils::indianPriceFormat(invoice.finalNetAmount);
    card.invoiceNumber = invoice.invNumberDisplay;
    card.quantity = bill_labels::quantityText(invoice.finalQty);
    // Empty when the invoice has no finance company.
    card.finance = invoice.financeCompany ? invoice.financeCompany->valueName : QString();
    for (const sale_invoice::Stock &unit : invoice.stock) {
        card.units.append({unit.id, unit.isUploaded, unit.sku,
                           toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                               toolkit::isolated(unit.product.modelName) + QStringLiteral(" | ") +
                               toolkit::isolated(unit.pcolor.valueName) + QStringLiteral(" | ") +
                               QString::number(unit.gstPercent) + QStringLiteral("%")});
    }
    return card;
}

QVariantMap printArguments(const SaleInvoice &invoice, const QString &countryCode)
{
    return invoice_links::saleInvoicePrintArguments(countryCode, invoice.id, invoice.memberId.memberEmail,
                                                    invoice.memberId.memberContact);
}

} // namespace all_sale_uploaded_controller

using namespace all_sale_uploaded_controller;

AllSaleUploadedController::AllSaleUploadedController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<StockProduct, SaleInvoice>(deps, parent)
    , m_global(deps.global)
{
    setObjectName(QStringLiteral("AllSaleUploadedController"));
    // Tab one is the profit/loss report, tab two the upload list.
    totalTabs = 2;
}

void AllSaleUploadedController::onInit()
{
    tab1Title.set(QStringLiteral("Profit/Loss"));
    tab2Title.set(QStringLiteral("Sale Uploading"));
    tab1DataModel = stock_product::stockProductFromJson;
    tab2DataModel = sale_invoice::saleInvoiceFromJson;
    fetchTab1 = list_query::initialRequest(QStringLiteral("PurchaseStock"), nullptr, 0, QStringLiteral("Sale Info"));
    // The upload months run back from today's month, which is also the starting choice; both
    // report dates start at today, so the first report covers today's sales.
    const QDate today = date_time_handler::currentDateTime().date();
    uploadMonths = monthList(today);
    uploadMonth.set(monthText(today));
    const QString todayText = date_time_handler::myTodayDate();
    fromDate.set(todayText);
    toDate.set(todayText);
}

void AllSaleUploadedController::onReady()
{
    // Without the global controller nothing is loaded and no upload brand is chosen.
    if (!m_global)
        return;
    // Without product types the master lists have not come (or were refused): say so rather than show an empty
    // report as if nothing had been sold.
    if (m_global->productTypes.isEmpty())
        m_global->showToast(QStringLiteral("No Product Types Found: the report cannot be loaded yet"),
                            toolkit::MessageKind::Warning);
    else
        filterHelper(QString());
    // The upload brand starts at the first known brand; with none it stays as it was. Tab two is
    // not fetched here.
    if (!m_global->brandValues.isEmpty())
        uploadBrand.set(m_global->brandValues.first().id);
}

void AllSaleUploadedController::filterHelper(const QString &brandId)
{
    // An id not among the known brands, as sent by onReady and chooseRange, means all brands: the
    // title says "All" and no brand filter is sent.
    QString brandName;
    bool found = false;
    if (m_global) {
        for (const SingleValue &brand : std::as_const(m_global->brandValues)) {
            if (brand.id == brandId) {
                brandName = brand.valueName;
                found = true;
                break;
            }
        }
    }
    tab1Title.set(QStringLiteral("Profit/Loss @ ") + (found ? brandName : QStringLiteral("All")));
    brandFilter.set(found ? brandId : QString());
    // Tab one's data is reset and fetched again under the new title and filter.
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

void AllSaleUploadedController::chooseRange(const QString &from, const QString &to)
{
    fromDate.set(from);
    toDate.set(to);
    // A new range drops any brand choice and reloads the report for all brands.
    filterHelper(QString());
}

void AllSaleUploadedController::fetchDataTab1(const QString &)
{
    // Does nothing once tab one has no more pages.
    if (!tab1MoreData())
        return;
    QPointer<AllSaleUploadedController> self(this);
    // Once the fetch is done, the spreadsheet rows are rebuilt from all tab-one data held so far,
    // so downloadExcel writes what the list holds.
    api_utils::fetchBodyData(this, 0, profitLossBody(fetchTab1, fromDate(), toDate(), tab1SearchText, brandFilter()),
                             QStringLiteral("custom/getProfitLoss"), [self] {
                                 if (self)
                                     self->prepareExcel();
                             });
}

void AllSaleUploadedController::fetchDataTab2(const QString &)
{
    // Each tab-two fetch takes a new ticket, and a reply or failure whose ticket is no longer the
    // latest is dropped, so quick changes of brand, month or status never show an older choice's
    // invoices.
    const LatestReplyGate::Ticket ticket = m_uploadGate.next();
    isLoadingTab2.set(true);
    // Tab two is not paged: the list is emptied and filled whole from one reply, with no further
    // pages.
    tab2Data.clear();
    tab2UsePage.set(1);
    tab2MoreData.set(false);
    QPointer<AllSaleUploadedController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/getUploadSale"), HttpMethod::Post,
            uploadBody(uploadBrand(), uploadMonth(), uploadStatus()), true, this,
            [self, ticket](const ApiReply &reply) {
                if (!self || !self->m_uploadGate.isCurrent(ticket))
                    return;
                try {
                    QList<SaleInvoice> invoices =
                        api_utils::apiSingleJsonHelper(sale_invoice::saleInvoiceFromJson, reply);
                    self->tab2Data.append(std::move(invoices));
                } catch (const std::exception &) {
                    if (self->m_global)
                        self->m_global->showToast(QStringLiteral("Sale invoices could not be read"),
                                                  toolkit::MessageKind::Error);
                    self->tabLoadFailed(1);
                }
                self->tab2Title.set(QStringLiteral("Sale Uploading [") + QString::number(self->tab2Data.size()) +
                                    QStringLiteral(" Bills]"));
                self->isLoadingTab2.set(false);
            },
            [self, ticket](const ApiFailure &) {
                // A failed request clears the loading flag but leaves the list empty and the title
                // as it was.
                if (!self || !self->m_uploadGate.isCurrent(ticket))
                    return;
                self->tabLoadFailed(1);
                self->isLoadingTab2.set(false);
            });
}

void AllSaleUploadedController::chooseUploadBrand(const QString &brandId)
{
    // Each of the three choices refetches tab two at once.
    uploadBrand.set(brandId);
    fetchDataTab2(QStringLiteral("filter"));
}

void AllSaleUploadedController::chooseUploadMonth(const QString &month)
{
    uploadMonth.set(month);
    fetchDataTab2(QStringLiteral("filter"));
}

void AllSaleUploadedController::chooseUploadStatus(UploadStatus status)
{
    uploadStatus.set(status);
    fetchDataTab2(QStringLiteral("filter"));
}

void AllSaleUploadedController::prepareExcel()
{
    excelRows = profitLossRows(tab1Title(), tab1Data.items());
}

void AllSaleUploadedController::downloadExcel()
{
    api_utils::saveXlsx(m_global, excelRows, QStringLiteral("saleReport"));
}

void AllSaleUploadedController::saveUploading(const QString &unitId)
{
    // Marking needs edit rights; without them nothing happens and no message is shown.
    if (!m_global || !m_global->isEditAllowed())
        return;
    isLoadingTab2.set(true);
    QPointer<AllSaleUploadedController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, markUploadedBody(unitId), true, this,
            [self](const ApiReply &reply) {
                if (!self)
                    return;
                if (self->m_global)
                    self->m_global->showToast(reply.message(), toolkit::MessageKind::Success);
                self->isLoadingTab2.set(false);
                // After a mark, the selected tab is reset and fetched again from the server, so
                // the list is read back with the new flag.
                common_utils::resetThenFetchNewData(self, self->selectedTab(), QStringLiteral("server"));
            },
            [self](const ApiFailure &) {
                // On failure only the loading flag is cleared.
                if (self)
                    self->isLoadingTab2.set(false);
            });
}

void AllSaleUploadedController::openPrintPage(const QString &invoiceId) const
{
    // Only an invoice loaded on tab two can be printed; an unknown id does nothing. Without
    // business info the country code is empty.
    for (const SaleInvoice &invoice : tab2Data.items()) {
        if (invoice.id == invoiceId) {
            const QString code = m_global && m_global->businessInfo ? m_global->businessInfo->countryCode : QString();
            invoice_links::openPrintPage(appContext(), printArguments(invoice, code));
            return;
        }
    }
}

ProfitLossRowValues AllSaleUploadedController::tab1Row(int index) const
{
    // An index out of range gives default values instead of failing.
    return index >= 0 && index < tab1Data.size() ? profitLossRow(tab1Data.at(index)) : ProfitLossRowValues{};
}

UploadCardValues AllSaleUploadedController::tab2Row(int index) const
{
    return index >= 0 && index < tab2Data.size() ? uploadCard(tab2Data.at(index)) : UploadCardValues{};
}

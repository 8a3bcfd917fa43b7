/*
 * Drives the "Purchase Used" module. It runs two paged tabs of SecondStock records: units bought
 * within a purchase-date range, and units still in stock filtered by type and brand. It also runs
 * tab 1's purchase form and tab 2's spreadsheet export. Free functions in
 * purchase_second_controller build query conditions, sheet rows, card values and the save body, so
 * the controller methods mostly gather state and pass it on. Each filter setter stores its Rx
 * value and then calls filterHelper, which resets and refetches the selected tab. myFormTab1 sets
 * selectedStock, the image and proofMedia, which formValues and saveFormData1 read later, so it
 * must run first.
 */
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/rules/money.h"
#include "lockedFiles/rules/pre_owned.h"
#include "lockedFiles/values/member_values.h"
#include "toolkit/text_direction.h"

namespace purchase_second_controller {
namespace {

// Keeps only the calendar part of the stored date-time; the time of day is dropped.
QDate calendarDate(const records::DateTimeValue &value)
{
    return QDate(value.year(), value.month(), value.day());
}

// Zero-padded year-month-day text, the form the save body sends; an invalid QDate yields an empty
// string.
std::string dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

bool isBlank(const QString &text)
{
    // Whitespace-only text and the literal word "null" both count as missing, so a field holding
    // "null" is refused like an empty one.
    return text.trimmed().isEmpty() || text == u"null";
}

} // namespace

const QStringList &searchFields()
{
    // A function-local static, built on the first call and then shared by both tabs' conditions.
    static const QStringList fields = {QStringLiteral("invNumberDisplay"), QStringLiteral("modelName"),
                                       QStringLiteral("sku"), QStringLiteral("purchaseContact"),
                                       QStringLiteral("saleContact")};
    return fields;
}

list_query::Where usedPurchaseWhere(const QString &search, const QString &fromDate, const QString &toDate)
{
    list_query::Where where;
    // The purchase-date bound applies only when both ends are set; if either is empty, tab 1 is
    // not limited by date at all.
    if (!fromDate.isEmpty() && !toDate.isEmpty())
        where.bounds(QStringLiteral("purchaseDate"), fromDate, toDate);
    where.search(searchFields(), search).live();
    return where;
}

list_query::Where currentStockWhere(const QString &search, const QString &productType, const QString &brand)
{
    list_query::Where where;
    where.search(searchFields(), search)
        .equalsChosen(QStringLiteral("productType"), productType)
        .equalsChosen(QStringLiteral("brand"), brand)
        .equals(QStringLiteral("currentStatus"), QStringLiteral("inStock"))
        .live();
    return where;
}

QList<toolkit::XlsxRow> stockSheet(const QString &title, const QList<SecondStock> &units, const QDateTime &now)
{
    QList<toolkit::XlsxRow> rows;
    rows.append({title});
    rows.append({QStringLiteral("Sticker #"), QStringLiteral("SKU"), QStringLiteral("Product"), QStringLiteral("Price"),
                 QStringLiteral("Warranty Days"), QStringLiteral("Warranty Till"), QStringLiteral("Purchase Date"),
                 QStringLiteral("Purchase From"), QStringLiteral("Contact"), QStringLiteral("Remarks")});
    // The total is summed in integer paise, so adding many fractional prices collects no
    // floating-point error. A price toPaise cannot convert adds 0 to the total, while its row
    // still shows the stored costPrice.
    money::Paise total = 0;
    for (const SecondStock &unit : units) {
        total += money::toPaise(unit.costPrice).value_or(0);
        rows.append({unit.invNumberDisplay, unit.sku, pre_owned::productText(unit), unit.costPrice,
                     pre_owned::warrantySheetText(pre_owned::warrantyDaysLeft(now, unit.warrantyDate)),
                     pre_owned::shownDate(unit.warrantyDate), pre_owned::shownDate(unit.purchaseDate),
                     unit.purchaseMember.memberName, unit.purchaseMember.memberContact, unit.purchaseRemarks});
    }
    // The blank separator row has ten empty cells, one per header column.
    toolkit::XlsxRow empty;
    for (int i = 0; i < 10; ++i)
        empty.append(QString());
    rows.append(empty);
    // "TOTAL" goes in the first column and the formatted sum in the fourth, under "Price". The six
    // padding cells bring the row to ten, matching the header.
    toolkit::XlsxRow totalRow = {QStringLiteral("TOTAL"), QString(), QString(),
                                 common_utils::indianPriceFormat(money::fromPaise(total))};
    for (int i = 0; i < 6; ++i)
        totalRow.append(QString());
    rows.append(totalRow);
    return rows;
}

// Checks run in a fixed order and the first failure wins. For example, a form with a blank model
// and a blank contact reports only "Model Details Missing". Each refusal also names the form key
// that is at fault.
SaveRefusal saveRefusal(const PurchaseSecondValues &values)
{
    if (isBlank(values.modelName))
        return {QStringLiteral("Model Details Missing"), QStringLiteral("productModelHelp")};
    if (isBlank(values.member.contact))
        return {QStringLiteral("Contact Number is Missing"), member_panel::contactKey};
    // Length is measured after trimming, so surrounding spaces never help reach
    // MemberLookup::contactLength. The message appends the contact as typed, spaces included.
    if (values.member.contact.trimmed().size() < MemberLookup::contactLength)
        return {QStringLiteral("Invalid Contact Number : ") + values.member.contact, member_panel::contactKey};
    if (isBlank(values.member.name))
        return {QStringLiteral("Name is Missing"), member_panel::nameKey};
    if (isBlank(values.member.city))
        return {QStringLiteral("City is Missing"), member_panel::cityKey};
    return {};
}

nlohmann::ordered_json saveBody(const QString &profileImage, const QStringList &proofMedia,
                                const PurchaseSecondValues &values, const QString &stockId,
                                const std::optional<Transaction> &transaction)
{
    // ordered_json keeps insertion order, so the keys go out in the order they are assigned below.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["profileImage"] = profileImage.toStdString();
    nlohmann::ordered_json media = nlohmann::ordered_json::array();
    for (const QString &name : proofMedia)
        media.push_back(name.toStdString());
    body["proofMedia"] = std::move(media);
    body["purchaseDate"] = dateText(values.purchaseDate);
    body["productType"] = values.productType.toStdString();
    body["brand"] = values.brand.toStdString();
    body["productModelHelp"] = values.modelName.toStdString();
    // The SKU and contact are trimmed here; the name, address, city, state and remarks are sent
    // exactly as the form gave them.
    body["sku"] = values.sku.trimmed().toStdString();
    // As typed: the server reads the text by its amount rule and stores the number.
    body["costPrice"] = values.costPrice.toStdString();
    body["validWarranty"] = values.validWarranty;
    body["warrantyDate"] = dateText(values.warrantyDate);
    body["purchaseRemarks"] = values.purchaseRemarks.toStdString();
    // The trimmed contact is sent twice, under memberContactHelp and under memberContact; the name
    // and city are likewise duplicated below.
    body["memberContactHelp"] = values.member.contact.trimmed().toStdString();
    body["memberNameHelp"] = values.member.name.toStdString();
    // A whitespace-only e-mail counts as absent, and the key is then left out rather than sent
    // empty.
    if (!values.member.email.trimmed().isEmpty())
        body["memberEmail"] = values.member.email.trimmed().toStdString();
    body["memberAddress"] = values.member.address.toStdString();
    body["memberCityHelp"] = values.member.city.toStdString();
    body["memberState"] = values.member.state.toStdString();
    body["modelName"] = values.modelName.toStdString();
    body["memberContact"] = values.member.contact.trimmed().toStdString();
    body["memberName"] = values.member.name.toStdString();
    body["memberCity"] = values.member.city.toStdString();
    // Only an existing record's reference adds stockId. For an empty or new reference, neither
    // stockId nor transId is written, even when a transaction is passed.
    if (!stockId.isEmpty() && !record_requests::isNewRecord(stockId)) {
        body["stockId"] = stockId.toStdString();
        if (transaction)
            body["transId"] = transaction->toJson();
    }
    return body;
}

PurchaseSecondValues formValues(const SecondStock &unit)
{
    PurchaseSecondValues values;
    values.purchaseDate = calendarDate(unit.purchaseDate);
    values.productType = unit.productType.id;
    values.brand = unit.brand.id;
    values.modelName = unit.modelName;
    values.sku = unit.sku;
    // The 'g' format with 15 significant digits prints the stored double without trailing zeros.
    // For example, 12000 becomes "12000" and 12500.5 becomes "12500.5".
    values.costPrice = QString::number(unit.costPrice, 'g', 15);
    values.validWarranty = unit.validWarranty;
    values.warrantyDate = calendarDate(unit.warrantyDate);
    values.purchaseRemarks = unit.purchaseRemarks;
    values.member = member_panel::valuesOf(unit.purchaseMember);
    return values;
}

PreOwnedCardValues usedPurchaseCard(const SecondStock &unit)
{
    using Kind = PreOwnedPart::Kind;
    PreOwnedCardValues card;
    card.id = unit.id;
    // The purchase date goes through its ISO text so the date block parses it the same way as
    // other date strings.
    card.date = DateBlockValues::fromDateText(unit.purchaseDate.toIsoString());
    card.title = unit.purchaseMember.memberName;
    card.lines = {{{Kind::Phone, unit.purchaseMember.memberContact}},
                  {{Kind::Sticker, unit.invNumberDisplay}, {Kind::Status, unit.currentStatus}},
                  {{Kind::Sku, unit.sku}, {Kind::Text, QStringLiteral(" | ") + pre_owned::productText(unit)}}};
    card.price = common_utils::indianPriceFormat(unit.costPrice);
    card.narrowPriceAfter = 1;
    return card;
}

PreOwnedCardValues currentStockCard(const SecondStock &unit, const QDateTime &now)
{
    using Kind = PreOwnedPart::Kind;
    // Starts from the shared pre-owned unit card and replaces only its lines and price; the other
    // card fields come from preOwnedUnitCard.
    PreOwnedCardValues card = preOwnedUnitCard(unit, now);
    // The seller's name is wrapped by toolkit::isolated, the text-direction helper, before it
    // follows the " | " separator.
    card.lines = {{{Kind::Sku, unit.sku}},
                  {{Kind::Sticker, unit.invNumberDisplay}, {Kind::Text, unit.brand.valueName}},
                  {{Kind::Phone, unit.purchaseMember.memberContact},
                   {Kind::Text, QStringLiteral(" | ") + toolkit::isolated(unit.purchaseMember.memberName)}}};
    card.price = common_utils::indianPriceFormat(unit.costPrice);
    card.narrowPriceAfter = 1;
    return card;
}

} // namespace purchase_second_controller

// m_guard is built from m_global. This works only because m_global is declared before m_guard in
// the class and is therefore initialised first.
PurchaseSecondController::PurchaseSecondController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<SecondStock, SecondStock>(deps, parent)
    , m_global(deps.global)
    , m_guard(m_global)
{
    setObjectName(QStringLiteral("PurchaseSecondController"));
    totalTabs = 2;
    // Both ends start at today, so the first load of tab 1 lists only today's purchases.
    const QString today = date_time_handler::myTodayDate();
    filterFromDate.set(today);
    filterToDate.set(today);
}

PurchaseSecondController::~PurchaseSecondController() = default;

GlobalController *PurchaseSecondController::global() const
{
    return m_global;
}

QDateTime PurchaseSecondController::now() const
{
    return date_time_handler::currentDateTime();
}

void PurchaseSecondController::onInit()
{
    tab1Title.set(QStringLiteral("Used Purchase"));
    tab2Title.set(QStringLiteral("Current Stock"));
    tab1DataModel = second_stock::secondStockFromJson;
    tab2DataModel = second_stock::secondStockFromJson;
    // Both tabs read the SecondStock collection in pages of pageSize rows. They differ in the
    // field passed (purchaseDate or invNumber) and in the label.
    fetchTab1 = list_query::initialRequest(QStringLiteral("SecondStock"), "purchaseDate",
                                           purchase_second_controller::pageSize, QStringLiteral("Purchase Info"));
    fetchTab2 = list_query::initialRequest(QStringLiteral("SecondStock"), "invNumber",
                                           purchase_second_controller::pageSize, QStringLiteral("Stock Info"));
}

void PurchaseSecondController::onReady()
{
    // The first fetch waits until the controller is ready and covers whichever tab is selected.
    filterHelper();
}

void PurchaseSecondController::fetchDataTab1(const QString &)
{
    // Once the tab reports no more data, nothing is requested.
    if (!tab1MoreData())
        return;
    api_utils::fetchBodyData(
        this, 0,
        list_query::pageRequest(
            fetchTab1, purchase_second_controller::usedPurchaseWhere(tab1SearchText, filterFromDate(), filterToDate()),
            purchase_second_controller::pageSize, tab1UsePage()));
}

void PurchaseSecondController::fetchDataTab2(const QString &)
{
    if (!tab2MoreData())
        return;
    // Tab 2 passes a completion callback that rebuilds excelRows after every page, so the sheet
    // covers every unit loaded so far. The QPointer skips the rebuild if the controller is gone by
    // then.
    QPointer<PurchaseSecondController> self(this);
    api_utils::fetchBodyData(this, 1,
                             list_query::pageRequest(fetchTab2,
                                                     purchase_second_controller::currentStockWhere(
                                                         tab2SearchText, filterProductType(), filterBrand()),
                                                     purchase_second_controller::pageSize, tab2UsePage()),
                             QStringLiteral("common/getAll"), [self] {
                                 if (self)
                                     self->prepareExcel();
                             });
}

void PurchaseSecondController::filterHelper()
{
    // Only the selected tab is reset and refetched; the other tab keeps its loaded rows.
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

void PurchaseSecondController::chooseRange(const QString &from, const QString &to)
{
    // Both ends are stored before the single filterHelper call, so a new range triggers one
    // refetch, not two.
    filterFromDate.set(from);
    filterToDate.set(to);
    filterHelper();
}

void PurchaseSecondController::setProductTypeFilter(const QString &typeId)
{
    filterProductType.set(typeId);
    filterHelper();
}

void PurchaseSecondController::setBrandFilter(const QString &brandId)
{
    filterBrand.set(brandId);
    filterHelper();
}

void PurchaseSecondController::prepareExcel()
{
    // Uses tab 2's title and the current time, so the warranty days left are computed as of this
    // rebuild.
    excelRows = purchase_second_controller::stockSheet(tab2Title(), tab2Data.items(), now());
}

void PurchaseSecondController::downloadExcel()
{
    // Without a GlobalController the download does nothing.
    if (m_global)
        api_utils::saveXlsx(m_global, excelRows, QStringLiteral("preOwnedCurrentStock"));
}

void PurchaseSecondController::myFormTab1(FormMode formMode, const QString &editReference)
{
    if (!m_global)
        return;
    // The previous form's unit, first image and proof list are cleared before the rights check, so
    // even a refused open leaves none of the earlier form's state behind.
    selectedStock.reset();
    common_utils::removeImage(this, QString::fromUtf16(common_utils::firstImageSlot));
    proofMedia.clear();
    if (!form_opening::rightGranted(m_global, formMode))
        return;
    if (formMode == FormMode::Edit) {
        std::optional<SecondStock> unit;
        // Looks only in tab 1's loaded pages; if the same id appears twice, the last match wins.
        // An id not found opens nothing, though the reset above has already happened.
        for (const SecondStock &stored : tab1Data.items()) {
            if (stored.id == editReference)
                unit = stored;
        }
        if (!unit)
            return;
        formEditReference.set(editReference);
        selectedStock = unit;
        // A stored "null" image name is treated like no image, so the picture slot stays
        // unselected.
        if (!unit->profileImage.isEmpty() && unit->profileImage != u"null") {
            firstImageName = unit->profileImage;
            isFileSelected.set(true);
        }
        QList<QString> names;
        // Empty proof names are dropped so no tile is drawn for a blank entry.
        for (const QString &name : unit->proofMedia) {
            if (!name.isEmpty())
                names.append(name);
        }
        proofMedia.append(std::move(names));
    } else {
        // saveFormData1 passes this reference to isNewRecord to choose between the save and update
        // paths.
        formEditReference.set(QStringLiteral("0"));
    }
    // A customer found for an earlier form fills nothing in this one. An edited unit's seller counts as found, and
    // any new form's customer once looked up, until the contact is cut below 4 characters.
    MemberLookup::Setup lookup{QStringLiteral("Customer"), apiEnvironment(), m_global->services().clock};
    lookup.startsFound = formMode == FormMode::Edit;
    lookup.rearmBelow = 4;
    m_member.start(lookup);
    // The lookup is started before the request, so the form that opens finds it already set up.
    emit formRequested(0, formMode);
}

PurchaseSecondValues PurchaseSecondController::formValues() const
{
    // An edited unit supplies every value. A new form starts with both dates at today and, when
    // business info exists, the shop's city and state.
    if (selectedStock)
        return purchase_second_controller::formValues(*selectedStock);
    PurchaseSecondValues values;
    const QDate today = now().date();
    values.purchaseDate = today;
    values.warrantyDate = today;
    if (m_global && m_global->businessInfo) {
        values.member.city = m_global->businessInfo->city;
        values.member.state = m_global->businessInfo->state;
    }
    return values;
}

bool PurchaseSecondController::offersDelete() const
{
    // Needs both an edited unit and the status "inStock"; a new form or a sold unit offers no
    // delete.
    return selectedStock && selectedStock->currentStatus == u"inStock";
}

void PurchaseSecondController::saveFormData1(const PurchaseSecondValues &values)
{
    // If the guard will not begin a save, nothing is checked or sent. Every path after this point
    // ends in failed or formSaved.
    if (!m_guard.begin())
        return;
    const SaveRefusal refusal = purchase_second_controller::saveRefusal(values);
    // A refusal releases the guard, shows the message and marks its field, without any request
    // being made.
    if (refusal.refuses()) {
        m_guard.failed();
        if (m_global) {
            m_global->showToast(refusal.message, toolkit::MessageKind::Error);
            m_global->refuseSave(m_global->sharedFormKey, refusal.field);
        }
        return;
    }
    const QString reference = formEditReference();
    const bool isNew = record_requests::isNewRecord(reference);
    std::optional<Transaction> transaction;
    // A ledger entry is sent only when editing a unit that has a stored purchaseTransaction.
    if (!isNew && selectedStock && selectedStock->purchaseTransaction)
        transaction = *selectedStock->purchaseTransaction;
    const nlohmann::ordered_json body = purchase_second_controller::saveBody(
        firstImageName, proofMedia.items(), values, isNew ? QString() : reference, transaction);
    const QString path =
        isNew ? QStringLiteral("custom/saveSecondPurchase") : QStringLiteral("custom/updateSecondPurchase");
    QPointer<PurchaseSecondController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            path, HttpMethod::Post, body, true, this,
            [self](const ApiReply &reply) {
                if (self)
                    self->m_guard.formSaved(self, self->selectedTab(), reply);
            },
            [self](const ApiFailure &) {
                if (self)
                    self->m_guard.failed();
            });
}

void PurchaseSecondController::removeProof(const QString &fileName)
{
    // Works on a copy: removeOne drops only the first matching name, and the list is then
    // rewritten. A name not present leaves the list's content unchanged.
    QList<QString> kept = proofMedia.items();
    kept.removeOne(fileName);
    proofMedia.clear();
    proofMedia.append(std::move(kept));
}

PreOwnedCardValues PurchaseSecondController::tab1Card(int index) const
{
    // An out-of-range index yields an empty card rather than reading past the loaded rows.
    return index >= 0 && index < tab1Data.size() ? purchase_second_controller::usedPurchaseCard(tab1Data.at(index))
                                                 : PreOwnedCardValues{};
}

PreOwnedCardValues PurchaseSecondController::tab2Card(int index) const
{
    return index >= 0 && index < tab2Data.size()
               ? purchase_second_controller::currentStockCard(tab2Data.at(index), now())
               : PreOwnedCardValues{};
}

void PurchaseSecondController::callContact(const QString &contact)
{
    callOrCopy(m_global, contact);
}

void PurchaseSecondController::copySku(const QString &sku)
{
    invoice_links::copySku(m_global, this, sku);
}

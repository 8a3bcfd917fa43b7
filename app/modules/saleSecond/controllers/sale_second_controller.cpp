/*
 * Runs the second-hand sales screen, which has two tabs: "Used Sale" (sold units, filtered by date
 * range, type, brand and search) and "On-Hold". Free functions in the namespace build the request
 * bodies, check the sale form, and turn units into cards and spreadsheet rows. The controller
 * keeps the filters, fetches pages and opens the form in new or edit mode. It looks units up by
 * SKU through m_units, and saves, deletes or returns held units through API calls that go through
 * m_guard. onInit must run before fetching, because it sets the titles, models, base requests and
 * today's date range. openForm sets formEditReference and the edited unit. isEditing and isLocked
 * are derived from these two and decide whether SKU lookup, price and member fields, and deletion
 * are allowed.
 */
#include "modules/saleSecond/controllers/sale_second_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/member_lookup.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/requests/today_range.h"
#include "lockedFiles/rules/money.h"
#include "lockedFiles/values/member_values.h"
#include "toolkit/text_direction.h"

namespace sale_second_controller {

namespace {

// The English locale keeps month names the same whatever the system locale is. A time that fails
// to convert gives an empty string.
QString dayText(const records::DateTimeValue &when, const QString &format)
{
    const QDateTime local = when.toLocalTime();
    return local.isValid() ? QLocale(QLocale::English).toString(local.date(), format) : QString();
}

// An amount that money::toPaise cannot convert counts as 0, so cards and the spreadsheet total
// still show a figure.
money::Paise paiseOf(double amount)
{
    return money::toPaise(amount).value_or(0);
}

// Formats through the ISO string, and gives an empty string when the formatter has nothing to
// return.
QString userDate(const records::DateTimeValue &when)
{
    return date_time_handler::myNowDateForUser(when.toIsoString()).value_or(QString());
}

} // namespace

// Both tabs search the same five fields.
QStringList searchFields()
{
    return {QStringLiteral("invNumberDisplay"), QStringLiteral("modelName"), QStringLiteral("sku"),
            QStringLiteral("purchaseContact"), QStringLiteral("saleContact")};
}

// The date bounds apply only when both ends are set; with one end alone the sale date is not
// filtered at all. Whatever the filters, only live "soldOut" units are asked for, built on the
// base request `previous` and paged by pageSize.
nlohmann::ordered_json usedSaleBody(const nlohmann::ordered_json &previous, const UsedSaleFilters &filters,
                                    const QString &searchText, int page)
{
    list_query::Where where;
    if (!filters.fromDate.isEmpty() && !filters.toDate.isEmpty())
        where.bounds(QStringLiteral("saleDate"), filters.fromDate, filters.toDate);
    where.equalsChosen(QStringLiteral("productType"), filters.typeId);
    where.equalsChosen(QStringLiteral("brand"), filters.brandId);
    where.search(searchFields(), searchText);
    where.equals(QStringLiteral("currentStatus"), QStringLiteral("soldOut")).live();
    return list_query::pageRequest(previous, where, SaleSecondController::pageSize, page);
}

// The On-Hold list takes only the search text; the date, type and brand filters do not reach it.
nlohmann::ordered_json onHoldBody(const nlohmann::ordered_json &previous, const QString &searchText, int page)
{
    list_query::Where where;
    where.search(searchFields(), searchText);
    where.equals(QStringLiteral("currentStatus"), QStringLiteral("onHold")).live();
    return list_query::pageRequest(previous, where, SaleSecondController::pageSize, page);
}

// Sets currentStatus back to "inStock" on the SecondStock record whose id is unitId.
nlohmann::ordered_json returnHoldBody(const QString &unitId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "SecondStock";
    body["useMessage"] = "Second Hold Info";
    body["useData"] = {{"currentStatus", "inStock"}};
    body["useUpdateWhere"] = unitId.toStdString();
    body["skipMiddleWare"] = true;
    return body;
}

// Only live units still "inStock" match the exact SKU, so units already sold or on hold are not
// found by this lookup.
nlohmann::ordered_json unitLookupBody(const QString &sku)
{
    list_query::Where where;
    where.condition(member_lookup::exactMatch("sku", sku));
    where.equals(QStringLiteral("currentStatus"), QStringLiteral("inStock")).live();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "SecondStock";
    body["useMessage"] = "Stock Data";
    body["useWhere"] = where.toJson();
    return body;
}

// The checks run in order and the first failure wins, giving its message and the key of the field
// to mark. For example, a price of "abc" fails the first check before the contact is looked at. A
// locked sale skips every check, because saveBody then sends neither price nor member.
SaveRefusal saveRefusal(const SaleFormValues &values, bool locked)
{
    if (locked)
        return {};
    const QString price = QStringLiteral("sellingPrice");
    // "." or "abc" is no price: it is refused here rather than sent as ₹0.
    const std::optional<money::Paise> paise = money::amountFromText(values.sellingPrice);
    if (!paise)
        return {QStringLiteral("Value must be numeric."), price};
    // The bounds are compared in paise against money::lineCeiling.
    if (*paise < 0 || *paise > money::lineCeiling)
        return {QStringLiteral("Sale Price must be between 0 and 10,00,00,000"), price};
    // The contact is refused when, after trimming blanks, it is shorter than
    // MemberLookup::contactLength.
    if (values.member.contact.trimmed().size() < MemberLookup::contactLength)
        return {QStringLiteral("Invalid Contact Number"), member_panel::contactKey};
    if (values.member.name.trimmed().isEmpty())
        return {QStringLiteral("Name is Missing"), member_panel::nameKey};
    if (values.member.city.trimmed().isEmpty())
        return {QStringLiteral("City is Missing"), member_panel::cityKey};
    return {};
}

nlohmann::ordered_json saveBody(const QString &unitId, const QString &status, bool isEditing,
                                const SaleFormValues &values, bool locked)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["selectedModel"] = unitId.toStdString();
    body["currentStatus"] = status.toStdString();
    body["isEditing"] = isEditing;
    // The price as the clerk typed it (checked by saveRefusal), without blanks around it.
    if (!locked)
        body["sellingPrice"] = values.sellingPrice.trimmed().toStdString();
    body["saleRemarks"] = values.saleRemarks.toStdString();
    body["saleDate"] = values.saleDate.toStdString();
    // A locked sale sends only the status, ids, remarks and date, so neither the price nor the
    // member can change.
    if (locked)
        return body;
    const MemberValues &member = values.member;
    // The Help fields carry the member values as typed, while the plain fields below are trimmed.
    // The email is sent only when it is not blank.
    body["memberContactHelp"] = member.contact.toStdString();
    body["memberNameHelp"] = member.name.toStdString();
    if (!member.email.trimmed().isEmpty())
        body["memberEmail"] = member.email.trimmed().toStdString();
    body["memberAddress"] = member.address.toStdString();
    body["memberCityHelp"] = member.city.toStdString();
    body["memberState"] = member.state.toStdString();
    body["memberContact"] = member.contact.trimmed().toStdString();
    body["memberName"] = member.name.trimmed().toStdString();
    body["memberCity"] = member.city.trimmed().toStdString();
    return body;
}

// The result is the number of days left until the warranty date. For example, ten days before it
// gives "10" and the day itself gives "0". Any later day, or either date being invalid, gives "-".
QString warrantyDaysText(const QDate &today, const QDate &warrantyDate)
{
    if (!today.isValid() || !warrantyDate.isValid())
        return QStringLiteral("-");
    const qint64 days = today.daysTo(warrantyDate);
    return days < 0 ? QStringLiteral("-") : QString::number(days);
}

// The sheet has a title row, then a 14-column header, then one row per unit. After those come a
// blank 14-cell row and a totals row. The totals row has "TOTAL" in the first column and the sum
// in the fourth (Sale Price) column, padded to 14 cells. Prices are summed in paise and converted
// once, and an unconvertible price adds 0.
QList<toolkit::XlsxRow> usedSaleRows(const QString &title, const QList<SecondStock> &units, const QDate &today)
{
    QList<toolkit::XlsxRow> rows;
    rows.append({title});
    rows.append({QStringLiteral("Sticker #"), QStringLiteral("SKU"), QStringLiteral("Product"),
                 QStringLiteral("Sale Price"), QStringLiteral("Sale Date"), QStringLiteral("Sale Customer"),
                 QStringLiteral("Sale Contact"), QStringLiteral("Sale Remarks"), QStringLiteral("Purchase Date"),
                 QStringLiteral("Warranty Days"), QStringLiteral("Warranty Till"), QStringLiteral("Purchase From"),
                 QStringLiteral("Contact"), QStringLiteral("Purchase Remarks")});
    money::Paise total = 0;
    for (const SecondStock &unit : units) {
        const money::Paise price = paiseOf(unit.sellingPrice);
        total += price;
        // A unit with no sale member leaves the customer name and contact blank.
        const QString buyer = unit.saleMember ? unit.saleMember->memberName : QString();
        const QString buyerContact = unit.saleMember ? unit.saleMember->memberContact : QString();
        rows.append(
            {unit.invNumberDisplay, unit.sku,
             toolkit::isolated(unit.brand.valueName) + QStringLiteral(" | ") + toolkit::isolated(unit.modelName),
             money::fromPaise(price), userDate(unit.saleDate), buyer, buyerContact, unit.saleRemarks,
             userDate(unit.purchaseDate), warrantyDaysText(today, unit.warrantyDate.toLocalTime().date()),
             userDate(unit.warrantyDate), unit.purchaseMember.memberName, unit.purchaseMember.memberContact,
             unit.purchaseRemarks});
    }
    toolkit::XlsxRow blank;
    for (int i = 0; i < 14; ++i)
        blank.append(QString());
    rows.append(blank);
    toolkit::XlsxRow totals{QStringLiteral("TOTAL"), QString(), QString(),
                            common_utils::indianPriceFormat(money::fromPaise(total))};
    for (int i = 0; i < 10; ++i)
        totals.append(QString());
    rows.append(totals);
    return rows;
}

// Splits the sale date into a "dd" day and a "MMM - yyyy" line. When the unit has no sale member,
// the name and contact are empty.
SaleCardValues saleCard(const SecondStock &unit)
{
    SaleCardValues card;
    card.id = unit.id;
    card.day = dayText(unit.saleDate, QStringLiteral("dd"));
    card.monthYear = dayText(unit.saleDate, QStringLiteral("MMM - yyyy"));
    card.name = unit.saleMember ? unit.saleMember->memberName : QString();
    card.contact = unit.saleMember ? unit.saleMember->memberContact : QString();
    card.price = common_utils::indianPriceFormat(money::fromPaise(paiseOf(unit.sellingPrice)));
    card.sticker = unit.invNumberDisplay;
    card.sku = unit.sku;
    card.details = toolkit::isolated(unit.brand.valueName) + QStringLiteral(" | ") + toolkit::isolated(unit.modelName);
    return card;
}

UnitValues unitValues(const SecondStock &unit)
{
    return {unit.brand.valueName, unit.modelName, unit.sku, unit.warrantyDate.toLocalTime()};
}

} // namespace sale_second_controller

using namespace sale_second_controller;

// m_units is given the request builder, the environment and clock, a lookup across every stock
// state, and a warning toast for SKUs it cannot find. The toast is skipped once the global
// controller is gone.
SaleSecondController::SaleSecondController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<SecondStock, SecondStock>(deps, parent)
    , m_global(deps.global)
    , m_guard(m_global)
    , m_units({.body = &unitLookupBody,
               .environment = [this] { return apiEnvironment(); },
               .clock = [this] { return clock(); },
               .whyBody = [](const QString &sku) { return sku_lookup::anyStateBody("SecondStock", sku); },
               .notFound =
                   [this](const QString &warning) {
                       if (m_global)
                           m_global->showToast(warning, toolkit::MessageKind::Warning);
                   }},
              this)
{
    setObjectName(QStringLiteral("SaleSecondController"));
    totalTabs = 2;
    // Passes on a copy of the selected unit, and only when one is set.
    connect(&m_units, &SkuLookupBase::unitFound, this, [this] {
        if (m_units.selectedUnit)
            emit unitFound(*m_units.selectedUnit);
    });
    connect(&m_units, &SkuLookupBase::unitForgotten, this, &SaleSecondController::unitForgotten);
    connect(&m_units, &SkuLookupBase::unitEntered, this, &SaleSecondController::unitEntered);
    connect(&m_units, &SkuLookupBase::entryRefused, this, &SaleSecondController::entryRefused);
}

SaleSecondController::~SaleSecondController() = default;

toolkit::Clock *SaleSecondController::clock() const
{
    return today_range::clockOf(m_global.data(), appContext());
}

void SaleSecondController::onInit()
{
    tab1Title.set(QStringLiteral("Used Sale"));
    tab2Title.set(QStringLiteral("On-Hold"));
    tab1DataModel = second_stock::secondStockFromJson;
    tab2DataModel = second_stock::secondStockFromJson;
    // Tab 1's base request passes "saleDate" where tab 2 passes nullptr. Both tabs start with a
    // date range of today to today.
    fetchTab1 = list_query::initialRequest(QStringLiteral("SecondStock"), "saleDate", pageSize,
                                           QStringLiteral("Second Sale Info"));
    fetchTab2 = list_query::initialRequest(QStringLiteral("SecondStock"), nullptr, pageSize,
                                           QStringLiteral("Second Hold Info"));
    const QString today = date_time_handler::myTodayDate();
    fromDate.set(today);
    toDate.set(today);
}

void SaleSecondController::onReady()
{
    filterHelper();
}

void SaleSecondController::filterHelper()
{
    // Clears the selected tab and fetches again with the current filters. Only tab 1's body uses
    // the date, type and brand filters.
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

void SaleSecondController::chooseRange(const QString &from, const QString &to)
{
    fromDate.set(from);
    toDate.set(to);
    filterHelper();
}

void SaleSecondController::chooseType(const QString &typeId)
{
    typeFilter.set(typeId);
    filterHelper();
}

void SaleSecondController::chooseBrand(const QString &brandId)
{
    brandFilter.set(brandId);
    filterHelper();
}

void SaleSecondController::fetchDataTab1(const QString &)
{
    // Nothing is sent once the tab reports no more pages.
    if (!tab1MoreData())
        return;
    QPointer<SaleSecondController> self(this);
    api_utils::fetchBodyData(
        this, 0,
        usedSaleBody(fetchTab1, {fromDate(), toDate(), typeFilter(), brandFilter()}, tab1SearchText, tab1UsePage()),
        QStringLiteral("common/getAll"), [self] {
            if (self)
                self->prepareExcel();
        });
}

void SaleSecondController::fetchDataTab2(const QString &)
{
    if (!tab2MoreData())
        return;
    api_utils::fetchBodyData(this, 1, onHoldBody(fetchTab2, tab2SearchText, tab2UsePage()));
}

void SaleSecondController::prepareExcel()
{
    excelRows = usedSaleRows(tab1Title(), tab1Data.items(), date_time_handler::currentDateTime().date());
}

void SaleSecondController::downloadExcel()
{
    api_utils::saveXlsx(m_global, excelRows, QStringLiteral("saleUsed"));
}

void SaleSecondController::addNew()
{
    // The On-Hold tab creates held units, while any other tab creates sold ones. save() sends this
    // status.
    currentStatus.set(selectedTab() == 1 ? QStringLiteral("onHold") : QStringLiteral("soldOut"));
    openForm(FormMode::New, {});
}

void SaleSecondController::editSale(const QString &unitId)
{
    // An edit always saves as "soldOut", including when it is opened from tab 2, because
    // myFormTab2 forwards here.
    currentStatus.set(QStringLiteral("soldOut"));
    openForm(FormMode::Edit, unitId);
}

void SaleSecondController::myFormTab1(FormMode formMode, const QString &editReference)
{
    if (formMode == FormMode::Edit)
        editSale(editReference);
    else
        addNew();
}

void SaleSecondController::myFormTab2(FormMode formMode, const QString &editReference)
{
    myFormTab1(formMode, editReference);
}

void SaleSecondController::openForm(FormMode mode, const QString &editReference)
{
    // Without the right for this mode, no form opens.
    if (!form_opening::rightGranted(m_global, mode))
        return;
    if (mode == FormMode::Edit) {
        std::optional<SecondStock> unit;
        // The unit is looked for only among the loaded Used Sale items. An id not found there
        // opens nothing.
        for (const SecondStock &candidate : tab1Data.items()) {
            if (candidate.id == editReference) {
                unit = candidate;
                break;
            }
        }
        if (!unit)
            return;
        // forgetUnit() clears m_editedUnit, so it has to run before the new unit is stored.
        forgetUnit();
        m_editedUnit = std::move(unit);
        formEditReference.set(editReference);
    } else {
        forgetUnit();
        formEditReference.set(QStringLiteral("0"));
    }
    emit formRequested(selectedTab(), mode);
}

bool SaleSecondController::isEditing() const
{
    // A form is in edit mode unless its reference counts as a new record, such as the "0" that
    // openForm sets for new forms.
    return !record_requests::isNewRecord(formEditReference());
}

bool SaleSecondController::isLocked() const
{
    // A sale is locked when it is being edited and its payment has been received. A locked sale
    // cannot change its price or member, and cannot be deleted.
    return isEditing() && m_editedUnit && m_editedUnit->isPaymentReceived;
}

void SaleSecondController::forgetUnit()
{
    const bool hadEdited = m_editedUnit.has_value();
    m_editedUnit.reset();
    m_units.forget();
    // unitForgotten is emitted here only when an edited unit was held.
    if (hadEdited)
        emit unitForgotten();
}

void SaleSecondController::skuEdited(const QString &sku)
{
    // SKU input is ignored while editing, so an edited sale keeps its unit.
    if (!isEditing())
        m_units.skuEdited(sku);
}

void SaleSecondController::searchStockData(const QString &sku)
{
    if (!isEditing())
        m_units.searchStockData(sku);
}

void SaleSecondController::skuEntered(const QString &sku)
{
    if (!isEditing())
        m_units.skuEntered(sku);
}

void SaleSecondController::setSkuStillTyping(std::function<bool(const QString &sku)> stillTyping)
{
    m_units.setStillTyping(std::move(stillTyping));
}

// Refusals end here: a failed check shows an error toast, marks the field through refuseSave, and
// tells the guard that the save failed. A missing unit is reported the same way but without
// marking a field. When m_guard.begin() refuses, nothing is sent.
void SaleSecondController::save(const SaleFormValues &values)
{
    if (!m_global)
        return;
    const bool locked = isLocked();
    const SaveRefusal refusal = saveRefusal(values, locked);
    if (refusal.refuses()) {
        m_global->showToast(refusal.message, toolkit::MessageKind::Error);
        m_guard.failed();
        m_global->refuseSave(m_global->sharedFormKey, refusal.field);
        return;
    }
    const std::optional<SecondStock> &unit = selectedUnit();
    if (!unit) {
        m_global->showToast(QStringLiteral("No Product Selected"), toolkit::MessageKind::Error);
        m_guard.failed();
        return;
    }
    if (!m_guard.begin())
        return;
    const nlohmann::ordered_json body = saveBody(unit->id, currentStatus(), isEditing(), values, locked);
    QPointer<SaleSecondController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/saveSecondSale"), HttpMethod::Post, body, true, this,
            [self](const ApiReply &reply) {
                if (!self)
                    return;
                // The unit goes while the form is still open, so the form drops it before it closes.
                self->forgetUnit();
                // The reply is handled by the guard, which receives the tab that was in front.
                self->m_guard.formSaved(self, self->selectedTab(), reply);
            },
            [self](const ApiFailure &) {
                if (self)
                    self->m_guard.failed();
            });
}

void SaleSecondController::returnHold(const QString &unitId)
{
    // Needs the edit right. On success the selected tab is cleared and fetched again.
    if (!m_global || !m_global->isEditAllowed())
        return;
    QPointer<SaleSecondController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(QStringLiteral("common/updateOne"), HttpMethod::Put, returnHoldBody(unitId), true, this,
                 [self](const ApiReply &) {
                     if (self)
                         common_utils::resetThenFetchNewData(self, self->selectedTab(), QStringLiteral("server"));
                 });
}

void SaleSecondController::deleteSale(std::function<void()> done)
{
    // Deletion needs an edited, unlocked sale, the delete right and the guard's consent. In every
    // other case `done` is called at once.
    if (!m_global || !isEditing() || isLocked() || !m_global->isDeleteAllowed() || !m_guard.begin()) {
        if (done)
            done();
        return;
    }
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    // The sale is deleted by the form's edit reference, not by the unit selected through SKU
    // lookup.
    body["selectedModel"] = formEditReference().toStdString();
    QPointer<SaleSecondController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/deleteSecondSale"), HttpMethod::Post, body, true, this,
            [self, done](const ApiReply &reply) {
                // `done` runs before the self check, so the caller hears back even if the
                // controller has been destroyed.
                if (done)
                    done();
                if (!self)
                    return;
                self->forgetUnit();
                // The guard is given tab 0, the Used Sale list that edited sales come from.
                self->m_guard.formSaved(self, 0, reply);
            },
            [self, done](const ApiFailure &) {
                if (done)
                    done();
                if (self)
                    self->m_guard.failed();
            });
}

SaleCardValues SaleSecondController::tab1Row(int index) const
{
    // An index outside the loaded items gives an empty card.
    return index >= 0 && index < tab1Data.size() ? saleCard(tab1Data.at(index)) : SaleCardValues{};
}

SaleCardValues SaleSecondController::tab2Row(int index) const
{
    return index >= 0 && index < tab2Data.size() ? saleCard(tab2Data.at(index)) : SaleCardValues{};
}

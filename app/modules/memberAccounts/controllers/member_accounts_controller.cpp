/*
 * Free functions in member_accounts_controller build the ledger's requests, turn the form's values
 * into an entry's JSON or a refusal, name an entry for a save that got no readable answer, and
 * shape a stored entry into card values; MemberAccountsController calls them. onInit sets the data
 * model and first request, fetchDataTab1 pages through the member's live entries, and myFormTab1
 * fills m_formValues and m_methodEnabled before emitting formRequested, so the view's form reads
 * them. saveFormData1 turns the view's values into a save. After a save, after an unknown save and
 * on close, the profile's totals are reloaded, and the title is rebuilt from the profile's balance
 * once they arrive.
 */
#include "modules/memberAccounts/controllers/member_accounts_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/rules/money.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"
#include "toolkit/text_direction.h"

namespace member_accounts_controller {

namespace {

// The one transType that needs and carries a payment method; entryData, entryDescription and
// entryRow all compare against it.
const QString credit = QStringLiteral("Credit");

} // namespace

QString ledgerTitle(const QString &memberName, double netBalance)
{
    QString title = toolkit::isolated(memberName) + QStringLiteral("'s Ledger ");
    // Only an exact zero balance leaves the bracket off; any other value, negative included, is
    // shown formatted.
    if (netBalance != 0)
        title += QStringLiteral(" [") + common_utils::indianPriceFormat(netBalance) + QStringLiteral("]");
    return title;
}

nlohmann::ordered_json initialRequest()
{
    // Sorted on "transDate" descending so the newest entry is first, pageSize (20) a page, with
    // "Ledger Entry" passed to the query helper.
    return list_query::initialRequest(QStringLiteral("MemberTransaction"), {{"transDate", -1}}, pageSize,
                                      QStringLiteral("Ledger Entry"));
}

nlohmann::ordered_json listRequest(const nlohmann::ordered_json &previous, const QString &memberId,
                                   const QString &search, int page)
{
    // An empty search adds no description filter, leaving only the member's id and the live
    // condition.
    list_query::Where where;
    if (!search.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("transDescription"), search));
    where.equals(QStringLiteral("memberId"), memberId).live();
    // The page is built on `previous`, which is the request from initialRequest kept in fetchTab1.
    return list_query::pageRequest(previous, where, pageSize, page);
}

std::variant<nlohmann::ordered_json, RefusedEntry> entryData(const LedgerFormValues &values, const QString &memberId,
                                                             const QString &transType, const QString &profileImage,
                                                             const QDate &today)
{
    const bool isCredit = transType == credit;
    const QString method = values.transPaymentMethod.trimmed();
    // Whitespace-only text trims to empty, and the literal text "null" also counts as no method,
    // so either refuses a credit before any JSON is built.
    if (isCredit && (method.isEmpty() || method == u"null"))
        return RefusedEntry{QStringLiteral("Payment Method Required")};
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = profileImage.toStdString();
    data["memberId"] = memberId.toStdString();
    data["transType"] = transType.toStdString();
    data["transSource"] = "profile";
    // A blank date falls back to today as "yyyy-MM-dd"; a typed date is sent as it stands.
    data["transDate"] =
        (values.transDate.trimmed().isEmpty() ? today.toString(QStringLiteral("yyyy-MM-dd")) : values.transDate)
            .toStdString();
    // The amount goes as typed; the server reads it to the paisa and keeps a number.
    data["transAmount"] = values.transAmount.trimmed().toStdString();
    // A debit never gets the "transPaymentMethod" key, even when the form held one.
    if (isCredit)
        data["transPaymentMethod"] = method.toStdString();
    data["transDescription"] = values.transDescription.toStdString();
    return data;
}

WriteDescription entryDescription(const LedgerFormValues &values, const QString &transType,
                                  const QList<PaymentMethods> &methods)
{
    // Starts as the transType, so a debit reads "Debit"; a credit takes the name of the method
    // whose id matches the trimmed choice, and with no match it stays "Credit".
    QString kind = transType;
    if (transType == credit) {
        for (const PaymentMethods &method : methods) {
            if (method.id == values.transPaymentMethod.trimmed())
                kind = method.methodName;
        }
    }
    // Amount " 400 " with a method named Cash gives "A ₹400 Cash entry for this member".
    return {QStringLiteral("A ₹%1 %2 entry for this member").arg(values.transAmount.trimmed(), kind),
            QStringLiteral("entry")};
}

LedgerRowValues entryRow(const MemberTransaction &entry)
{
    LedgerRowValues row;
    row.id = entry.id;
    row.transType = entry.transType;
    row.isCredit = entry.transType == credit;
    const QString date = QString::fromStdString(entry.transDate.toIsoText());
    // Each date part falls back to empty, so a missing month and year still leaves " - " in
    // monthYear.
    row.day = date_time_handler::myNowOnlyDateForUser(date).value_or(QString());
    row.monthYear = date_time_handler::myNowOnlyMonthForUser(date).value_or(QString()) + QStringLiteral(" - ") +
                    date_time_handler::myNowOnlyYearForUser(date).value_or(QString());
    row.amount = common_utils::indianPriceFormat(entry.transAmount);
    // The payment method's name when one is attached, otherwise the entry type.
    row.method = entry.transPaymentMethod ? entry.transPaymentMethod->methodName : entry.entryType;
    row.description = entry.transDescription;
    row.time = date_time_handler::mongoIdTime(entry.id).value_or(QString());
    // Goods entries get no Modify button; myFormTab1 also refuses to open them for editing.
    row.canModify = entry.entryType != u"Goods";
    return row;
}

} // namespace member_accounts_controller

namespace mac = member_accounts_controller;

MemberAccountsController::MemberAccountsController(const AppDeps &deps, MemberProfileController *profile,
                                                   QObject *parent)
    : ProfilePageController<MemberTransaction>(deps, profile, parent)
{
    setObjectName(QStringLiteral("MemberAccountsController"));
}

QList<PaymentMethods> MemberAccountsController::paymentMethods() const
{
    // Without the global controller there are no methods to offer, so the drop-down is empty.
    return m_global ? m_global->paymentMethodList : QList<PaymentMethods>{};
}

void MemberAccountsController::refreshTitle()
{
    // Without a profile or its data the title keeps its last text.
    if (m_profile && m_profile->useProfileData())
        tab1Title.set(mac::ledgerTitle(m_profile->useProfileData()->memberName, m_profile->netBalance()));
}

void MemberAccountsController::onInit()
{
    refreshTitle();
    // The data model and first request are in place before any fetch can run.
    tab1DataModel = member_transaction::memberTransactionFromJson;
    fetchTab1 = mac::initialRequest();
}

void MemberAccountsController::onClose()
{
    // Whatever was changed here shows in the profile's totals when the user is back there.
    if (m_profile)
        m_profile->fetchInitData();
}

void MemberAccountsController::fetchDataTab1(const QString &)
{
    // Without a member there is no ledger to ask for.
    if (!tab1MoreData() || memberId().isEmpty())
        return;
    // Each call rebuilds the page from fetchTab1 with the current search text and page.
    api_utils::fetchBodyData(this, 0, mac::listRequest(fetchTab1, memberId(), tab1SearchText, tab1UsePage()));
}

void MemberAccountsController::myFormTab1(FormMode formMode, const QString &editReference)
{
    // The defaults are reset before mayOpen, so even a refused open leaves a fresh Credit state.
    entryTransType.set(QStringLiteral("Credit"));
    m_formValues = {};
    m_methodEnabled = true;
    if (!form_opening::mayOpen(this, m_global, formMode))
        return;
    if (formMode == FormMode::Edit) {
        // Looked up among the loaded entries only; an id not loaded returns without opening a
        // form.
        const std::optional<MemberTransaction> entry = tab_data::findById(tab1Data, editReference);
        // Goods entries belong to their sale and are not changed here.
        if (!entry || entry->entryType == u"Goods")
            return;
        form_opening::editRecord(this, editReference, entry->profileImage);
        entryTransType.set(entry->transType);
        m_formValues.transDate = QString::fromStdString(entry->transDate.toDateText());
        // "400", not "400.0": the amount as a clerk would type it.
        m_formValues.transAmount = money::shortestText(entry->transAmount);
        // Example: "400.0" is chopped to "400", while "400.5" is left as it is.
        if (m_formValues.transAmount.endsWith(u".0"))
            m_formValues.transAmount.chop(2);
        if (entry->transType == u"Credit" && entry->transPaymentMethod)
            m_formValues.transPaymentMethod = entry->transPaymentMethod->id;
        m_formValues.transDescription = entry->transDescription;
        // A credit, or a debit that already carries a method, gets an enabled method field; a
        // plain debit gets a disabled one, so LedgerForm::values sends no method for it.
        m_methodEnabled = entry->transType == u"Credit" || entry->transPaymentMethod.has_value();
    } else {
        form_opening::addRecord(this);
        // A new entry opens dated today.
        m_formValues.transDate = today().toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Emitted only after m_formValues and m_methodEnabled are set, because the view's form factory
    // reads both when building the form.
    emit formRequested(0, formMode);
}

void MemberAccountsController::saveFormData1(const mac::LedgerFormValues &values)
{
    // A save that may not begin sends nothing.
    if (!beginSave())
        return;
    auto data = mac::entryData(values, memberId(), entryTransType(), firstImageName, today());
    // A credit without a method stops here with "Payment Method Required" shown through refuseSave
    // and no request sent.
    if (const auto *refused = std::get_if<mac::RefusedEntry>(&data)) {
        refuseSave(refused->message);
        return;
    }
    // The callbacks may run after the controller is gone; the guard makes them do nothing then.
    QPointer<MemberAccountsController> self(this);
    sendSave(
        std::get<nlohmann::ordered_json>(std::move(data)),
        [self] {
            // The title carries the balance: it follows the profile's totals once they are in.
            if (self && self->m_profile) {
                self->m_profile->fetchInitData([self] {
                    if (self)
                        self->refreshTitle();
                });
            }
        },
        mac::entryDescription(values, entryTransType(), paymentMethods()));
}

void MemberAccountsController::reloadAfterUnknownSave(int tab)
{
    // The base reload runs first, then the profile's totals, and the title only once they are in.
    ModuleController::reloadAfterUnknownSave(tab);
    if (!m_profile)
        return;
    QPointer<MemberAccountsController> self(this);
    m_profile->fetchInitData([self] {
        if (self)
            self->refreshTitle();
    });
}

mac::LedgerRowValues MemberAccountsController::row(int index) const
{
    // An index out of range gives a default row: empty texts, not a credit, and modifiable.
    return index >= 0 && index < tab1Data.size() ? mac::entryRow(tab1Data.at(index)) : mac::LedgerRowValues{};
}

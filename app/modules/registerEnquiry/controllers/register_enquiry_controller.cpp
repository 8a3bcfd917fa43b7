/*
 * Runs the member register: three tabs of members (customers, vendors, barter parties), each
 * listed page by page, and one member form for adding or editing. The free functions are pure
 * helpers that build list requests, form values, save bodies, the age label, validation rules and
 * card rows. The controller calls them: onInit gives each tab a parser and a first request,
 * onReady loads the selected tab, and fetchTab derives each next request from the tab's stored
 * one. openForm fills m_formValues before it emits formRequested, and save picks a create or an
 * update request, with m_guard around it.
 */
#include "modules/registerEnquiry/controllers/register_enquiry_controller.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/values/record_row_values.h"

#include <QUrl>

namespace register_enquiry_controller {

namespace {

// The "memberType" values stored with a member. memberTypeOfTab maps a tab index to one of them.
const QString customerType = QStringLiteral("Customer");
const QString vendorType = QStringLiteral("Vendor");
const QString barterType = QStringLiteral("Barter");

// Every JSON string value goes through this conversion. QString::toStdString gives UTF-8.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Stored dates reach the form as the text that toDateText produces.
QString dateText(const records::DateTimeValue &value)
{
    return QString::fromStdString(value.toDateText());
}

} // namespace

// Only 1 and 2 pick Vendor and Barter. Tab 0, any other number and any negative index all give
// Customer.
QString memberTypeOfTab(int tab)
{
    switch (tab) {
    case 1:
        return vendorType;
    case 2:
        return barterType;
    default:
        return customerType;
    }
}

// The static list is built on the first call, so the returned reference stays valid for the rest
// of the program.
const QStringList &searchFields()
{
    static const QStringList fields = {QStringLiteral("memberContact"), QStringLiteral("memberName"),
                                       QStringLiteral("memberAdditionalContact"), QStringLiteral("memberEmail"),
                                       QStringLiteral("memberAddress")};
    return fields;
}

// The filter is built as a chain: the search text over the search fields, then memberType equal to
// the tab's type, then live records only. pageRequest then combines it with the previous request,
// the page size and the page number.
nlohmann::ordered_json listRequest(const nlohmann::ordered_json &previous, int tab, const QString &search, int page)
{
    list_query::Where where;
    where.search(searchFields(), search).equals(QStringLiteral("memberType"), memberTypeOfTab(tab)).live();
    return list_query::pageRequest(previous, where, pageSize, page);
}

// Without business info, city, state and country stay empty. Blood group and marital status take
// the first entry of their lists, which is "NOT KNOWN".
MemberFormValues newMemberValues(const std::optional<BusinessInfo> &business, const QDate &today)
{
    MemberFormValues values;
    if (business) {
        values.memberCityHelp = business->city;
        values.memberCity = business->city;
        values.memberState = business->state;
        values.memberCountry = business->country;
    }
    values.memberDob = QStringLiteral("1990-01-01");
    values.memberAnniversary = today.toString(QStringLiteral("yyyy-MM-dd"));
    values.memberBloodGp = bloodGroups.first();
    values.memberMarital = maritalStatuses.first();
    return values;
}

// Both the Help value and the shown text of City and Occupation start as the stored value. The
// password and profile image are not copied here; openForm passes the image on its own.
MemberFormValues memberValues(const MemberInfo &member)
{
    MemberFormValues values;
    values.memberContact = member.memberContact;
    values.memberName = member.memberName;
    values.memberEmail = member.memberEmail;
    values.memberGst = member.memberGst;
    values.memberAddress = member.memberAddress;
    values.memberCityHelp = member.memberCity;
    values.memberCity = member.memberCity;
    values.memberState = member.memberState;
    values.memberCountry = member.memberCountry;
    values.memberDob = dateText(member.memberDob);
    values.memberAdditionalContact = member.memberAdditionalContact;
    values.memberOccupationHelp = member.memberOccupation;
    values.memberOccupation = member.memberOccupation;
    values.memberBloodGp = member.memberBloodGp;
    values.memberMarital = member.memberMarital;
    values.memberAnniversary = dateText(member.memberAnniversary);
    values.memberQuery = member.memberQuery;
    values.isNotInterested = member.isNotInterested;
    return values;
}

// dateOr replaces a blank or whitespace-only date with today's "yyyy-MM-dd" text. A date that is
// not blank is sent as given, untrimmed.
nlohmann::ordered_json memberData(const MemberFormValues &values, bool isEdit, const QDate &today)
{
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const auto dateOr = [&todayText](const QString &date) { return date.trimmed().isEmpty() ? todayText : date; };
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["memberContact"] = utf8(values.memberContact);
    data["memberName"] = utf8(values.memberName);
    data["memberEmail"] = utf8(values.memberEmail);
    // An edit sends the GST number even when it was cleared: leaving the key out would keep the old number.
    if (isEdit || !values.memberGst.isEmpty())
        data["memberGst"] = utf8(values.memberGst);
    data["memberAddress"] = utf8(values.memberAddress);
    data["memberCityHelp"] = utf8(values.memberCityHelp);
    data["memberState"] = utf8(values.memberState);
    data["memberCountry"] = utf8(values.memberCountry);
    data["memberDob"] = utf8(dateOr(values.memberDob));
    data["memberAdditionalContact"] = utf8(values.memberAdditionalContact);
    data["memberOccupationHelp"] = utf8(values.memberOccupationHelp);
    data["memberBloodGp"] = utf8(values.memberBloodGp);
    data["memberMarital"] = utf8(values.memberMarital);
    data["memberAnniversary"] = utf8(dateOr(values.memberAnniversary));
    data["memberQuery"] = utf8(values.memberQuery);
    // This is sent as a JSON boolean, not as text.
    data["isNotInterested"] = values.isNotInterested;
    // What the City and Occupation fields show is what is kept, chosen from the suggestions or not.
    data["memberOccupation"] = utf8(values.memberOccupation);
    data["memberCity"] = utf8(values.memberCity);
    return data;
}

// ordered_json keeps insertion order, so the body starts with skipMiddleWare, profileImage and
// memberType, followed by memberData's keys. update() would overwrite a repeated key, but none of
// these keys repeat.
nlohmann::ordered_json newMemberBody(const QString &profileImage, const QString &memberType,
                                     const MemberFormValues &values, const QDate &today)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["profileImage"] = utf8(profileImage);
    body["memberType"] = utf8(memberType);
    body.update(memberData(values, false, today));
    return body;
}

// The member's values are nested under "useData", and isEdit is true, so "memberGst" is always
// included. The record to change is named by useUpdateWhere.
nlohmann::ordered_json updateBody(const QString &editReference, const QString &profileImage, const QString &memberType,
                                  const MemberFormValues &values, const QDate &today)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = utf8(profileImage);
    data["memberType"] = utf8(memberType);
    data.update(memberData(values, true, today));
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "MemberInfo";
    body["useUpdateWhere"] = utf8(editReference);
    body["useMessage"] = "Info";
    body["useData"] = std::move(data);
    return body;
}

// The month count starts as the plain year-and-month difference and is lowered until dob plus that
// many months no longer passes today. Example: born on the 20th, today the 10th, 14 months apart
// by calendar. dob plus 14 months lands on the 20th, which is after today, so the count becomes 13
// (1 year, 1 month), and the days are counted from the 20th of the month before.
QString ageLabel(const QDate &dob, const QDate &today)
{
    const QString plain = QStringLiteral("Date Of Birth");
    // A date of birth equal to today gives "Years: 0, Months: 0, Days: 0".
    if (!dob.isValid() || !today.isValid() || dob > today)
        return plain;
    int months = (today.year() - dob.year()) * 12 + (today.month() - dob.month());
    // The months > 0 condition keeps the count from going negative. QDate::addMonths clamps the
    // day to the length of the target month.
    while (months > 0 && dob.addMonths(months) > today)
        --months;
    const qint64 days = dob.addMonths(months).daysTo(today);
    return plain +
           QStringLiteral(" [Age : Years: %1, Months: %2, Days: %3]").arg(months / 12).arg(months % 12).arg(days);
}

// A number is always required. When offersStateList accepts the country code, the max and min
// rules together demand exactly 10 characters.
QList<toolkit::ValidationRule> contactRules(const QString &countryCode)
{
    QList<toolkit::ValidationRule> rules = {form_validators::numeric()};
    if (project_constants::offersStateList(countryCode))
        rules << form_validators::maxLength(10) << form_validators::minLength(10);
    return rules;
}

// A blank or whitespace-only entry passes. Any other text must pass the same numeric rule as
// Contact.
QList<toolkit::ValidationRule> additionalContactRules()
{
    return {[](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return form_validators::numeric()(text);
    }};
}

// The only line under the title is the city. The picture URL is built from the media source and
// the stored image name.
RecordRowValues memberRow(const common_utils::MediaSource &media, const MemberInfo &member)
{
    RecordRowValues row;
    row.id = member.id;
    row.title = member.memberName;
    row.lines = {member.memberCity};
    row.phone = member.memberContact;
    row.picture = record_rows::pictureUrl(media, member.profileImage);
    row.dense = true;
    return row;
}

// The list is taken by value, so only the returned copy has its passwords cleared.
QList<MemberInfo> withoutPasswords(QList<MemberInfo> members)
{
    for (MemberInfo &member : members)
        member.memberPassword.clear();
    return members;
}

} // namespace register_enquiry_controller

namespace rec = register_enquiry_controller;

// m_global is declared before m_guard, so it is already set when the guard is built from it. Keep
// that member order.
RegisterEnquiryController::RegisterEnquiryController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<MemberInfo, MemberInfo, MemberInfo>(deps, parent)
    , m_global(deps.global)
    , m_guard(m_global)
{
    setObjectName(QStringLiteral("RegisterEnquiryController"));
    // The loop in onInit reads totalTabs, so it must be set before onInit runs.
    totalTabs = 3;
}

void RegisterEnquiryController::onInit()
{
    tab1Title.set(QStringLiteral("Customer"));
    tab2Title.set(QStringLiteral("Vendor"));
    tab3Title.set(QStringLiteral("Barter"));
    // All three tabs share this parser, so no tab list ever holds a member's password.
    const auto parser = [](QByteArrayView json) {
        return rec::withoutPasswords(member_info::memberInfoFromJson(json));
    };
    tab1DataModel = parser;
    tab2DataModel = parser;
    tab3DataModel = parser;
    const QStringList messages = {QStringLiteral("Customer Info"), QStringLiteral("Vendor Info"),
                                  QStringLiteral("Barter Info")};
    // messages is indexed by tab, so totalTabs above 3 would make at() read past its end.
    for (int index = 0; index < totalTabs; ++index)
        *tab(index).fetchBody =
            list_query::initialRequest(QStringLiteral("MemberInfo"), rec::pageSize, messages.at(index));
}

void RegisterEnquiryController::onReady()
{
    filterHelper();
}

void RegisterEnquiryController::filterHelper()
{
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

// A tab with no more data sends nothing. Otherwise the next page's request is built from the tab's
// stored request, its search text and its current page.
void RegisterEnquiryController::fetchTab(int index)
{
    const TabMembers members = tab(index);
    if (!members.moreData->value())
        return;
    api_utils::fetchBodyData(
        this, index, rec::listRequest(*members.fetchBody, index, *members.searchText, members.usePage->value()));
}

// The reason is ignored, and each of the three fetchers loads only its own tab.
void RegisterEnquiryController::fetchDataTab1(const QString &)
{
    fetchTab(0);
}

void RegisterEnquiryController::fetchDataTab2(const QString &)
{
    fetchTab(1);
}

void RegisterEnquiryController::fetchDataTab3(const QString &)
{
    fetchTab(2);
}

// Tab 1 means the vendor list and tab 2 the barter list. Any other index reads the customer list.
// An id that is not in the list gives nullopt.
std::optional<MemberInfo> RegisterEnquiryController::memberOf(int index, const QString &id) const
{
    const toolkit::RxList<MemberInfo> &list = index == 1 ? tab2Data : index == 2 ? tab3Data : tab1Data;
    return tab_data::findById(list, id);
}

// Returns empty when the global controller or its business info is missing.
QString RegisterEnquiryController::countryCode() const
{
    return m_global && m_global->businessInfo ? m_global->businessInfo->countryCode : QString();
}

QDate RegisterEnquiryController::today() const
{
    return date_time_handler::currentDateTime().date();
}

// An edit whose member is not in the tab's loaded list does not open the form. m_formValues is set
// before formRequested, so views that read formValues() on the signal see the new values.
void RegisterEnquiryController::openForm(int index, FormMode mode, const QString &editReference)
{
    if (!form_opening::mayOpen(this, m_global, mode))
        return;
    if (mode == FormMode::Edit) {
        const std::optional<MemberInfo> member = memberOf(index, editReference);
        if (!member)
            return;
        form_opening::editRecord(this, editReference, member->profileImage);
        m_formValues = rec::memberValues(*member);
    } else {
        form_opening::addRecord(this);
        m_formValues = rec::newMemberValues(m_global->businessInfo, today());
    }
    // Opening always shows the plain label, also for a member whose birth date is known.
    dobLabel.set(QStringLiteral("Date Of Birth"));
    emit formRequested(index, mode);
}

void RegisterEnquiryController::myFormTab1(FormMode formMode, const QString &editReference)
{
    openForm(0, formMode, editReference);
}

void RegisterEnquiryController::myFormTab2(FormMode formMode, const QString &editReference)
{
    openForm(1, formMode, editReference);
}

void RegisterEnquiryController::myFormTab3(FormMode formMode, const QString &editReference)
{
    openForm(2, formMode, editReference);
}

// The label is recomputed against today's date each time a date is picked.
void RegisterEnquiryController::dobPicked(const QDate &dob)
{
    dobLabel.set(rec::ageLabel(dob, today()));
}

void RegisterEnquiryController::saveFormData1(const rec::MemberFormValues &values)
{
    save(values);
}

void RegisterEnquiryController::saveFormData2(const rec::MemberFormValues &values)
{
    save(values);
}

// The member type comes from the tab selected at save time, and the profile image is
// firstImageName. The reference decides between a POST to saveNewMember and a PUT to updateOne.
// The callbacks hold a QPointer, so a reply that arrives after the controller is destroyed is
// dropped.
void RegisterEnquiryController::save(const rec::MemberFormValues &values)
{
    if (!m_guard.begin())
        return;
    const QString reference = formEditReference();
    const QString memberType = rec::memberTypeOfTab(selectedTab());
    const bool isNew = record_requests::isNewRecord(reference);
    const nlohmann::ordered_json body = isNew ? rec::newMemberBody(firstImageName, memberType, values, today())
                                              : rec::updateBody(reference, firstImageName, memberType, values, today());
    QPointer<RegisterEnquiryController> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            isNew ? QStringLiteral("custom/saveNewMember") : QStringLiteral("common/updateOne"),
            isNew ? HttpMethod::Post : HttpMethod::Put, body, true, this,
            [self](const ApiReply &reply) {
                if (self)
                    self->m_guard.formSaved(self, self->selectedTab(), reply);
            },
            [self](const ApiFailure &) {
                if (self)
                    self->m_guard.failed();
            });
}

// After a save, the reference becomes the saved id, so the next Save from the same form takes the
// update path. The tab argument is not used.
bool RegisterEnquiryController::editSavedRecord(int, const QString &savedId)
{
    formEditReference.set(savedId);
    return true;
}

// A position outside the tab's list gives default-constructed row values.
RecordRowValues RegisterEnquiryController::row(int index, int position) const
{
    const toolkit::RxList<MemberInfo> &list = index == 1 ? tab2Data : index == 2 ? tab3Data : tab1Data;
    return position >= 0 && position < list.size() ? rec::memberRow(mediaSource(), list.at(position))
                                                   : RecordRowValues{};
}

// Taps on the Vendor and Barter tabs do nothing, and so does an id that is not in the customer
// list.
void RegisterEnquiryController::rowTapped(const QString &id)
{
    if (selectedTab() != 0)
        return;
    if (const std::optional<MemberInfo> member = memberOf(0, id))
        emit profileRequested(*member);
}

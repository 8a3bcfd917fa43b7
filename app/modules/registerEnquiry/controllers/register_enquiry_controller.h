#pragma once

#include "dataModels/business_info.h"
#include "dataModels/member_info.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/rx.h"
#include "toolkit/validation_rule.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

class GlobalController;

namespace register_enquiry_controller {

inline constexpr int pageSize = 25;

// "Customer", "Vendor", "Barter" for tabs 0, 1, 2 (anything else is a customer).
QString memberTypeOfTab(int tab);

// The fields the register's search looks in, in the order they are asked.
const QStringList &searchFields();

// One page of a tab's members: "useModel" and "useMessage" of the tab's last request, then "useWhere" (the search,
// when there is one, the member type and the live records), "useLimit" 25 and "usePage".
nlohmann::ordered_json listRequest(const nlohmann::ordered_json &previous, int tab, const QString &search, int page);

// The values of the member form, as the form shows them. Dates are "y-MM-dd" ("" when none is picked); the City and
// Occupation fields give both what they started with or what was last chosen from the suggestions (…Help) and the
// text they show.
struct MemberFormValues {
    QString memberContact;
    QString memberName;
    QString memberEmail;
    QString memberGst;
    QString memberAddress;
    QString memberCityHelp;
    QString memberCity;
    QString memberState;
    QString memberCountry;
    QString memberDob;
    QString memberAdditionalContact;
    QString memberOccupationHelp;
    QString memberOccupation;
    QString memberBloodGp;
    QString memberMarital;
    QString memberAnniversary;
    QString memberQuery;
    bool isNotInterested = false;
    friend bool operator==(const MemberFormValues &, const MemberFormValues &) = default;
};

// The first values of a new member: the business's city, state and country, born 1990-01-01, the anniversary
// today, blood group and marital status "NOT KNOWN".
MemberFormValues newMemberValues(const std::optional<BusinessInfo> &business, const QDate &today);
// The values of a stored member. Its password is no value of the form and never leaves the record.
MemberFormValues memberValues(const MemberInfo &member);

// "useData" of a member (and the tail of a new member's body), keys in the form's order. An empty date becomes
// today. A new member without a GST number sends none; an edit always sends it, so clearing it clears it.
nlohmann::ordered_json memberData(const MemberFormValues &values, bool isEdit, const QDate &today);
// "custom/saveNewMember": {"skipMiddleWare": true, "profileImage", "memberType", the member's values}.
nlohmann::ordered_json newMemberBody(const QString &profileImage, const QString &memberType,
                                     const MemberFormValues &values, const QDate &today);
// "common/updateOne": {"useModel": "MemberInfo", "useUpdateWhere", "useMessage": "Info", "useData": {"profileImage",
// "memberType", the member's values}}.
nlohmann::ordered_json updateBody(const QString &editReference, const QString &profileImage, const QString &memberType,
                                  const MemberFormValues &values, const QDate &today);

// "Date Of Birth [Age : Years: y, Months: m, Days: d]" for a birth date and today: whole years, then whole months,
// then the days left, a month being counted from a day of one month to the same day of the next (a birth day the
// month lacks counts from its last day). A birth date after today, or none, gives "Date Of Birth".
QString ageLabel(const QDate &dob, const QDate &today);

// The rules of "Contact": a number; with the business's calling code "91" exactly 10 digits.
QList<toolkit::ValidationRule> contactRules(const QString &countryCode);
// "Additional Contact": a number when given.
QList<toolkit::ValidationRule> additionalContactRules();

inline const QStringList bloodGroups = {QStringLiteral("NOT KNOWN"), QStringLiteral("A+"),  QStringLiteral("A-"),
                                        QStringLiteral("B+"),        QStringLiteral("B-"),  QStringLiteral("O+"),
                                        QStringLiteral("O-"),        QStringLiteral("AB+"), QStringLiteral("AB-")};
inline const QStringList maritalStatuses = {QStringLiteral("NOT KNOWN"), QStringLiteral("SINGLE"),
                                            QStringLiteral("MARRIED"),   QStringLiteral("WIDOWED"),
                                            QStringLiteral("DIVORCED"),  QStringLiteral("SEPARATED")};

// The card of a member: picture or initials, name, city, the contact to call, "Edit Data".
RecordRowValues memberRow(const common_utils::MediaSource &media, const MemberInfo &member);

// The records of a page with the members' passwords dropped: the screens never hold them.
QList<MemberInfo> withoutPasswords(QList<MemberInfo> members);

} // namespace register_enquiry_controller

// The member register ("Accounts"): customers, vendors and barter parties in three tabs, 25 a page, searched over
// contact, name, additional contact, e-mail and address; the member form for all three; a customer's profile on a tap.
class RegisterEnquiryController : public TabbedModuleController<MemberInfo, MemberInfo, MemberInfo> {
    Q_OBJECT
public:
    explicit RegisterEnquiryController(const AppDeps &deps, QObject *parent = nullptr);

    GlobalController *global() const { return m_global; }

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    void fetchDataTab3(const QString &reason) override;
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab3(FormMode formMode, const QString &editReference = {}) override;

    // Resets the selected tab and loads its first page.
    void filterHelper();

    // The open form's state: its first values (set when it opens) and the age label of its date of birth.
    register_enquiry_controller::MemberFormValues formValues() const { return m_formValues; }
    toolkit::Rx<QString> dobLabel{QStringLiteral("Date Of Birth")};
    // A date of birth was picked in the open form.
    void dobPicked(const QDate &dob);
    // The business's calling code, which decides the contact rule and whether "State" is a list.
    QString countryCode() const;
    QDate today() const;

    // The saves take the form's typed values; the untyped members stay for the shared machinery.
    using ModuleController::saveFormData1;
    using ModuleController::saveFormData2;
    void saveFormData1(const register_enquiry_controller::MemberFormValues &values);
    void saveFormData2(const register_enquiry_controller::MemberFormValues &values);

    // Rows of the tabs: the member at `index` of tab `tab` (an index outside the list gives empty values).
    RecordRowValues row(int tab, int index) const;
    // A tap on a member's card: the profile opens for a customer, and only while the Customer tab is shown.
    void rowTapped(const QString &id);
    // A member's edit goes by formEditReference alone: an add form whose member an earlier Save stored goes on as
    // that member's edit.
    bool editSavedRecord(int tab, const QString &savedId) override;

signals:
    // The profile of this member is to be shown.
    void profileRequested(const MemberInfo &member);

protected:
    void onInit() override;
    void onReady() override;

private:
    void fetchTab(int tab);
    void openForm(int tab, FormMode mode, const QString &editReference);
    void save(const register_enquiry_controller::MemberFormValues &values);
    std::optional<MemberInfo> memberOf(int tab, const QString &id) const;

    QPointer<GlobalController> m_global;
    SaveGuard m_guard;
    register_enquiry_controller::MemberFormValues m_formValues;
};

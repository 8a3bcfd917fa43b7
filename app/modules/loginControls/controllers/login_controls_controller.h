#pragma once

#include "dataModels/access_controls.h"
#include "dataModels/staff_info.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/requests/save_guard.h"
#include "modules/dashboard/controllers/connected_screen.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

class GlobalController;

// What the staff form shows and sends. The password lives here only between the form's Save and the request.
struct StaffFormValues {
    QString accessLevel; // "_id" of the chosen level
    QString staffName;
    QString staffContact;
    bool enablePassword = false; // "Change Password" (edit only)
    QString staffPassword;       // typed, only while the password field is shown
    bool removeLogin = false;    // "Remove All Logins" (edit of another member only)
    friend bool operator==(const StaffFormValues &, const StaffFormValues &) = default;
};

// A level the staff form offers.
struct LevelChoice {
    QString id;
    QString name;
    friend bool operator==(const LevelChoice &, const LevelChoice &) = default;
};

// Everything the staff form needs when it opens, decided by the controller.
struct StaffFormSetup {
    bool isEdit = false;
    // The levels offered, in list order; administrator levels only to administrators, only the member's own level on
    // one's own record, and only administrator levels to the last member on one. An edited member's own level is
    // always offered, also when the list does not hold it, so an untouched form saves it unchanged.
    QList<LevelChoice> levels;
    StaffFormValues values;
    // Contacts of the business's "91" need exactly ten digits.
    bool tenDigitContact = false;
    // "Remove All Logins": only on another member's record.
    bool offersRemoveLogin = false;
    // "Delete Data": only on an edited member whose level is not an administrator level.
    bool offersDelete = false;
};

// One tick box of the page access form: an entry of the dashboard menu's template.
struct PageControlChoice {
    QString key;
    QString title;
    QString position; // "Top", "Side" or "Sub"
    bool allowed = true;
    friend bool operator==(const PageControlChoice &, const PageControlChoice &) = default;
};

// The three tick boxes of the activity access form.
struct ActivityControlValues {
    bool addData = true;
    bool editData = true;
    bool deleteData = true;
    friend bool operator==(const ActivityControlValues &, const ActivityControlValues &) = default;
};

// What a staff row shows.
struct StaffRowValues {
    QString id;
    QString staffName;
    QString accessName;
    QString staffContact;
    QUrl picture; // empty: initials of the name
    friend bool operator==(const StaffRowValues &, const StaffRowValues &) = default;
};

// What an access-level row shows.
struct LevelRowValues {
    QString id;
    QString accessName;
    QString kind;                // "Administrator" or "Custom"
    bool offersEditMenu = false; // "Edit Options": custom levels (status 1) only
    friend bool operator==(const LevelRowValues &, const LevelRowValues &) = default;
};

namespace login_controls_controller {

// Levels of status 2 and 3 cannot be edited here; the server lets only their members change levels, administrator
// members and other members' passwords.
bool isAdministratorStatus(qint64 status);
// "Administrator" for status 2, "Custom" for every other status.
QString levelKind(qint64 status);
// The page-control entries in the order of the dashboard's menu template `menu` (each group followed by its entries),
// each ticked by `pageControls`: the flag when the key is there, else allowed (as the menu treats a missing key).
QList<PageControlChoice> pageControlChoices(const QList<ConnectedScreen> &menu,
                                            const nlohmann::ordered_json &pageControls);
// The activity flags of a level as the rights checks read them: a missing key allows.
ActivityControlValues activityValues(const nlohmann::ordered_json &activityControls);
// The form's flags in the form's order, then the keys of the level's map that the form does not show ("notify1",
// "notify2"), which stay because the server replaces the whole map.
nlohmann::ordered_json mergedControls(const nlohmann::ordered_json &stored,
                                      const QList<std::pair<QString, bool>> &flags);
// "useData" of a staff save, in the form's order; see LoginControlsController::saveFormData1.
nlohmann::ordered_json staffData(const QString &profileImage, const StaffFormValues &values, bool isEdit,
                                 bool passwordShown, bool removesLogins);
// A staff page's records without the password and code the server keeps: nothing secret stays in the list.
QList<StaffInfo> staffWithoutSecrets(QByteArrayView json);

} // namespace login_controls_controller

// The "Login Controls" screen: staff logins (tab "Staff Info", filtered by access level) and access levels (tab
// "Access Levels"), with the staff form, the level's name form and its page and activity access forms.
//
// Only administrator members (level status 2 or 3) are offered administrator levels and may edit members on them;
// the server refuses the same writes from anybody else.
class LoginControlsController : public TabbedModuleController<StaffInfo, AccessControls> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;
    // Which form of the access-level tab is open.
    enum class LevelForm { Name, PageAccess, ActivityAccess };

    explicit LoginControlsController(const AppDeps &deps, QObject *parent = nullptr);

    GlobalController *global() const { return m_global; }

    // "_id" of the level that filters the staff tab; "" for all.
    toolkit::Rx<QString> staffFilterAccessLevel;
    // The staff form shows its password field (always for a new member; after "Change Password" when editing).
    toolkit::Rx<bool> showPasswordField{true};
    bool isPageControlsForm = false;
    bool isActivityControlsForm = false;

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    // Filters the staff tab by a level's "_id" ("" or an unknown id: all) and reloads it.
    void filterHelper(const QString &levelId);

    // The staff form; the level's name form.
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;
    // The page access form and the activity access form of the level `editReference`.
    void myFormTab3(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab4(FormMode formMode, const QString &editReference = {});
    // The access-level row's "Page Access" ("PAGE_EDIT_CONTROLS") and "Activity Access" ("EDIT_CONTROLS").
    void initControlsForm(const QString &levelId, const QString &kind);
    // "Change Password" toggled on the staff form.
    void togglePasswordField() { showPasswordField.set(!showPasswordField()); }

    // What the open forms start with.
    StaffFormSetup staffForm() const;
    QString accessNameForm() const;
    LevelForm levelForm() const;
    QList<PageControlChoice> pageControlsForm() const;
    ActivityControlValues activityControlsForm() const;

    // The saves take the forms' typed values; the untyped members stay for the shared machinery.
    using ModuleController::saveFormData1;
    using ModuleController::saveFormData2;
    // POST "common/insertOne" for a new member, PUT "common/updateOne" for an edit (with "loginToken" [] when
    // "Remove All Logins" is ticked on another member), "useForPassword" naming the password's key.
    void saveFormData1(const StaffFormValues &values);
    // The level's name.
    void saveFormData2(const QString &accessName);
    // The whole "pageControls" / "activityControls" map of the edited level with the form's flags.
    void savePageControls(const QList<std::pair<QString, bool>> &flags);
    void saveActivityControls(const ActivityControlValues &values);

    // The rows.
    StaffRowValues staffRow(int index) const;
    LevelRowValues levelRow(int index) const;
    // Whether the signed-in member is on an administrator level.
    bool isAdministrator() const;

protected:
    void onInit() override;
    void onReady() override;

private:
    std::optional<StaffInfo> editedStaff() const;
    std::optional<AccessControls> editedLevel() const;
    bool isSignedInMember(const QString &staffId) const;
    void fetchPage(int tab, const list_query::Where &where);
    // Sends a save; on success the form that was saved closes (unless another one opened since), the server's
    // message shows and the tab in front starts over.
    void send(const nlohmann::ordered_json &body, const QString &reference);
    void openLevelControls(LevelForm form, const QString &levelId);

    QPointer<GlobalController> m_global;
    // The dashboard menu's template (AppDeps::menu), whose entries the page access form lists; empty without one.
    const QList<ConnectedScreen> m_menu;
    SaveGuard m_guard;
    // One ticket per opened form: a save's reply closes the form page only while no other form opened since.
    LatestReplyGate m_openedForm;
    LatestReplyGate::Ticket m_formTicket = 0;
};

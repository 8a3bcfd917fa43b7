/*
 * Drives the staff and access-level administration page, a two-tab controller whose tabs list
 * staff members and access levels. Each tab is paged from the server from a request template built
 * in onInit. The myFormTab methods check rights, set formEditReference ("0" for a new record) and
 * emit formRequested; the opened form then reads staffForm, accessNameForm, pageControlsForm or
 * activityControlsForm, which look the record up by that reference. Saves go through send, which
 * carries the ticket taken when the form opened, so a reply closes only the form that is still
 * showing, and each save starts with m_guard.begin().
 */
#include "modules/loginControls/controllers/login_controls_controller.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/text_direction.h"

namespace {

const QString limitedAccess = QStringLiteral("Limited Access!");

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The flag of `key` in a controls map: its value when the key is there (a non-flag refuses, as the checks read
// it), else `missing`.
bool flagOf(const nlohmann::ordered_json &controls, const char *key, bool missing)
{
    if (!controls.is_object())
        return missing;
    const auto found = controls.find(key);
    if (found == controls.end())
        return missing;
    // Example: {"add_data": "yes"} gives false for add_data, a missing key gives `missing`, and a
    // controls value that is not an object gives `missing` for every key.
    return found->is_boolean() && found->get<bool>();
}

} // namespace

namespace login_controls_controller {

bool isAdministratorStatus(qint64 status)
{
    // Status 2 or 3 counts as administrator in every check here, while levelKind names only status
    // 2 "Administrator", so a status-3 level is listed as "Custom".
    return status == 2 || status == 3;
}

QString levelKind(qint64 status)
{
    return status == 2 ? QStringLiteral("Administrator") : QStringLiteral("Custom");
}

QList<PageControlChoice> pageControlChoices(const QList<ConnectedScreen> &menu,
                                            const nlohmann::ordered_json &pageControls)
{
    QList<PageControlChoice> choices;
    // The menu is flattened one level deep, with each entry followed by its direct children, and a
    // screen without a flag in pageControls shows as allowed.
    const auto add = [&](const ConnectedScreen &entry) {
        const std::string key = utf8(entry.accessKey);
        choices.append({entry.accessKey, entry.title, entry.position, flagOf(pageControls, key.c_str(), true)});
    };
    for (const ConnectedScreen &entry : menu) {
        add(entry);
        for (const ConnectedScreen &child : entry.children)
            add(child);
    }
    return choices;
}

ActivityControlValues activityValues(const nlohmann::ordered_json &activityControls)
{
    // Each activity right defaults to allowed when the level has no entry for it.
    return {flagOf(activityControls, "add_data", true), flagOf(activityControls, "edit_data", true),
            flagOf(activityControls, "delete_data", true)};
}

nlohmann::ordered_json mergedControls(const nlohmann::ordered_json &stored,
                                      const QList<std::pair<QString, bool>> &flags)
{
    // The form's flags are written first, then every stored key the flags did not cover is copied
    // over, so keys for screens outside the menu survive a save. Example: stored {a:false, b:true}
    // with flags [(a, true)] gives {a:true, b:true}; a key repeated in flags keeps its last value.
    nlohmann::ordered_json merged = nlohmann::ordered_json::object();
    for (const auto &[key, allowed] : flags)
        merged[utf8(key)] = allowed;
    if (stored.is_object()) {
        for (const auto &[key, value] : stored.items()) {
            if (!merged.contains(key))
                merged[key] = value;
        }
    }
    return merged;
}

nlohmann::ordered_json staffData(const QString &profileImage, const StaffFormValues &values, bool isEdit,
                                 bool passwordShown, bool otherMember)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = utf8(profileImage);
    data["accessLevel"] = utf8(values.accessLevel);
    data["staffName"] = utf8(values.staffName);
    data["staffContact"] = utf8(values.staffContact);
    // enablePassword is sent only on edit, and staffPassword only when the password field is
    // shown, so an edit with the field hidden carries no password key.
    if (isEdit)
        data["enablePassword"] = values.enablePassword;
    if (passwordShown)
        data["staffPassword"] = utf8(values.staffPassword);
    // removeLogin is written only when another member is edited; editing the signed-in member
    // sends neither removeLogin nor loginToken.
    if (isEdit && otherMember) {
        data["removeLogin"] = values.removeLogin;
        // Every session of that member ends at once.
        if (values.removeLogin)
            data["loginToken"] = nlohmann::ordered_json::array();
    }
    return data;
}

QList<StaffInfo> staffWithoutSecrets(QByteArrayView json)
{
    // Passwords and one-time codes are cleared from every parsed member before the list keeps
    // them, so rows and edit forms never hold them.
    QList<StaffInfo> staff = staff_info::staffInfoFromJson(json);
    for (StaffInfo &member : staff) {
        member.staffPassword.clear();
        member.otp = nullptr;
    }
    return staff;
}

} // namespace login_controls_controller

using namespace login_controls_controller;

LoginControlsController::LoginControlsController(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<StaffInfo, AccessControls>(deps, parent)
    , m_global(deps.global)
    , m_menu(deps.menu ? *deps.menu : QList<ConnectedScreen>{})
    , m_guard(m_global)
{
    setObjectName(QStringLiteral("LoginControlsController"));
    totalTabs = 2;
}

void LoginControlsController::onInit()
{
    tab1Title.set(QStringLiteral("Staff Info"));
    tab2Title.set(QStringLiteral("Access Levels"));
    tab1DataModel = staffWithoutSecrets;
    tab2DataModel = access_controls::accessControlsFromJson;
    fetchTab1 =
        list_query::initialRequest(QStringLiteral("AdminStaff"), "staffName", pageSize, QStringLiteral("Staff Info"));
    fetchTab2 = list_query::initialRequest(QStringLiteral("AccessLevel"), "accessName", pageSize,
                                           QStringLiteral("Access Level"));
}

void LoginControlsController::onReady()
{
    // The levels first: the staff filter and forms offer them.
    fetchDataTab2(QStringLiteral("init"));
    // An empty id sets the "All" title, clears the level filter and asks
    // common_utils::resetThenFetchNewData to reload tab 0 for "filter".
    filterHelper(QString());
}

void LoginControlsController::fetchPage(int tab, const list_query::Where &where)
{
    const TabMembers members = this->tab(tab);
    // A tab whose moreData flag is false sends no request.
    if (!members.moreData->value())
        return;
    api_utils::fetchBodyData(this, tab,
                             list_query::pageRequest(*members.fetchBody, where, pageSize, members.usePage->value()));
}

void LoginControlsController::fetchDataTab1(const QString &)
{
    // The chosen access level and the search text over name and contact narrow the staff list;
    // staffFilterAccessLevel is set by filterHelper.
    list_query::Where where;
    where.equalsChosen(QStringLiteral("accessLevel"), staffFilterAccessLevel())
        .search({QStringLiteral("staffName"), QStringLiteral("staffContact")}, tab1SearchText)
        .live();
    fetchPage(0, where);
}

void LoginControlsController::fetchDataTab2(const QString &)
{
    list_query::Where where;
    // Levels with status 0 are excluded on every fetch, and the name filter is added only when
    // there is search text.
    if (!tab2SearchText.isEmpty())
        where.condition(common_utils::regexFilter(QStringLiteral("accessName"), tab2SearchText));
    where.condition({{"status", {{"$ne", 0}}}});
    fetchPage(1, where);
}

void LoginControlsController::filterHelper(const QString &levelId)
{
    const std::optional<AccessControls> level =
        levelId.isEmpty() ? std::nullopt : tab_data::findById(tab2Data, levelId);
    if (level) {
        tab1Title.set(QStringLiteral("Staff Info @ ") + toolkit::isolated(level->accessName));
        staffFilterAccessLevel.set(level->id);
    } else {
        tab1Title.set(QStringLiteral("Staff Info @ All"));
        staffFilterAccessLevel.set(QString());
    }
    common_utils::resetThenFetchNewData(this, 0, QStringLiteral("filter"));
}

bool LoginControlsController::isAdministrator() const
{
    // Without loaded staffInfo this is false, so administrator-only actions are refused.
    return m_global && m_global->staffInfo && isAdministratorStatus(m_global->staffInfo->accessLevel.status);
}

bool LoginControlsController::isSignedInMember(const QString &staffId) const
{
    if (!m_global)
        return false;
    // Before staffInfo is loaded the id comes from signedInStaffId(), so the signed-in member is
    // still recognised.
    if (m_global->staffInfo)
        return m_global->staffInfo->id == staffId;
    return m_global->signedInStaffId() == staffId;
}

std::optional<StaffInfo> LoginControlsController::editedStaff() const
{
    if (record_requests::isNewRecord(formEditReference()))
        return std::nullopt;
    return tab_data::findById(tab1Data, formEditReference());
}

std::optional<AccessControls> LoginControlsController::editedLevel() const
{
    if (record_requests::isNewRecord(formEditReference()))
        return std::nullopt;
    return tab_data::findById(tab2Data, formEditReference());
}

void LoginControlsController::myFormTab1(FormMode formMode, const QString &editReference)
{
    if (!m_global)
        return;
    // The password flag and the first image slot are reset before the rights check, so even a
    // refused open clears what the last form left.
    showPasswordField.set(true);
    common_utils::removeImage(this, QString::fromUtf16(common_utils::firstImageSlot));
    if (!form_opening::rightGranted(m_global, formMode))
        return;
    if (formMode == FormMode::Edit) {
        const std::optional<StaffInfo> member = tab_data::findById(tab1Data, editReference);
        if (!member)
            return;
        // A member on an administrator level is changed by administrators only, as the server insists.
        if (isAdministratorStatus(member->accessLevel.status) && !isAdministrator()) {
            m_global->showToast(limitedAccess, toolkit::MessageKind::Warning);
            return;
        }
        formEditReference.set(editReference);
        // An image stored as the text "null" counts as no image.
        if (!member->profileImage.isEmpty() && member->profileImage != u"null") {
            firstImageName = member->profileImage;
            isFileSelected.set(true);
        }
        showPasswordField.set(false);
    } else {
        // "0" marks a new record, for which editedStaff and editedLevel return nothing through
        // record_requests::isNewRecord.
        formEditReference.set(QStringLiteral("0"));
    }
    // Each opened form takes a new ticket; send captures it so that a reply for an older form does
    // not close the current one.
    m_formTicket = m_openedForm.next();
    emit formRequested(0, formMode);
}

StaffFormSetup LoginControlsController::staffForm() const
{
    StaffFormSetup setup;
    const std::optional<StaffInfo> member = editedStaff();
    setup.isEdit = member.has_value();
    const bool administrator = isAdministrator();
    // No one moves themself to another level, and the last member on an administrator level stays on one: the
    // server refuses both, so the form does not offer them.
    const bool self = member && isSignedInMember(member->id);
    const auto &items = tab1Data.items();
    // Counted over tab1Data's items. Example: with two members on status 2 or 3 levels neither is
    // the last administrator; with one, editing that member offers only administrator levels and
    // no delete.
    const bool lastAdministrator = member && isAdministratorStatus(member->accessLevel.status) &&
                                   std::count_if(items.cbegin(), items.cend(), [](const StaffInfo &other) {
                                       return isAdministratorStatus(other.accessLevel.status);
                                   }) <= 1;
    for (const AccessControls &level : tab2Data.items()) {
        // Non-administrators never see administrator levels, and the signed-in member is offered
        // only their current level.
        if (isAdministratorStatus(level.status) && !administrator)
            continue;
        if (self && level.id != member->accessLevel.id)
            continue;
        if (lastAdministrator && !isAdministratorStatus(level.status))
            continue;
        setup.levels.append({level.id, level.accessName});
    }
    if (member) {
        const staff_info::AccessLevel &level = member->accessLevel;
        const bool offered = std::any_of(setup.levels.cbegin(), setup.levels.cend(),
                                         [&level](const LevelChoice &choice) { return choice.id == level.id; });
        // The member's own level is added back when the filters removed it or it is not loaded, so
        // the form can always show its current value.
        if (!offered && !level.id.isEmpty())
            setup.levels.append({level.id, level.accessName});
        setup.values.accessLevel = level.id;
        setup.values.staffName = member->staffName;
        setup.values.staffContact = member->staffContact;
        setup.offersRemoveLogin = !isSignedInMember(member->id);
        // Delete is not offered for a member on a status-2 level or for the last administrator.
        setup.offersDelete = level.status != 2 && !lastAdministrator;
    }
    const QString countryCode = m_global && m_global->businessInfo ? m_global->businessInfo->countryCode : QString();
    // Uses the business's country code, which is empty when no business info is loaded.
    setup.tenDigitContact = project_constants::offersStateList(countryCode);
    return setup;
}

void LoginControlsController::saveFormData1(const StaffFormValues &values)
{
    // Nothing is sent when m_guard.begin() returns false.
    if (!m_guard.begin())
        return;
    const QString reference = formEditReference();
    const bool isEdit = !record_requests::isNewRecord(reference);
    // otherMember decides whether removeLogin is written; a new record never counts as another
    // member.
    const bool otherMember = isEdit && !isSignedInMember(reference);
    // The list's last request, "useData", the key naming the password, then the member an edit changes.
    nlohmann::ordered_json body = fetchTab1.is_object() ? fetchTab1 : nlohmann::ordered_json::object();
    // A new member always sends a password; an edit sends one only when showPasswordField is true.
    body["useData"] = staffData(firstImageName, values, isEdit, !isEdit || showPasswordField(), otherMember);
    body["useForPassword"] = "staffPassword";
    if (isEdit)
        body["useUpdateWhere"] = utf8(reference);
    send(body, reference);
}

void LoginControlsController::myFormTab2(FormMode formMode, const QString &editReference)
{
    if (!form_opening::rightGranted(m_global, formMode))
        return;
    if (formMode == FormMode::Edit) {
        const std::optional<AccessControls> level = tab_data::findById(tab2Data, editReference);
        // Administrator levels are not edited here.
        if (!level || level->status != 1)
            return;
    }
    // Access levels are changed by administrators only, as the server insists.
    if (!isAdministrator()) {
        m_global->showToast(limitedAccess, toolkit::MessageKind::Warning);
        return;
    }
    formEditReference.set(formMode == FormMode::Edit ? editReference : QStringLiteral("0"));
    // Both flags are cleared so levelForm answers Name, the access-name form.
    isPageControlsForm = false;
    isActivityControlsForm = false;
    m_formTicket = m_openedForm.next();
    emit formRequested(1, formMode);
}

void LoginControlsController::initControlsForm(const QString &levelId, const QString &kind)
{
    // Only the kinds PAGE_EDIT_CONTROLS and EDIT_CONTROLS open a form; any other kind returns
    // before anything is reset.
    const bool pageAccess = kind == u"PAGE_EDIT_CONTROLS";
    if (!pageAccess && kind != u"EDIT_CONTROLS")
        return;
    formEditReference.set(QStringLiteral("0"));
    isPageControlsForm = false;
    isActivityControlsForm = false;
    if (pageAccess)
        myFormTab3(FormMode::Edit, levelId);
    else
        myFormTab4(FormMode::Edit, levelId);
}

void LoginControlsController::openLevelControls(LevelForm form, const QString &levelId)
{
    // Requires edit rights, a loaded level with status 1 and an administrator, checked in that
    // order; only the last of these shows a toast when it fails.
    if (!m_global || !m_global->isEditAllowed())
        return;
    const std::optional<AccessControls> level = tab_data::findById(tab2Data, levelId);
    if (!level || level->status != 1)
        return;
    if (!isAdministrator()) {
        m_global->showToast(limitedAccess, toolkit::MessageKind::Warning);
        return;
    }
    formEditReference.set(levelId);
    // At most one of the flags is set, and levelForm reads them to pick the form.
    isPageControlsForm = form == LevelForm::PageAccess;
    isActivityControlsForm = form == LevelForm::ActivityAccess;
    m_formTicket = m_openedForm.next();
    emit formRequested(1, FormMode::Edit);
}

void LoginControlsController::myFormTab3(FormMode, const QString &editReference)
{
    openLevelControls(LevelForm::PageAccess, editReference);
}

void LoginControlsController::myFormTab4(FormMode, const QString &editReference)
{
    openLevelControls(LevelForm::ActivityAccess, editReference);
}

LoginControlsController::LevelForm LoginControlsController::levelForm() const
{
    // Page access is checked first, so it wins if both flags are ever set.
    if (isPageControlsForm)
        return LevelForm::PageAccess;
    if (isActivityControlsForm)
        return LevelForm::ActivityAccess;
    return LevelForm::Name;
}

QString LoginControlsController::accessNameForm() const
{
    const std::optional<AccessControls> level = editedLevel();
    return level ? level->accessName : QString();
}

QList<PageControlChoice> LoginControlsController::pageControlsForm() const
{
    const std::optional<AccessControls> level = editedLevel();
    // With no edited level every screen and every activity shows as allowed, from flagOf's
    // defaults.
    return pageControlChoices(m_menu, level ? level->pageControls : nlohmann::ordered_json::object());
}

ActivityControlValues LoginControlsController::activityControlsForm() const
{
    const std::optional<AccessControls> level = editedLevel();
    return activityValues(level ? level->activityControls : nlohmann::ordered_json::object());
}

void LoginControlsController::saveFormData2(const QString &accessName)
{
    if (!m_guard.begin())
        return;
    const QString reference = formEditReference();
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["accessName"] = utf8(accessName);
    send(record_requests::saveBody(fetchTab2, std::move(data), reference), reference);
}

void LoginControlsController::savePageControls(const QList<std::pair<QString, bool>> &flags)
{
    const std::optional<AccessControls> level = editedLevel();
    // The level is looked up before the guard starts, so a missing level returns without calling
    // m_guard.begin().
    if (!level || !m_guard.begin())
        return;
    const QString reference = formEditReference();
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // Merging keeps the flags of screens the menu did not offer.
    data["pageControls"] = mergedControls(level->pageControls, flags);
    nlohmann::ordered_json body = record_requests::saveBody(fetchTab2, std::move(data), reference);
    // skipMiddleWare goes with both controls saves but not with the access-name save.
    body["skipMiddleWare"] = true;
    send(body, reference);
}

void LoginControlsController::saveActivityControls(const ActivityControlValues &values)
{
    const std::optional<AccessControls> level = editedLevel();
    if (!level || !m_guard.begin())
        return;
    const QString reference = formEditReference();
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["activityControls"] =
        mergedControls(level->activityControls, {{QStringLiteral("add_data"), values.addData},
                                                 {QStringLiteral("edit_data"), values.editData},
                                                 {QStringLiteral("delete_data"), values.deleteData}});
    nlohmann::ordered_json body = record_requests::saveBody(fetchTab2, std::move(data), reference);
    body["skipMiddleWare"] = true;
    send(body, reference);
}

void LoginControlsController::send(const nlohmann::ordered_json &body, const QString &reference)
{
    // The ticket is copied now, because another form may have opened by the time the reply comes.
    const LatestReplyGate::Ticket ticket = m_formTicket;
    record_requests::sendSave(
        apiEnvironment(), body, reference, this,
        [this, ticket](const ApiReply &reply) {
            // The form closes after a save only when it is still the one that sent it; a reply for
            // an earlier form leaves the open one as it is.
            m_guard.formSaved(this, selectedTab(), reply, QStringLiteral("server"),
                              m_openedForm.isCurrent(ticket) ? SaveGuard::FormAfterSave::Close
                                                             : SaveGuard::FormAfterSave::StaysOpen);
        },
        [this] { m_guard.failed(); });
}

StaffRowValues LoginControlsController::staffRow(int index) const
{
    // An index out of range gives empty row values instead of reading past the list.
    if (index < 0 || index >= tab1Data.size())
        return {};
    const StaffInfo &member = tab1Data.at(index);
    return {member.id, member.staffName, member.accessLevel.accessName, member.staffContact,
            record_rows::pictureUrl(mediaSource(), member.profileImage)};
}

LevelRowValues LoginControlsController::levelRow(int index) const
{
    if (index < 0 || index >= tab2Data.size())
        return {};
    const AccessControls &level = tab2Data.at(index);
    // The last field is true only for status 1, the levels whose name and controls can be edited
    // here.
    return {level.id, level.accessName, levelKind(level.status), level.status == 1};
}

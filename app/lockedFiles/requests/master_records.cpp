/*
 * Holds the state one master screen shares across its rows and forms. This is the controller and
 * global controller, kept as QPointer so a destroyed one reads as null, plus a SaveGuard that lets
 * one save run at a time. It also holds a 0/1 flag for the master lists' reload. openForm (for an
 * edit) and a successful save set the flag back to 0. rowBuilt then reloads the lists once,
 * provided any tab's model feeds them. The master_records helpers pass a page request on to
 * api_utils and build a value entry's data.
 */
#include "lockedFiles/requests/master_records.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/requests/record_requests.h"

MasterRecords::MasterRecords(ModuleController *controller, GlobalController *global)
    : m_controller(controller)
    , m_global(global)
    , m_guard(global)
{}

bool MasterRecords::feedsGlobalLists() const
{
    if (!m_controller)
        return false;
    // The loop stops at totalTabs or at the first index isTabIndex rejects. A fetchBody that is
    // not an object is skipped, and a missing "useModel" is checked as an empty model name.
    for (int tab = 0; tab < m_controller->totalTabs && ModuleController::isTabIndex(tab); ++tab) {
        const nlohmann::ordered_json &body = *m_controller->tab(tab).fetchBody;
        if (body.is_object() &&
            global_lists::holdRecordsOf(QString::fromStdString(body.value("useModel", std::string()))))
            return true;
    }
    return false;
}

void MasterRecords::rowBuilt()
{
    // The flag limits the reload to once per reset: rows built afterwards find 1 and return at
    // once.
    if (m_globalListsReloaded != 0 || !m_global || !feedsGlobalLists())
        return;
    m_globalListsReloaded = 1;
    m_global->fetchRecords();
}

bool MasterRecords::openForm(FormMode mode, const QString &editReference, const QString &pictureSlot,
                             const QString &picture)
{
    if (!m_controller || !m_global)
        return false;
    // When the right is refused, nothing on the controller changes. The picture slot is emptied
    // only after the right is granted.
    if (!form_opening::rightGranted(m_global, mode))
        return false;
    if (!pictureSlot.isEmpty())
        common_utils::removeImage(m_controller, pictureSlot);
    if (mode == FormMode::Edit) {
        // Setting the flag back to 0 makes the lists reload at the first row built after this edit
        // form opens.
        m_globalListsReloaded = 0;
        m_controller->formEditReference.set(editReference);
        if (!pictureSlot.isEmpty() && !picture.isEmpty() && picture != u"null") {
            // Only the second slot's name fills secondImageName; any other non-empty slot fills
            // firstImageName.
            if (pictureSlot == QString::fromUtf16(common_utils::secondImageSlot))
                m_controller->secondImageName = picture;
            else
                m_controller->firstImageName = picture;
            m_controller->isFileSelected.set(true);
        }
    } else {
        // "0" is the reference a new record's form keeps; save reads it back from
        // formEditReference.
        m_controller->formEditReference.set(QStringLiteral("0"));
    }
    return true;
}

void MasterRecords::save(int tab, nlohmann::ordered_json useData)
{
    // A save already running makes begin() fail, so this call returns without sending anything.
    if (!m_controller || !ModuleController::isTabIndex(tab) || !m_guard.begin())
        return;
    const QString reference = m_controller->formEditReference.value();
    const nlohmann::ordered_json body =
        record_requests::saveBody(*m_controller->tab(tab).fetchBody, std::move(useData), reference);
    record_requests::sendSave(
        m_controller->apiEnvironment(), body, reference, m_controller,
        [this](const ApiReply &reply) {
            // The tab starting over builds no row before its first page comes, so the lists reload with that page.
            m_guard.formSaved(m_controller, m_controller->selectedTab(), reply, QStringLiteral("Server"));
            m_globalListsReloaded = 0;
        },
        [this] { m_guard.failed(); });
}

void MasterRecords::refuse()
{
    m_guard.failed();
}

namespace master_records {

void fetchPage(ModuleController *controller, int tab, nlohmann::ordered_json body)
{
    api_utils::fetchBodyData(controller, tab, std::move(body));
}

nlohmann::ordered_json valueEntryData(const QString &profileImage, const QString &valueType, const NameRemarks &values)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = profileImage.toStdString();
    data["valueType"] = valueType.toStdString();
    data["valueName"] = values.name.toStdString();
    data["remarks"] = values.remarks.toStdString();
    return data;
}

} // namespace master_records

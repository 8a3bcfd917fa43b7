/*
 * Tracks one save at a time and drives the shared busy flag and save button around it. begin()
 * refuses while a run is open, and succeeded() or failed() closes it. formSaved() is the success
 * path for a form: it closes the run first, then decides whether the form closes, shows the
 * server's message and reloads the tab.
 */
#include "lockedFiles/requests/save_guard.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/requests/reply_record.h"

SaveGuard::SaveGuard(GlobalController *global)
    : m_global(global)
{}

bool SaveGuard::begin()
{
    if (m_running)
        return false;
    m_running = true;
    if (m_global)
        m_global->isProcessing.set(true);
    return true;
}

void SaveGuard::succeeded()
{
    m_running = false;
    if (!m_global)
        return;
    m_global->isProcessing.set(false);
    m_global->buttonState.set(ButtonState::Idle);
}

void SaveGuard::failed()
{
    m_running = false;
    if (!m_global)
        return;
    m_global->isProcessing.set(false);
    common_utils::apiFailButtonWork(m_global, QStringLiteral("Save"));
}

void SaveGuard::formSaved(ModuleController *screen, int tab, const ApiReply &reply, const QString &reloadReason,
                          FormAfterSave after)
{
    succeeded();
    if (!screen)
        return;
    QString message = reply.message();
    // Saved by an earlier Save with other values: the form still holds the changes made since, which were not.
    if (reply.savedEarlier() && after == FormAfterSave::Close) {
        const bool wasEdit = !record_requests::isNewRecord(screen->formEditReference());
        const QString savedId = reply_record::idInData(reply);
        // An edit form keeps its own reference. An add form goes on only when the reply names the
        // saved "_id" and the screen accepts editing it: an add saved earlier as "abc" becomes the
        // edit of "abc".
        const bool goesOn = wasEdit || (!savedId.isEmpty() && screen->editSavedRecord(tab, savedId));
        if (goesOn) {
            after = FormAfterSave::StaysOpen;
            // Only an add form that turned into an edit is announced; an edit form already is one.
            if (!wasEdit)
                emit screen->formTurnedToEdit();
            message += QStringLiteral(". Your changes are still in the form: Save makes them an edit of it.");
        } else {
            message += QStringLiteral(". Open it from the list to make your changes.");
        }
    }
    // A caller passing StaysOpen skips the savedEarlier branch above entirely, and its form stays
    // open.
    if (after == FormAfterSave::Close)
        emit screen->formFinished();
    if (m_global)
        m_global->showToast(message, toolkit::MessageKind::Success);
    // The reload runs even when the form stays open, so the list shows the record that was saved.
    common_utils::resetThenFetchNewData(screen, tab, reloadReason);
}

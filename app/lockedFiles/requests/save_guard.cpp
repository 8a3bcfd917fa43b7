#include "lockedFiles/requests/save_guard.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"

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
    if (after == FormAfterSave::Close)
        emit screen->formFinished();
    if (m_global)
        m_global->showToast(reply.message(), toolkit::MessageKind::Success);
    common_utils::resetThenFetchNewData(screen, tab, reloadReason);
}

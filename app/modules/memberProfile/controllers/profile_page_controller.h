#pragma once

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/record_requests.h"
#include "lockedFiles/requests/save_guard.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

// The base of a page opened from a member's profile (the ledger, the documents): one list of the member's records
// and its form, the profile it belongs to, and one save at a time into the list's model.
template <class Record>
class ProfilePageController : public TabbedModuleController<Record> {
public:
    GlobalController *global() const { return m_global; }
    MemberProfileController *profile() const { return m_profile; }
    // "" without a profile: there is then nothing to list.
    QString memberId() const { return m_profile ? m_profile->memberId() : QString(); }
    QDate today() const { return date_time_handler::currentDateTime().date(); }

protected:
    // `profile` null: the living one of the registry.
    ProfilePageController(const AppDeps &deps, MemberProfileController *profile, QObject *parent)
        : TabbedModuleController<Record>(deps, parent)
        , m_profile(profile)
        , m_global(deps.global)
        , m_guard(m_global)
    {
        if (!m_profile) {
            AppContext *context = deps.context;
            if (context && context->registry)
                m_profile = context->registry->template existing<MemberProfileController>();
        }
    }

    void onReady() override
    {
        common_utils::resetThenFetchNewData(this, this->selectedTab(), QStringLiteral("filter"));
    }

    // Starts a save; false while one runs.
    bool beginSave() { return m_guard.begin(); }
    // A save that a check refused before sending: `message` shows as an error and the button shows the failure.
    void refuseSave(const QString &message)
    {
        if (m_global)
            m_global->showToast(message, toolkit::MessageKind::Error);
        m_guard.failed();
    }
    // Sends the begun save of the form's record with `useData` (insert or update by the form's reference). On success
    // the form closes, the server's message shows, the list starts over and `afterSaved` runs; a failure keeps the
    // form open as typed.
    void sendSave(nlohmann::ordered_json useData, std::function<void()> afterSaved = {},
                  const WriteDescription &description = {})
    {
        const QString reference = this->formEditReference();
        const nlohmann::ordered_json body = record_requests::saveBody(this->fetchTab1, std::move(useData), reference);
        QPointer<ProfilePageController> self(this);
        record_requests::sendSave(
            this->apiEnvironment(), body, reference, this,
            [self, afterSaved = std::move(afterSaved)](const ApiReply &reply) {
                if (!self)
                    return;
                self->m_guard.formSaved(self, 0, reply);
                if (afterSaved)
                    afterSaved();
            },
            [self] {
                if (self)
                    self->m_guard.failed();
            },
            description);
    }

    // The page's edits go by formEditReference alone: an add form whose record an earlier Save stored goes on as its
    // edit.
    bool editSavedRecord(int, const QString &savedId) override
    {
        this->formEditReference.set(savedId);
        return true;
    }

    QPointer<MemberProfileController> m_profile;
    QPointer<GlobalController> m_global;

private:
    SaveGuard m_guard;
};

/*
 * Implements the shared base of module controllers: do-nothing defaults for the per-tab virtuals,
 * dispatch from a zero-based index to the numbered tab members, and each tab's bookkeeping of load
 * failures, reply generations and pending resets. The constructor watches every tab's loading
 * flag: a load starting clears that tab's failure, and a load ending runs a remembered reset,
 * queued on the event loop. tabLoadFailed classes a failure by whether the tab still holds
 * records, and retryTab uses that class to choose between asking for the failed page again and
 * starting the tab over through common_utils::resetThenFetchNewData.
 */
#include "lockedFiles/common_tabs_handler.h"

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/values/app_deps.h"

#include <QMetaObject>

#include <stdexcept>
#include <utility>

ModuleController::ModuleController(QObject *parent)
    : toolkit::Controller(parent)
{
    // A remembered reset runs once its tab stops loading, whoever cleared the flag (the paging helpers, or a module
    // that loads by itself). It is queued so that the code clearing the flag finishes first and cannot clear the
    // new load's flag behind it.
    for (int index = 0; index < maxTabs; ++index) {
        tab(index).isLoading->subscribe(this, [this, index] {
            // A new load of the tab: the failure of the one before is no longer what the tab shows.
            if (tab(index).isLoading->value())
                m_loadFailures[index].set(LoadFailure::None);
            // A load starting stops here after clearing the failure, as does a load ending with no
            // reset remembered.
            if (tab(index).isLoading->value() || !m_pendingReset[index])
                return;
            QMetaObject::invokeMethod(
                this, [this, index] { runPendingReset(index); }, Qt::QueuedConnection);
        });
    }
}

ModuleController::ModuleController(const AppDeps &deps, QObject *parent)
    : ModuleController(parent)
{
    m_environment = deps.api;
    m_context = deps.context;
}

ModuleController::~ModuleController() = default;

void ModuleController::fetchDataTab1(const QString &) {}
void ModuleController::fetchDataTab2(const QString &) {}
void ModuleController::fetchDataTab3(const QString &) {}
void ModuleController::myFormTab1(FormMode, const QString &) {}
void ModuleController::myFormTab2(FormMode, const QString &) {}
void ModuleController::myFormTab3(FormMode, const QString &) {}
void ModuleController::saveFormData1() {}
void ModuleController::saveFormData2() {}
void ModuleController::saveFormData() {}

bool ModuleController::editSavedRecord(int, const QString &)
{
    return false;
}

void ModuleController::reloadAfterUnknownSave(int tab)
{
    if (isTabIndex(tab))
        common_utils::resetThenFetchNewData(this, tab, QStringLiteral("Server"));
}

// The pointers point into this controller's own members, so they are valid only while the
// controller lives.
ModuleController::TabMembers ModuleController::tab(int index)
{
    switch (index) {
    case 0:
        return {&tab1Title, &tab1UsePage, &tab1MoreData, &isLoadingTab1, &fetchTab1, &tab1SearchText};
    case 1:
        return {&tab2Title, &tab2UsePage, &tab2MoreData, &isLoadingTab2, &fetchTab2, &tab2SearchText};
    case 2:
        return {&tab3Title, &tab3UsePage, &tab3MoreData, &isLoadingTab3, &fetchTab3, &tab3SearchText};
    default:
        throw std::out_of_range("tab index");
    }
}

// An index outside 0 to 2 is ignored here, whereas tab() throws for it.
void ModuleController::fetchDataTab(int index, const QString &reason)
{
    switch (index) {
    case 0:
        fetchDataTab1(reason);
        break;
    case 1:
        fetchDataTab2(reason);
        break;
    case 2:
        fetchDataTab3(reason);
        break;
    default:
        break;
    }
}

void ModuleController::myFormTab(int index, FormMode formMode, const QString &editReference)
{
    switch (index) {
    case 0:
        myFormTab1(formMode, editReference);
        break;
    case 1:
        myFormTab2(formMode, editReference);
        break;
    case 2:
        myFormTab3(formMode, editReference);
        break;
    default:
        break;
    }
}

void ModuleController::clearTabData(int) {}

qsizetype ModuleController::tabDataSize(int) const
{
    return 0;
}

const toolkit::RxListNotifier *ModuleController::tabDataNotifier(int) const
{
    return nullptr;
}

// The base keeps no records, so parsing a page through it is a logic error; TabbedModuleController
// overrides this.
std::function<void()> ModuleController::parseTabPage(int, const ApiReply &)
{
    throw std::logic_error("this controller keeps no records");
}

const toolkit::Rx<ModuleController::LoadFailure> &ModuleController::tabLoadFailure(int index) const
{
    if (!isTabIndex(index))
        throw std::out_of_range("tab index");
    return m_loadFailures[index];
}

void ModuleController::tabLoadFailed(int index)
{
    if (!isTabIndex(index))
        return;
    // A first page that failed after a reset finds the list empty (size 0 gives FirstPage); with,
    // say, 20 rows already loaded, a failing later page gives NextPage.
    m_loadFailures[index].set(tabDataSize(index) == 0 ? LoadFailure::FirstPage : LoadFailure::NextPage);
}

void ModuleController::retryTab(int index)
{
    // A closed controller or a tab already loading ignores the retry, so repeated taps start at
    // most one load.
    if (!isTabIndex(index) || isClosed() || tab(index).isLoading->value())
        return;
    // The failed page is asked for again only while more pages exist; otherwise, and after a
    // first-page failure, the tab starts over with reason "retry".
    if (m_loadFailures[index].value() == LoadFailure::NextPage && tab(index).moreData->value())
        fetchDataTab(index, QStringLiteral("scroll"));
    else
        common_utils::resetThenFetchNewData(this, index, QStringLiteral("retry"));
}

quint64 ModuleController::tabGeneration(int index) const
{
    // The generation is the newest ticket of the tab's gate; 0 for an index outside 0 to 2.
    return isTabIndex(index) ? m_tabReplies[index].latest() : 0;
}

void ModuleController::advanceTabGeneration(int index)
{
    // Dropping every ticket makes each reply still in flight for the tab stale.
    if (isTabIndex(index))
        m_tabReplies[index].dropAll();
}

void ModuleController::rememberReset(int index, const QString &reason)
{
    if (isTabIndex(index))
        m_pendingReset[index] = reason;
}

std::optional<QString> ModuleController::pendingReset(int index) const
{
    return isTabIndex(index) ? m_pendingReset[index] : std::nullopt;
}

void ModuleController::forgetPendingReset(int index)
{
    if (isTabIndex(index))
        m_pendingReset[index].reset();
}

void ModuleController::setApiEnvironment(ApiEnvironment *environment)
{
    m_environment = environment;
}

ApiEnvironment *ModuleController::apiEnvironment() const
{
    // A destroyed environment stays gone: requests then fail as not configured.
    return m_environment.data();
}

common_utils::MediaSource ModuleController::mediaSource() const
{
    return {m_context, apiEnvironment()};
}

void ModuleController::runPendingReset(int index)
{
    // Checked again when the queued call runs: meanwhile the controller may have closed, the reset
    // been forgotten, or a new load begun.
    if (isClosed() || !m_pendingReset[index] || tab(index).isLoading->value())
        return;
    // Taking the reason and emptying the slot in one step keeps a second queued call for the same
    // load end from running the reset twice.
    const QString reason = *std::exchange(m_pendingReset[index], std::nullopt);
    common_utils::resetThenFetchNewData(this, index, reason);
}

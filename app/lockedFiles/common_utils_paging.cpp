/*
 * Reads the paging fields of a page reply and runs a list tab through reset, page intake and
 * refetch. resetThenFetchNewData calls preparePageVariables and then the controller's fetch.
 * preparePageVariables starts a new tab generation, clears the records and sets page 1, more data
 * and loading. preparePageData later checks the whole reply before it touches the tab. The loading
 * flag is the shared state: a reset asked for while it is set is stored on the controller instead
 * of run.
 */
#include "lockedFiles/common_utils_paging.h"

#include "dataModels/core/json_reader.h"
#include "dataModels/core/parse_error.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"

#include <cstdint>
#include <optional>

common_utils::PageInfo common_utils::readPageInfo(QByteArrayView body)
{
    PageInfo info;
    records::withJsonDocument(body, [&info](const records::JsonValueView &root) {
        records::JsonValueView hasNext;
        if (!root.atPointer("/data/hasNextPage", hasNext) || !hasNext.tryBool(info.hasNextPage))
            throw records::ParseError("data.hasNextPage is not a boolean");
        if (!info.hasNextPage)
            return;
        records::JsonValueView next;
        std::int64_t page = 0;
        // nextPage is read only when more pages exist and must lie between 1 and INT32_MAX so the
        // cast to int cannot overflow; a value of 0, or of 2147483648, throws.
        if (!root.atPointer("/data/nextPage", next) || !next.tryInt64(page) || page < 1 || page > INT32_MAX)
            throw records::ParseError("data.nextPage is not a page number");
        info.nextPage = static_cast<int>(page);
    });
    return info;
}

void common_utils::preparePageVariables(ModuleController *controller, int tab)
{
    if (!controller || !ModuleController::isTabIndex(tab))
        return;
    controller->advanceTabGeneration(tab);
    controller->clearTabData(tab);
    const ModuleController::TabMembers members = controller->tab(tab);
    members.usePage->set(1);
    members.moreData->set(true);
    members.isLoading->set(true);
}

void common_utils::preparePageData(ModuleController *controller, int tab, const ApiReply &reply)
{
    if (!controller || !ModuleController::isTabIndex(tab))
        return;
    const ModuleController::TabMembers members = controller->tab(tab);
    std::function<void()> append;
    common_utils::PageInfo info;
    // Both parse steps run before any tab member changes, and parseTabPage hands back the append
    // as a closure, so a bad reply leaves the records and page number as they were.
    try {
        append = controller->parseTabPage(tab, reply);
        info = common_utils::readPageInfo(reply.body());
    } catch (...) {
        // Loading is cleared before the rethrow; a tab stuck in loading would otherwise store
        // every later reset instead of running it.
        members.isLoading->set(false);
        throw;
    }
    members.moreData->set(info.hasNextPage);
    if (info.nextPage)
        members.usePage->set(*info.nextPage);
    append();
    members.isLoading->set(false);
}

void common_utils::resetThenFetchNewData(ModuleController *controller, int tab, const QString &reason)
{
    if (!controller || !ModuleController::isTabIndex(tab) || controller->isClosed())
        return;
    if (controller->tab(tab).isLoading->value()) {
        controller->rememberReset(tab, reason);
        return;
    }
    // The reset runs now, so a stored one is dropped here and does not run a second time when this
    // load ends.
    controller->forgetPendingReset(tab);
    preparePageVariables(controller, tab);
    controller->fetchDataTab(tab, reason);
}

#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class ApiReply;
class ModuleController;

// Paging of a module's list tabs. `tab` is the zero-based tab index (0 to 2); other indexes are ignored.
namespace common_utils {

// The paging part of a page reply: "data" → "hasNextPage" and, when it is true, "data" → "nextPage".
struct PageInfo {
    bool hasNextPage = false;
    std::optional<int> nextPage;
};

// Reads the paging part of a page reply body. Throws records::ParseError when "hasNextPage" is not a boolean, or
// when more pages exist and "nextPage" is not a page number (a whole number from 1).
PageInfo readPageInfo(QByteArrayView body);

// Back to an empty first page: clears the tab's records (none of them is shown again, whatever becomes of the new
// first page), page 1, more pages expected, loading (so the list shows its skeleton at once). Starts a new generation
// of the tab: replies to requests sent before are dropped.
void preparePageVariables(ModuleController *controller, int tab);

// Takes one page reply into the tab: its "data" → "docs" parsed by the tab's data model and appended after the
// records already there, the more-pages flag from "data" → "hasNextPage" and, when more pages exist, the next page
// number from "data" → "nextPage". The reply is checked whole before anything changes: a page whose documents do
// not parse, whose "hasNextPage" is not a boolean or whose "nextPage" is not a whole number while more pages exist
// changes nothing but the loading flag, and is reported by the exception (records::ParseError or std::exception).
// Clears the loading flag in every case.
void preparePageData(ModuleController *controller, int tab, const ApiReply &reply);

// Starts the tab over: preparePageVariables, then the controller's fetchDataTab1/2/3 with the reason (the fetch is
// not awaited). While the tab is loading, the reset is remembered instead (a later one replaces an earlier one) and
// runs as soon as that load ends. `reason` is a free label ("init", "search", "filter", "topTabBar", "scroll",
// "Server", "server"); nothing depends on it.
void resetThenFetchNewData(ModuleController *controller, int tab, const QString &reason);

} // namespace common_utils

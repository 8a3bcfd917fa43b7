#pragma once

#include "core/json.h"

#include <string>
#include <string_view>
#include <vector>

// Which requests a staff member may send, decided by the pages of the app's menu that their access level shows.
// The app's screens each send a known set of requests; a request is allowed when at least one screen that sends it
// is shown on a page the level does not hide (a sale form reads the models it offers even when the Master pages are
// hidden; a level without Accounts cannot list ledger entries). The table of screens below is the one place that
// says which screen sends which request: the rule reads it, and the tests check it against the app's own screens
// and against every endpoint the server serves.
namespace localserver::page_access {

// A page of the app's menu: its key in an access level's pageControls and the key of the group it sits in ("" for
// an entry of its own). Hiding a group hides every page in it.
struct MenuPage {
    std::string_view key;
    std::string_view group;
};

// The page keys of the menu, in menu order (groups included), each with its group ("" for a group or an entry of
// its own).
const std::vector<MenuPage> &menuPages();

// A screen of the app and the requests it sends.
struct Screen {
    std::string_view name;                  // the screen's folder among the app's modules
    std::vector<std::string_view> pages;    // menu pages that show it; empty: the app's frame, shown to every member
    std::vector<std::string_view> requests; // request keys, see below
};

// The screens of a signed-in member and what each sends.
const std::vector<Screen> &screens();

// Request keys: an endpoint's path ("custom/saveSale"), or for the generic reads and writes the model they name.
std::string readKey(std::string_view model);    // common/getAll, getOne, getMultipleAll, typeData
std::string writeKey(std::string_view model);   // common/insertOne, common/updateOne
std::string uploadKey(std::string_view folder); // common/media/<folder>
// The member's own staff record, which the app loads after every sign-in.
inline constexpr std::string_view ownStaffRecord = "read own AdminStaff";
// The files of the "documents" media folder (identity documents), shown by the screens that upload them.
inline constexpr std::string_view viewDocuments = "view documents";

// The request keys of one call: one per model a generic read or write names, the path of any other endpoint.
// Empty when the body is too malformed to name a model (the endpoint refuses it itself).
std::vector<std::string> requestKeys(const std::string &path, const Json &body, const std::string &staffId);

// Whether an access level shows the page: its pageControls flag and its group's (a missing key shows it).
bool shows(const Json &level, std::string_view page);

// Whether the level may send the request: some screen sending it is on a page the level shows, or on the frame.
bool allows(const Json &level, std::string_view request);

// The pages the level shows, in menu order.
std::vector<std::string> shownPages(const Json &level);

// A value inside the records one read returns (a generic read of `model`, or a report of its records) that
// belongs to pages of its own: a unit's purchase amounts to the purchase page, a ledger entry to the members'
// ledgers. A level that shows none of `pages` gets the value blanked and may not filter, sort or list by it.
struct PageField {
    std::string_view model; // the record kind the read names
    std::string_view path;  // dotted path in the reply form ("stock.costPrice": every line's unit)
    std::vector<std::string_view> pages;
};

// The one table of such values, beside screens(): which screen reads what is written down there.
const std::vector<PageField> &pageFields();

// The paths of `model`'s records that the level does not show, in table order; empty for a level that shows
// every page.
std::vector<std::string> hiddenPaths(const Json &level, std::string_view model);

} // namespace localserver::page_access

#pragma once

#include "core/json.h"
#include "core/repository.h"

#include <string>
#include <vector>

// What the signed-in staff member may do, decided on the server from the access level of the token's member,
// whatever the app shows or hides: the pages the level shows (core/page_access), the add, edit and delete rights of
// its activity controls (a missing key allows, as in the app), and the records only an administrator level may
// change. A member who is not active, or whose level is deleted, has no rights at all.
namespace localserver::rights {

enum class Right { Add, Edit, Delete };

inline constexpr const char *limitedAccess = "Limited Access!";

// The access level of a live member (status 1) when that level is live (status 1, 2 or 3); null otherwise.
const Json *liveLevelOf(Repository &repo, const std::string &staffId);

// Throws ApiError (403, "Limited Access!") when the member's level withholds the right.
void require(Repository &repo, const std::string &staffId, Right right);

// Throws ApiError (403) unless the member's level shows a page that sends each of the requests (page_access keys).
void requireRequests(Repository &repo, const std::string &staffId, const std::vector<std::string> &requests);

// An upload to a media folder: a page that uploads there, and the add or edit right.
void requireUpload(Repository &repo, const std::string &staffId, const std::string &folder);

// Levels of status 2 and 3 are administrator levels.
bool isAdministrator(Repository &repo, const std::string &staffId);

// A generic write of a staff member or an access level (other models pass). Nobody changes their own level or moves
// themself to another; a level assigned must be live. A member who is not on an administrator level may write only
// custom levels, and members on them, whose pages and activity rights are within their own, and may not rename,
// sign out, delete or set the password of another member. `existing` is the stored record of an update, null for an
// insert. Throws ApiError (403, or 400 for a level that does not exist).
void checkAccountWrite(Repository &repo, const std::string &staffId, const std::string &model, const Json *existing,
                       const Json &data);

// Live members on live administrator levels.
int administratorCount(Repository &repo);

// After a write of staff or levels: throws ApiError (409) when it left the shop without an administrator while it
// had one (`before`, from administratorCount before the write), so the write is rolled back.
void requireAdministratorLeft(Repository &repo, int before);

} // namespace localserver::rights

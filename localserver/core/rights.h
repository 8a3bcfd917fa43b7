#pragma once

#include "core/json.h"
#include "core/repository.h"

#include <string>

// What the signed-in staff member may write, decided on the server from the access level of the token's member,
// whatever the app shows or hides: the add, edit and delete rights of the level's activity controls (a missing key
// allows, as in the app), and the records only an administrator level may change.
namespace localserver::rights {

enum class Right { Add, Edit, Delete };

// Throws ApiError (403, "Limited Access!") when the member's level withholds the right.
void require(Repository &repo, const std::string &staffId, Right right);

// Levels of status 2 and 3 are administrator levels.
bool isAdministrator(Repository &repo, const std::string &staffId);

// A generic write of a staff member or an access level by a member who is not on an administrator level: access
// levels, staff on administrator levels, the member's own level and other members' passwords are refused with 403.
// `existing` is the stored record of an update, null for an insert.
void checkAccountWrite(Repository &repo, const std::string &staffId, const std::string &model, const Json *existing,
                       const Json &data);

} // namespace localserver::rights

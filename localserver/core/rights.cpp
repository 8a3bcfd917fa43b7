#include "core/rights.h"

#include "core/api_error.h"

namespace localserver::rights {
namespace {

const char *const limitedAccess = "Limited Access!";

const Json *levelOf(Repository &repo, const Json *staff)
{
    return staff ? repo.storedById("AccessLevel", storedText(*staff, "accessLevel")) : nullptr;
}

bool isAdministratorLevel(const Json *level)
{
    if (!level)
        return false;
    const int status = level->value("status", 0);
    return status == 2 || status == 3;
}

// The id a reference value names, as a write may send it: an id text or an embedded record.
std::string referencedId(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_object())
        return storedText(value, "_id");
    return {};
}

} // namespace

void require(Repository &repo, const std::string &staffId, Right right)
{
    const Json *level = levelOf(repo, repo.storedById("AdminStaff", staffId));
    if (!level)
        throw ApiError(403, limitedAccess);
    const auto controls = level->find("activityControls");
    if (controls == level->end() || !controls->is_object())
        return;
    const char *key = right == Right::Add ? "add_data" : right == Right::Edit ? "edit_data" : "delete_data";
    const auto found = controls->find(key);
    if (found == controls->end() || *found == true)
        return;
    throw ApiError(403, limitedAccess);
}

bool isAdministrator(Repository &repo, const std::string &staffId)
{
    return isAdministratorLevel(levelOf(repo, repo.storedById("AdminStaff", staffId)));
}

void checkAccountWrite(Repository &repo, const std::string &staffId, const std::string &model, const Json *existing,
                       const Json &data)
{
    if ((model != "AccessLevel" && model != "AdminStaff") || isAdministrator(repo, staffId))
        return;
    if (model == "AccessLevel")
        throw ApiError(403, "Limited Access! Only an administrator can change access levels");
    if (!data.is_object())
        return;
    if (existing && isAdministratorLevel(levelOf(repo, existing)))
        throw ApiError(403, "Limited Access! Only an administrator can change an administrator's record");
    const auto level = data.find("accessLevel");
    if (level != data.end()) {
        const std::string levelId = referencedId(*level);
        if (isAdministratorLevel(repo.storedById("AccessLevel", levelId)))
            throw ApiError(403, "Limited Access! Only an administrator can give an administrator level");
        if (existing && storedText(*existing, "_id") == staffId && levelId != storedText(*existing, "accessLevel"))
            throw ApiError(403, "Limited Access! Only an administrator can change a member's own level");
    }
    const auto password = data.find("staffPassword");
    const bool setsPassword =
        password != data.end() && !(password->is_string() && password->get_ref<const std::string &>().empty());
    if (existing && setsPassword && storedText(*existing, "_id") != staffId)
        throw ApiError(403, "Limited Access! Only an administrator can change another member's password");
}

} // namespace localserver::rights

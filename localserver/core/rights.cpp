/*
 * Decides whether a staff member may act, from the access level their active staff record names. A
 * refusal is an ApiError 403 whose text begins with limitedAccess, or a 400 for naming a level
 * that is not live. A level is live at status 1, 2 or 3, and is an administrator's at 2 or 3. For
 * a writer whose level is not an administrator's, writes to access levels and staff records are
 * held within what that writer's own level allows. requireAdministratorLeft compares a count taken
 * with administratorCount before a write against a fresh count made after it.
 */
#include "core/rights.h"

#include "core/api_error.h"
#include "core/page_access.h"

#include <algorithm>

namespace localserver::rights {
namespace {

// A status as stored (a number), or as a write may send it (its text); -1 when it is neither.
int statusOf(const Json &doc, int fallback = 0)
{
    // A missing or null status gives the fallback (0 unless given), not -1. A fractional number is
    // cut toward zero, so 2.9 reads as 2, and a text counts only as one digit, so "2" is 2 but
    // "12" is -1.
    const auto found = doc.find("status");
    if (found == doc.end() || found->is_null())
        return fallback;
    if (found->is_number_integer())
        return found->get<int>();
    if (found->is_number())
        return static_cast<int>(found->get<double>());
    if (found->is_string()) {
        const std::string &text = found->get_ref<const std::string &>();
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
            return text[0] - '0';
    }
    return -1;
}

bool isLiveLevel(const Json *level)
{
    if (!level)
        return false;
    const int status = statusOf(*level);
    return status == 1 || status == 2 || status == 3;
}

bool isAdministratorLevel(const Json *level)
{
    if (!level)
        return false;
    const int status = statusOf(*level);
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

const char *rightKey(Right right)
{
    // Any right other than Add and Edit maps to delete_data.
    return right == Right::Add ? "add_data" : right == Right::Edit ? "edit_data" : "delete_data";
}

// An activity right of a level: a missing key (or a level without activity controls) allows, as in the app.
bool grants(const Json &level, const char *key)
{
    const auto controls = level.find("activityControls");
    if (controls == level.end() || !controls->is_object())
        return true;
    const auto found = controls->find(key);
    // A key that is present grants only when it is the JSON value true; any other value, such as
    // false or the text "true", refuses.
    return found == controls->end() || *found == true;
}

// Whether everything `level` allows (pages and the three activity rights), `own` allows too.
bool within(const Json &level, const Json &own)
{
    for (const Right right : {Right::Add, Right::Edit, Right::Delete}) {
        if (grants(level, rightKey(right)) && !grants(own, rightKey(right)))
            return false;
    }
    // A page fails the test when `level` shows it and `own` does not, so `own` may show more than
    // `level` but never less.
    for (const page_access::MenuPage &page : page_access::menuPages()) {
        if (page_access::shows(level, page.key) && !page_access::shows(own, page.key))
            return false;
    }
    return true;
}

// The stored record with the keys of a write laid over it (what an update leaves, or an insert makes).
Json merged(const Json *existing, const Json &data)
{
    // Each key of the write replaces the stored value whole, nested objects included, so an
    // activityControls object sent replaces the stored controls entirely.
    Json out = existing ? *existing : Json::object();
    for (const auto &[key, value] : data.items())
        out[key] = value;
    return out;
}

bool changes(const Json *existing, const Json &data, const char *key)
{
    const auto sent = data.find(key);
    if (sent == data.end())
        return false;
    // With no stored record (an insert), any key sent counts as a change. Otherwise a change is a
    // key missing from the record or a value unequal to it as JSON, so a status of "0" against a
    // stored 0 is a change.
    if (!existing)
        return true;
    const auto stored = existing->find(key);
    return stored == existing->end() || *stored != *sent;
}

[[noreturn]] void refuse(const std::string &why)
{
    throw ApiError(403, std::string(limitedAccess) + " " + why);
}

void checkLevelWrite(const Json &own, const std::string &ownLevelId, bool administrator, const Json *existing,
                     const Json &data)
{
    // Checked before the administrator exemption, so no one, administrators included, may edit the
    // level they hold themselves.
    if (existing && storedText(*existing, "_id") == ownLevelId)
        refuse("No one can change their own access level");
    if (administrator)
        return;
    const Json after = merged(existing, data);
    // The level is checked both as stored and as it would be after the write, so a
    // non-administrator can neither edit an administrator level nor make one.
    if (isAdministratorLevel(existing) || isAdministratorLevel(&after))
        refuse("Only an administrator can change an administrator level");
    // The stored level must also be within `own`, so a writer may not touch a level that allows
    // more than their own, not even to narrow it.
    if ((existing && !within(*existing, own)) || !within(after, own))
        refuse("An access level can allow only the pages and activities of your own level");
}

void checkStaffWrite(Repository &repo, const std::string &staffId, const Json &own, bool administrator,
                     const Json *existing, const Json &data)
{
    // `self` holds only for an update of the writer's own record; an insert has no existing
    // record.
    const bool self = existing && storedText(*existing, "_id") == staffId;
    const auto levelSent = data.find("accessLevel");
    const Json *newLevel = nullptr;
    if (levelSent != data.end()) {
        const std::string levelId = referencedId(*levelSent);
        newLevel = repo.storedById("AccessLevel", levelId);
        // This 400 comes before the administrator exemption, so every writer who sends a level
        // must name a live one.
        if (!isLiveLevel(newLevel))
            throw badRequest("Unknown access level");
        // Sending one's own current level again passes; only a different level is refused, and
        // that holds for administrators too.
        if (self && levelId != storedText(*existing, "accessLevel"))
            refuse("No one can move themself to another access level");
    }
    if (administrator)
        return;
    // Only updates of another member go through this block. A non-administrator's edits of their
    // own record skip it, while the level checks below still apply to inserts and to edits of
    // one's own record.
    if (existing && !self) {
        const Json *current = repo.storedById("AccessLevel", storedText(*existing, "accessLevel"));
        if (isAdministratorLevel(current))
            refuse("Only an administrator can change an administrator's record");
        // A current level that is not live puts no bound on who may edit the member.
        if (current && isLiveLevel(current) && !within(*current, own))
            refuse("Only an administrator can change a member whose level allows more than yours");
        // Asking to remove another member's logins is a sign-out whether or not any are held now.
        const bool removesLogins = data.is_object() && data.value("removeLogin", Json(false)) == Json(true);
        // A new value for any of these keys is refused, and so is removeLogin sent as true with
        // anything else.
        for (const char *key : {"staffName", "staffContact", "loginToken"}) {
            if (changes(existing, data, key) || removesLogins)
                refuse("Only an administrator can rename or sign out another member");
        }
        if (changes(existing, data, "status"))
            refuse("Only an administrator can delete or disable another member");
        const auto password = data.find("staffPassword");
        // An empty text for the password passes this check; any other value sent, text or not, is
        // refused.
        if (password != data.end() && !(password->is_string() && password->get_ref<const std::string &>().empty()))
            refuse("Only an administrator can change another member's password");
    }
    // Applies to inserts as well as updates: the level given must not be an administrator's and
    // must be within the writer's own.
    if (newLevel) {
        if (isAdministratorLevel(newLevel))
            refuse("Only an administrator can give an administrator level");
        if (!within(*newLevel, own))
            refuse("A member can be given only a level within your own");
    }
}

} // namespace

const Json *liveLevelOf(Repository &repo, const std::string &staffId)
{
    // A staff record counts only at status 1 exactly, and the level it names must then be live.
    const Json *staff = repo.storedById("AdminStaff", staffId);
    if (!staff || statusOf(*staff) != 1)
        return nullptr;
    const Json *level = repo.storedById("AccessLevel", storedText(*staff, "accessLevel"));
    return isLiveLevel(level) ? level : nullptr;
}

void require(Repository &repo, const std::string &staffId, Right right)
{
    const Json *level = liveLevelOf(repo, staffId);
    // Refused with the bare limitedAccess text, with no reason added, when the member has no live
    // level or the level does not grant the right.
    if (!level || !grants(*level, rightKey(right)))
        throw ApiError(403, limitedAccess);
}

void requireRequests(Repository &repo, const std::string &staffId, const std::vector<std::string> &requests)
{
    const Json *level = liveLevelOf(repo, staffId);
    if (!level)
        throw ApiError(403, limitedAccess);
    // With an empty list, only a live level is required.
    for (const std::string &request : requests) {
        if (!page_access::allows(*level, request))
            refuse("This is on a page your access level does not show");
    }
}

void requireUpload(Repository &repo, const std::string &staffId, const std::string &folder)
{
    requireRequests(repo, staffId, {page_access::uploadKey(folder)});
    // Looked up again rather than kept from requireRequests. It cannot be null here, because
    // requireRequests has already thrown for a member with no live level. Either of the two rights
    // is enough.
    const Json *level = liveLevelOf(repo, staffId);
    if (!grants(*level, "add_data") && !grants(*level, "edit_data"))
        throw ApiError(403, limitedAccess);
}

bool isAdministrator(Repository &repo, const std::string &staffId)
{
    return isAdministratorLevel(liveLevelOf(repo, staffId));
}

void checkAccountWrite(Repository &repo, const std::string &staffId, const std::string &model, const Json *existing,
                       const Json &data)
{
    // Only object bodies written to these two models are checked; any other model, or a body that
    // is not an object, returns with nothing refused.
    if ((model != "AccessLevel" && model != "AdminStaff") || !data.is_object())
        return;
    const Json *level = liveLevelOf(repo, staffId);
    if (!level)
        throw ApiError(403, limitedAccess);
    // A copy: later look-ups may move the cached records.
    const Json own = *level;
    const std::string ownLevelId = storedText(own, "_id");
    const bool administrator = isAdministratorLevel(&own);
    if (model == "AccessLevel")
        checkLevelWrite(own, ownLevelId, administrator, existing, data);
    else
        checkStaffWrite(repo, staffId, own, administrator, existing, data);
}

int administratorCount(Repository &repo)
{
    int count = 0;
    // Level ids are copied out first and looked up only after the staff list has been walked, so
    // no look-up runs while the reference from stored() is in use.
    std::vector<std::string> levels;
    for (const Json &staff : repo.stored("AdminStaff")) {
        if (statusOf(staff) == 1)
            levels.push_back(storedText(staff, "accessLevel"));
    }
    // Each active member on an administrator level counts, so two administrators sharing one level
    // make 2.
    for (const std::string &id : levels) {
        if (isAdministratorLevel(repo.storedById("AccessLevel", id)))
            ++count;
    }
    return count;
}

void requireAdministratorLeft(Repository &repo, int before)
{
    // A `before` of 0, meaning the shop already had no active administrator, never refuses.
    // Otherwise the write is refused with 409 when it leaves none, whichever member or level it
    // changed.
    if (before > 0 && administratorCount(repo) == 0)
        throw ApiError(409, "The shop must keep at least one active administrator: this change would remove the "
                            "last one");
}

} // namespace localserver::rights

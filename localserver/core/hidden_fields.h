#pragma once

#include "core/json.h"
#include "core/repository.h"

#include <string>
#include <string_view>
#include <vector>

namespace localserver {

// What the signed-in member's level hides inside the records of one model (page_access::pageFields()): the reads
// blank those values in their replies and refuse a query, sort or listed field that reaches one, so a hidden
// amount can neither be read nor found out by filtering on it. Nothing is hidden from a level that shows every
// page, and then replies are exactly what they were.
class HiddenFields {
public:
    HiddenFields(const Json &level, std::string_view model);

    // For the member of the request; a member without a live level is shown no page.
    static HiddenFields of(Repository &repo, const std::string &staffId, std::string_view model);

    bool none() const { return m_paths.empty(); }

    // Throws ApiError (403, "Limited Access!…") when the dotted path is a hidden one or lies inside one.
    void requireShown(const std::string &path) const;
    // Throws the same when the path holds a hidden value inside it ("product" holding "product.dealerPrice").
    void requireNothingHiddenIn(const std::string &path) const;
    // The same for every path the query's useWhere reads and every field of its useSort; and for a condition that
    // compares a record or list whole (an object, an array, a $in/$nin of them) on a path that holds a hidden value.
    // A condition comparing such a path with an id stays allowed (the id shows nothing), and so does a sort on it
    // (records and lists sort as equal). A malformed filter or sort is refused (400) as the read itself would
    // refuse it.
    void requireShownQuery(const Json &query) const;

    // Blanks the hidden values of one record in reply form: a number reads 0, a text "", a flag false, an
    // embedded record null and a list []. The keys stay, as the app's readers require them.
    void blank(Json &doc) const;

private:
    std::vector<std::string> m_paths;
    std::string m_model;
};

} // namespace localserver

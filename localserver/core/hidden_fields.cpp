#include "core/hidden_fields.h"

#include "core/api_error.h"
#include "core/filter.h"
#include "core/filter_node.h"
#include "core/page_access.h"
#include "core/rights.h"

namespace localserver {
namespace {

// Whether `path` names `hidden` or something inside it ("transaction.transAmount" inside "transaction").
bool reaches(const std::string &path, const std::string &hidden)
{
    return path == hidden ||
           (path.size() > hidden.size() && path.compare(0, hidden.size(), hidden) == 0 && path[hidden.size()] == '.');
}

// Whether `path` holds `hidden` inside it: "product" holds "product.dealerPrice".
bool holds(const std::string &path, const std::string &hidden)
{
    return hidden.size() > path.size() && hidden.compare(0, path.size(), path) == 0 && hidden[path.size()] == '.';
}

// Whether a condition compares whole records or lists (an object, an array, or a list of $in/$nin holding one):
// on a path that holds a hidden value, such a comparison reads that value too.
bool comparesStructures(const Filter::Node &condition)
{
    const auto structured = [](const Json &value) { return value.is_object() || value.is_array(); };
    if (condition.op == Filter::Op::In || condition.op == Filter::Op::Nin)
        return condition.value.is_array() && std::any_of(condition.value.begin(), condition.value.end(), structured);
    return structured(condition.value);
}

Json blankOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return 0;
    case Json::value_t::string:
        return "";
    case Json::value_t::boolean:
        return false;
    case Json::value_t::array:
        return Json::array();
    default:
        return nullptr;
    }
}

// Lists on the way are walked element by element, as filters read them: "stock.costPrice" blanks every
// line's.
void blankAt(Json &node, const std::vector<std::string> &parts, std::size_t index)
{
    if (node.is_array()) {
        for (Json &element : node) {
            if (element.is_object())
                blankAt(element, parts, index);
        }
        return;
    }
    if (!node.is_object())
        return;
    const auto found = node.find(parts[index]);
    if (found == node.end())
        return;
    if (index + 1 == parts.size())
        *found = blankOf(*found);
    else
        blankAt(*found, parts, index + 1);
}

const Json &queryMember(const Json &query, const char *key)
{
    static const Json null;
    const auto found = query.find(key);
    return found == query.end() ? null : *found;
}

} // namespace

HiddenFields::HiddenFields(const Json &level, std::string_view model)
    : m_paths(page_access::hiddenPaths(level, model))
    , m_model(model)
{}

HiddenFields HiddenFields::of(Repository &repo, const std::string &staffId, std::string_view model)
{
    // A member whose level is gone (or who has just deleted themself, whose write is answered still) sees no page.
    static const Json showsNoPage = [] {
        Json pages = Json::object();
        for (const page_access::MenuPage &page : page_access::menuPages())
            pages[std::string(page.key)] = false;
        return Json{{"pageControls", std::move(pages)}};
    }();
    const Json *level = rights::liveLevelOf(repo, staffId);
    return HiddenFields(level ? *level : showsNoPage, model);
}

void HiddenFields::requireShown(const std::string &path) const
{
    for (const std::string &hidden : m_paths) {
        if (reaches(path, hidden))
            throw ApiError(403, std::string(rights::limitedAccess) + " \"" + path + "\" of " + m_model +
                                    " is on a page your access level does not show");
    }
}

void HiddenFields::requireShownQuery(const Json &query) const
{
    if (none() || !query.is_object())
        return;
    const Filter filter = Filter::compile(queryMember(query, "useWhere"));
    std::vector<const Filter::Node *> nodes{&filter.root()};
    while (!nodes.empty()) {
        const Filter::Node &node = *nodes.back();
        nodes.pop_back();
        for (const Filter::Node &child : node.children)
            nodes.push_back(&child);
        if (node.type != Filter::Node::Type::Condition)
            continue;
        requireShown(node.path);
        // An id compared with an embedded record shows nothing of it; the record itself, or a list of records,
        // compared whole would tell its hidden values apart.
        if (comparesStructures(node))
            requireNothingHiddenIn(node.path);
    }
    // A sort on a record or list orders by nothing of it (they compare equal; a reference by its id).
    for (const std::string &field : sortFields(queryMember(query, "useSort")))
        requireShown(field);
}

void HiddenFields::requireNothingHiddenIn(const std::string &path) const
{
    for (const std::string &hidden : m_paths) {
        if (path.empty() || holds(path, hidden))
            throw ApiError(403, std::string(rights::limitedAccess) + " \"" + path + "\" of " + m_model + " holds \"" +
                                    hidden + "\", which is on a page your access level does not show");
    }
}

void HiddenFields::blank(Json &doc) const
{
    for (const std::string &hidden : m_paths)
        blankAt(doc, pathParts(hidden), 0);
}

} // namespace localserver

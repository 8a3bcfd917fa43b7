/*
 * Compiles a query object in the style of MongoDB's where clauses into a tree of nodes, tests
 * stored JSON documents against it, and sorts documents by a useSort spec. Filter::compile first
 * checks the request's size bounds on the raw JSON, then builds an And root whose children are
 * single-field conditions or nested $and/$or groups, with each $regex compiled once. matches walks
 * that tree; each condition gathers every value a dotted path reaches, arrays included, and passes
 * when any one of them matches. Sorting walks the same paths, takes the first value found and
 * orders by type rank, then by value.
 */
#include "core/filter.h"

#include "core/filter_node.h"

#include "core/api_error.h"
#include "core/date_time.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace localserver {

namespace {

// Depth counts from 0 at the root and grows by one per $and/$or group, so 32 nested groups are
// accepted and a 33rd is refused.
constexpr int maxDepth = 32;
// Bounds of one filter, so that no request can make the server compare or compile without end: the length of a
// $in or $nin list, the branches of one $and or $or, and the conditions of the whole filter.
constexpr std::size_t maxListLength = 1000;
constexpr std::size_t maxBranches = 100;
constexpr std::size_t maxConditions = 1000;
// Counted in bytes of the pattern as sent, before any "(?ms)" prefix is added.
constexpr std::size_t maxPatternLength = 1000;

} // namespace

namespace {

using Node = Filter::Node;
using Op = Filter::Op;

} // namespace

// Reads the whole text as std::from_chars does, after dropping one leading '+': "12.50" gives
// 12.5, "+3" gives 3 and "1e3" gives 1000, while " 3", "3 kg", an empty text, one over 64
// characters, or one reading as infinity or NaN give nothing.
std::optional<double> numberFromText(const std::string &text)
{
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    double value = 0;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Booleans, null, records and lists are never numbers here.
std::optional<double> numberOf(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return numberFromText(value.get_ref<const std::string &>());
    return std::nullopt;
}

// Follows the path one part at a time; a list met midway is entered and each record in it
// continues at the same part, so "items.sku" reaches the sku of every item. At the end the value
// itself is kept and, for a list, each element too. For {"a":[{"b":1},{"b":[2,3]}]} and "a.b" the
// result is 1, [2,3], 2, 3. A missing key yields nothing.
void collect(const Json &current, const std::vector<std::string> &parts, std::size_t index,
             std::vector<const Json *> &out)
{
    if (index == parts.size()) {
        out.push_back(&current);
        if (current.is_array()) {
            for (const Json &element : current)
                out.push_back(&element);
        }
        return;
    }
    if (current.is_object()) {
        const auto found = current.find(parts[index]);
        if (found != current.end())
            collect(*found, parts, index + 1, out);
    } else if (current.is_array()) {
        for (const Json &element : current) {
            if (element.is_object())
                collect(element, parts, index, out);
        }
    }
}

// A number and a numeric text meet as numbers: 1200 matches "1200" but not "1,200". A record is
// matched by the text of its _id, and anything else falls to plain JSON equality.
bool scalarEquals(const Json &candidate, const Json &wanted)
{
    if (wanted.is_null())
        return candidate.is_null();
    if (candidate.is_number() && wanted.is_number())
        return candidate.get<double>() == wanted.get<double>();
    // Amounts and rates arrive as typed text in many forms; a text that reads as a number matches the number.
    if (candidate.is_number() && wanted.is_string()) {
        const auto number = numberFromText(wanted.get_ref<const std::string &>());
        return number && *number == candidate.get<double>();
    }
    if (candidate.is_string() && wanted.is_number()) {
        const auto number = numberFromText(candidate.get_ref<const std::string &>());
        return number && *number == wanted.get<double>();
    }
    // An embedded record is named by its id.
    if (candidate.is_object() && wanted.is_string()) {
        const auto id = candidate.find("_id");
        return id != candidate.end() && id->is_string() && id->get_ref<const std::string &>() == wanted;
    }
    return candidate == wanted;
}

// A path that reaches nothing counts as null, so {field: null} matches a missing field and {field:
// {"$ne": null}} refuses one.
bool anyEquals(const std::vector<const Json *> &candidates, const Json &wanted)
{
    if (candidates.empty())
        return wanted.is_null();
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const Json *candidate) { return scalarEquals(*candidate, wanted); });
}

// <0, 0, >0 when candidate is below, equal to or above the bound; nothing when they cannot be compared.
std::optional<int> compareForRange(const Json &candidate, const Json &bound)
{
    // Two texts are tried first as a day against a date-time, then as two date-times, and only
    // then in byte order, where "10" sorts before "9".
    if (bound.is_string() && candidate.is_string()) {
        const std::string &boundText = bound.get_ref<const std::string &>();
        const std::string &text = candidate.get_ref<const std::string &>();
        // A bare day ("y-MM-dd") against a stored date-time compares whole calendar days of the shop.
        if (const auto day = date_time::parseDayKey(boundText)) {
            if (const auto candidateDay = date_time::shopDayOf(text))
                return *candidateDay < *day ? -1 : (*candidateDay > *day ? 1 : 0);
        }
        const auto boundMillis = date_time::parseMillis(boundText);
        const auto millis = date_time::parseMillis(text);
        if (boundMillis && millis)
            return *millis < *boundMillis ? -1 : (*millis > *boundMillis ? 1 : 0);
        const int order = text.compare(boundText);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    // A text and a number compare as numbers when the text reads as one, so "500" is above a bound
    // of 100. Flags, null, records and lists never compare.
    const auto a = numberOf(candidate);
    const auto b = numberOf(bound);
    if (a && b && (candidate.is_number() || bound.is_number()))
        return *a < *b ? -1 : (*a > *b ? 1 : 0);
    return std::nullopt;
}

// Candidates that cannot be compared are skipped, so a missing field or a non-numeric text never
// satisfies a range.
bool rangeMatches(const std::vector<const Json *> &candidates, Op op, const Json &bound)
{
    for (const Json *candidate : candidates) {
        const auto order = compareForRange(*candidate, bound);
        if (!order)
            continue;
        if ((op == Op::Gt && *order > 0) || (op == Op::Gte && *order >= 0) || (op == Op::Lt && *order < 0) ||
            (op == Op::Lte && *order <= 0))
            return true;
    }
    return false;
}

// The match is unanchored unless the pattern anchors itself. A number is matched as its JSON text
// (12.5 as "12.5"), and any other type never matches.
bool regexMatches(const std::vector<const Json *> &candidates, const RE2 &regex)
{
    for (const Json *candidate : candidates) {
        if (candidate->is_string()) {
            if (RE2::PartialMatch(candidate->get_ref<const std::string &>(), regex))
                return true;
        } else if (candidate->is_number()) {
            if (RE2::PartialMatch(candidate->dump(), regex))
                return true;
        }
    }
    return false;
}

// An And with no children passes, so an empty filter matches every document. $ne and $nin are
// negations, so they pass on a missing field, while an empty $in list matches nothing and an empty
// $nin list matches everything.
bool evaluate(const Node &node, const Json &doc)
{
    switch (node.type) {
    case Node::Type::And:
        return std::all_of(node.children.begin(), node.children.end(),
                           [&](const Node &child) { return evaluate(child, doc); });
    case Node::Type::Or:
        return std::any_of(node.children.begin(), node.children.end(),
                           [&](const Node &child) { return evaluate(child, doc); });
    case Node::Type::Condition:
        break;
    }
    const std::vector<const Json *> candidates = valuesAtPath(doc, node.path);
    switch (node.op) {
    case Op::Eq:
        return anyEquals(candidates, node.value);
    case Op::Ne:
        return !anyEquals(candidates, node.value);
    case Op::In:
        return std::any_of(node.value.begin(), node.value.end(),
                           [&](const Json &wanted) { return anyEquals(candidates, wanted); });
    case Op::Nin:
        return std::none_of(node.value.begin(), node.value.end(),
                            [&](const Json &wanted) { return anyEquals(candidates, wanted); });
    case Op::Regex:
        return regexMatches(candidates, *node.regex);
    case Op::Gt:
    case Op::Gte:
    case Op::Lt:
    case Op::Lte:
        return rangeMatches(candidates, node.op, node.value);
    }
    return false;
}

// Refuses names that pathParts would split into an empty part, such as ".a", "a." or "a..b".
void checkFieldName(const std::string &name)
{
    if (name.empty() || name.size() > 200 || name.front() == '.' || name.back() == '.' ||
        name.find("..") != std::string::npos)
        throw badRequest("Invalid field name in filter: \"" + name + "\"");
}

// The shared pointer lets every copy of a compiled filter use one RE2. With options "im", the
// pattern "^ab" becomes "(?m)^ab" and runs case-insensitive. Errors are returned to the caller,
// not logged by RE2.
std::shared_ptr<const RE2> compileRegex(const std::string &field, const Json &pattern, const Json *options)
{
    if (!pattern.is_string())
        throw badRequest("$regex of \"" + field + "\" must be a text");
    const std::string &text = pattern.get_ref<const std::string &>();
    if (text.size() > maxPatternLength)
        throw badRequest("$regex of \"" + field + "\" is too long");
    RE2::Options reOptions;
    reOptions.set_log_errors(false);
    std::string flags;
    if (options) {
        if (!options->is_string())
            throw badRequest("$options of \"" + field + "\" must be a text");
        for (const char flag : options->get_ref<const std::string &>()) {
            if (flag == 'i')
                reOptions.set_case_sensitive(false);
            else if (flag == 'm' || flag == 's')
                flags.push_back(flag);
            else
                throw badRequest(std::string("Unsupported $options flag '") + flag + "' for \"" + field + "\"");
        }
    }
    // "m" (line anchors) and "s" (dot matches a line break) become RE2's inline flags.
    const std::string source = flags.empty() ? text : "(?" + flags + ")" + text;
    auto regex = std::make_shared<const RE2>(source, reOptions);
    if (!regex->ok())
        throw badRequest("Invalid regular expression for \"" + field + "\": " + regex->error());
    return regex;
}

Node compileNode(const Json &where, int depth);

// Only the first key decides whether the value is an operator object: {"$gt":1,"x":2} is refused
// for "x", while {"a":1,"$gt":2} is an equality against the whole record. Each operator becomes
// its own condition in the enclosing And, so {"$gte":1,"$lt":5} is a closed-open range.
void compileField(const std::string &field, const Json &value, std::vector<Node> &out)
{
    checkFieldName(field);
    const bool isOperatorObject = value.is_object() && !value.empty() && value.begin().key().starts_with('$');
    if (!isOperatorObject) {
        Node node;
        node.type = Node::Type::Condition;
        node.path = field;
        node.op = Op::Eq;
        node.value = value;
        out.push_back(std::move(node));
        return;
    }
    // Read before the loop so that $options applies whichever side of $regex it stands on.
    const Json *options = nullptr;
    if (const auto found = value.find("$options"); found != value.end())
        options = &*found;
    for (const auto &[key, operand] : value.items()) {
        Node node;
        node.type = Node::Type::Condition;
        node.path = field;
        node.value = operand;
        if (key == "$options") {
            if (!value.contains("$regex"))
                throw badRequest("$options of \"" + field + "\" needs a $regex");
            continue;
        }
        if (key == "$regex") {
            node.op = Op::Regex;
            node.regex = compileRegex(field, operand, options);
        } else if (key == "$eq") {
            node.op = Op::Eq;
        } else if (key == "$ne") {
            node.op = Op::Ne;
        } else if (key == "$gt" || key == "$gte" || key == "$lt" || key == "$lte") {
            node.op = key == "$gt" ? Op::Gt : key == "$gte" ? Op::Gte : key == "$lt" ? Op::Lt : Op::Lte;
            // A range bound must be a text or a number; other JSON types cannot be compared by
            // compareForRange.
            if (!operand.is_string() && !operand.is_number())
                throw badRequest(key + " of \"" + field + "\" must be a text or a number");
        } else if (key == "$in" || key == "$nin") {
            node.op = key == "$in" ? Op::In : Op::Nin;
            if (!operand.is_array())
                throw badRequest(key + " of \"" + field + "\" must be an array");
        } else {
            throw badRequest("Unknown filter operator " + key + " for \"" + field + "\"");
        }
        out.push_back(std::move(node));
    }
}

// Checks the bounds of a filter as sent, before anything of it is compiled: the length of each $in and $nin list,
// the branches of each $and and $or, and the conditions of the whole filter (every key of every object in it).
void checkBounds(const Json &where, std::size_t &conditions)
{
    // Lists are walked element by element, so every filter inside $and and $or is counted.
    if (where.is_array()) {
        for (const Json &item : where)
            checkBounds(item, conditions);
        return;
    }
    if (!where.is_object())
        return;
    for (const auto &[key, value] : where.items()) {
        // Every key is counted, operators included: {"$and":[{"sku":"a"},{"price":{"$gt":5}}]}
        // counts $and, sku, price and $gt, four in all.
        if (++conditions > maxConditions)
            throw badRequest("Filter has more than " + std::to_string(maxConditions) + " conditions");
        // A $in or $nin list counts as one condition; its values are bounded by length only and
        // not descended into.
        if ((key == "$in" || key == "$nin") && value.is_array()) {
            if (value.size() > maxListLength)
                throw badRequest(key + " lists more than " + std::to_string(maxListLength) + " values");
            continue;
        }
        if ((key == "$and" || key == "$or") && value.is_array() && value.size() > maxBranches)
            throw badRequest(key + " has more than " + std::to_string(maxBranches) + " filters");
        checkBounds(value, conditions);
    }
}

// Every object, the root or a branch of $and/$or, becomes an implicit And of its keys, so {} or an
// empty branch matches everything.
Node compileNode(const Json &where, int depth)
{
    if (depth > maxDepth)
        throw badRequest("Filter is nested too deeply");
    if (!where.is_object())
        throw badRequest("A filter must be a JSON object");
    Node node;
    node.type = Node::Type::And;
    for (const auto &[key, value] : where.items()) {
        if (key == "$and" || key == "$or") {
            if (!value.is_array() || value.empty())
                throw badRequest(key + " must be a non-empty array of filters");
            Node group;
            group.type = key == "$and" ? Node::Type::And : Node::Type::Or;
            for (const Json &child : value)
                group.children.push_back(compileNode(child, depth + 1));
            node.children.push_back(std::move(group));
        } else if (key.starts_with('$')) {
            throw badRequest("Unknown filter operator " + key);
        } else {
            compileField(key, value, node.children);
        }
    }
    return node;
}

// Rank of a JSON type in the sort order: missing and null first, then numbers, texts, records, lists, flags.
int typeRank(const Json *value)
{
    if (!value || value->is_null())
        return 0;
    if (value->is_number())
        return 1;
    if (value->is_string())
        return 2;
    if (value->is_object())
        return 3;
    if (value->is_array())
        return 4;
    return 5;
}

// Records and lists of the same rank compare equal, and the stable sort then keeps their input
// order; false sorts before true.
int compareSortValues(const Json *a, const Json *b)
{
    const int rankA = typeRank(a);
    const int rankB = typeRank(b);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    if (rankA == 1) {
        const double x = a->get<double>();
        const double y = b->get<double>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (rankA == 2) {
        const int order = a->get_ref<const std::string &>().compare(b->get_ref<const std::string &>());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (rankA == 5) {
        const bool x = a->get<bool>();
        const bool y = b->get<bool>();
        return x == y ? 0 : (x ? 1 : -1);
    }
    return 0;
}

// For a list field, the first value collect yields is the list itself, so such a field sorts as a
// list and not by its elements.
const Json *sortValue(const Json &doc, const std::string &path)
{
    const auto values = valuesAtPath(doc, path);
    return values.empty() ? nullptr : values.front();
}

} // namespace

// Splits on every dot: "a.b.c" gives a, b and c, and a name without a dot gives one part.
std::vector<std::string> pathParts(const std::string &path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

std::vector<const Json *> valuesAtPath(const Json &doc, const std::string &path)
{
    std::vector<const Json *> out;
    collect(doc, pathParts(path), 0, out);
    return out;
}

// Bounds are checked on the raw request before anything is compiled. A null filter becomes {} and
// so matches every document.
Filter Filter::compile(const Json &where)
{
    Filter filter;
    std::size_t conditions = 0;
    checkBounds(where, conditions);
    filter.m_root = std::make_shared<const Node>(compileNode(where.is_null() ? Json::object() : where, 0));
    return filter;
}

bool Filter::matches(const Json &doc) const
{
    return evaluate(*m_root, doc);
}

namespace {

// A name sorts ascending on one field, and null or an empty name means no sorting. In an object
// each direction must be 1 or -1 and may come as a text such as "-1", since numberOf reads text.
std::vector<std::pair<std::string, int>> sortKeys(const Json &useSort)
{
    std::vector<std::pair<std::string, int>> keys;
    if (useSort.is_null())
        return keys;
    if (useSort.is_string()) {
        const std::string &field = useSort.get_ref<const std::string &>();
        if (field.empty())
            return keys;
        checkFieldName(field);
        keys.emplace_back(field, 1);
    } else if (useSort.is_object()) {
        for (const auto &[field, direction] : useSort.items()) {
            checkFieldName(field);
            const auto number = numberOf(direction);
            if (!number || (*number != 1 && *number != -1))
                throw badRequest("useSort direction of \"" + field + "\" must be 1 or -1");
            keys.emplace_back(field, static_cast<int>(*number));
        }
    } else {
        throw badRequest("useSort must be a field name, an object of field names to 1 or -1, or null");
    }
    return keys;
}

// Fields are compared in turn until one differs, and -1 flips the order. The sort is stable, so
// documents equal on every key keep their order.
template <typename Doc, typename Get>
void sortBy(std::vector<Doc> &docs, const Json &useSort, Get get)
{
    const std::vector<std::pair<std::string, int>> keys = sortKeys(useSort);
    if (keys.empty())
        return;
    std::stable_sort(docs.begin(), docs.end(), [&](const Doc &a, const Doc &b) {
        for (const auto &[field, direction] : keys) {
            const int order = compareSortValues(sortValue(get(a), field), sortValue(get(b), field));
            if (order != 0)
                return direction > 0 ? order < 0 : order > 0;
        }
        return false;
    });
}

// Depth-first and in tree order; the same path appears once per condition on it.
void collectPaths(const Filter::Node &node, std::vector<std::string> &out)
{
    if (node.type == Filter::Node::Type::Condition)
        out.push_back(node.path);
    for (const Filter::Node &child : node.children)
        collectPaths(child, out);
}

} // namespace

// Both overloads share sortBy, each with its own way of reaching the document.
void sortDocuments(std::vector<Json> &docs, const Json &useSort)
{
    sortBy(docs, useSort, [](const Json &doc) -> const Json & { return doc; });
}

void sortDocuments(std::vector<const Json *> &docs, const Json &useSort)
{
    sortBy(docs, useSort, [](const Json *doc) -> const Json & { return *doc; });
}

std::vector<std::pair<std::string, int>> sortOrder(const Json &useSort)
{
    return sortKeys(useSort);
}

// Parses and checks useSort exactly as sorting does, so a bad spec is refused here too.
std::vector<std::string> sortFields(const Json &useSort)
{
    std::vector<std::string> fields;
    for (const auto &[field, direction] : sortKeys(useSort))
        fields.push_back(field);
    return fields;
}

// $options produces no node, so its field appears only through its $regex; an empty filter yields
// no paths.
std::vector<std::string> Filter::paths() const
{
    std::vector<std::string> out;
    if (m_root)
        collectPaths(*m_root, out);
    return out;
}

} // namespace localserver

#pragma once

#include "core/json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

// A compiled filter object of a request ("useWhere"). Compiling checks every operator and regular expression,
// so a bad filter is refused before any document is looked at. Documents are matched in their reply form,
// with references embedded: a text compared with an embedded record compares its "_id".
class Filter {
public:
    // Throws ApiError (400) with a message naming the fault.
    static Filter compile(const Json &where);

    bool matches(const Json &doc) const;
    // The field paths the filter looks at ("memberId.memberName").
    std::vector<std::string> paths() const;

    enum class Op { Eq, Ne, Gt, Gte, Lt, Lte, Regex, In, Nin };
    struct Node;
    // The compiled tree (core/filter_node.h), for turning the filter into SQL.
    const Node &root() const { return *m_root; }

private:
    std::shared_ptr<const Node> m_root;
};

// Orders documents by a "useSort" value: a field name (ascending), an object of field names to 1 or -1, or null
// (insertion order). Ties keep their order. Throws ApiError (400) for any other form.
void sortDocuments(std::vector<Json> &docs, const Json &useSort);
void sortDocuments(std::vector<const Json *> &docs, const Json &useSort);

// The field names of a "useSort" value, checked as sortDocuments checks them.
std::vector<std::string> sortFields(const Json &useSort);
// The same with their directions (1 or -1), in order.
std::vector<std::pair<std::string, int>> sortOrder(const Json &useSort);

// The number a text reads as, as filters read typed amounts ("18", " 12.5" is not one); nothing otherwise.
std::optional<double> numberFromText(const std::string &text);

// The values found at a dotted path; arrays on the way are searched element by element.
// The keys of a dotted path ("stock.product.modelName"), in order.
std::vector<std::string> pathParts(const std::string &path);
std::vector<const Json *> valuesAtPath(const Json &doc, const std::string &path);

} // namespace localserver

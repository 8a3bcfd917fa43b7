#pragma once

#include "core/filter.h"

#include <re2/re2.h>

#include <memory>
#include <string>
#include <vector>

namespace localserver {

// A compiled filter: "$and" / "$or" groups of conditions, each on one dotted path.
struct Filter::Node {
    enum class Type { And, Or, Condition } type = Type::And;
    std::vector<Node> children;
    std::string path;
    Op op = Op::Eq;
    Json value;
    std::shared_ptr<const RE2> regex;
};

} // namespace localserver

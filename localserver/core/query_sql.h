#pragma once

#include "core/filter.h"
#include "core/json.h"
#include "core/schema.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace localserver {

// A value bound to a statement parameter.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// A piece of SQL made only of fixed fragments and key names the schema knows; every value a client sent is a bound
// parameter, in the order of the `?` in the text.
struct SqlText {
    std::string sql = "1";
    std::vector<SqlValue> params;
};

// How a list query is asked of the documents table (columns tenant, model, id, seq, body; no alias).
struct QueryPlan {
    // Condition on a document's row: exactly the documents the filter matches when `exact`, otherwise a superset of
    // them that the filter itself then narrows ("1" when nothing of the filter can be said in SQL).
    SqlText where;
    bool exact = false;
    // ORDER BY terms that order as sortDocuments does, ties in insertion order; nothing when a sort key cannot be
    // said in SQL.
    std::optional<std::string> order;
};

// The SQL of a filter and sort over the stored documents of one model. The top-level keys the schema types (and
// _id, status, createdAt, updatedAt) are read as their kind, which every write of the server keeps: texts as
// texts, numbers as numbers, flags as true or false, date-times as "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC, references as
// ids (which replies embed). Everything else (dotted paths, untyped or hidden keys, and the few operand forms whose
// meaning depends on the stored value's form) is left to the filter, on the rows the rest selects.
QueryPlan planQuery(const ModelSchema &schema, const Filter &filter, const Json &useSort);

// The statements creating the expression indexes that answer the planned queries of the large models.
const std::vector<std::string> &documentIndexStatements();

// Registers the SQL functions the planned queries use on a connection: varnell_regex(text, pattern, caseSensitive),
// RE2's partial match of a text as filters match it (false for anything but a text).
void registerSqlFunctions(sqlite3 *db);

} // namespace localserver

#include "core/query_sql.h"

#include "core/date_time.h"
#include "core/filter_node.h"

#include <re2/re2.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace localserver {
namespace {

using Node = Filter::Node;
using Op = Filter::Op;

// How SQL reads a top-level key: the kind its writes keep, and the expression that reads it from a row. Stamps
// (createdAt, updatedAt) are kept as UTC instants, dates (the date fields) as the shop's wall-clock time; each form
// sorts as it runs when compared as text.
enum class SqlKind { Id, Text, Number, Flag, Stamp, Date, Ref };

struct Key {
    SqlKind kind = SqlKind::Text;
    std::string expression;
    std::string refModel;
};

bool isPlainName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Spelled exactly as the indexes spell it, so that an index on the key answers.
std::string keyExpression(std::string_view key)
{
    return "json_extract(body, '$." + std::string(key) + "')";
}

// The expression read from the outer row inside a sub-query of the documents table.
std::string qualified(const std::string &expression)
{
    const std::string plain = "json_extract(body, ";
    return expression.starts_with(plain) ? "json_extract(documents.body, " + expression.substr(plain.size())
                                         : "documents." + expression;
}

// The key named by a filter or sort path, when SQL can read it as its kind. Only names taken from the schema reach
// the SQL text.
std::optional<Key> keyOf(const ModelSchema &schema, const std::string &path)
{
    if (path == "_id")
        return Key{SqlKind::Id, "id", {}};
    if (path == "status")
        return Key{SqlKind::Number, keyExpression("status"), {}};
    if (path == "createdAt" || path == "updatedAt")
        return Key{SqlKind::Stamp, keyExpression(path), {}};
    const auto listed = [&path](const std::vector<std::string_view> &keys) {
        return std::find(keys.begin(), keys.end(), path) != keys.end();
    };
    if (listed(schema.privateKeys) || listed(schema.maskedKeys))
        return std::nullopt;
    const Field *field = schema.field(path);
    if (!field || !isPlainName(field->name))
        return std::nullopt;
    const std::string expression = keyExpression(field->name);
    switch (field->kind) {
    case Kind::Text:
        return Key{SqlKind::Text, expression, {}};
    case Kind::WholeNumber:
    case Kind::Number:
        return Key{SqlKind::Number, expression, {}};
    case Kind::Flag:
        return Key{SqlKind::Flag, expression, {}};
    case Kind::DateTime:
        return Key{SqlKind::Date, expression, {}};
    case Kind::Ref:
        if (!isPlainName(field->ref))
            return std::nullopt;
        return Key{SqlKind::Ref, expression, std::string(field->ref)};
    default:
        return std::nullopt;
    }
}

// A translated part of a filter: its SQL and parameters, and whether it says exactly what the filter says there
// (otherwise it selects a superset).
struct Part {
    std::string sql;
    std::vector<SqlValue> params;
    bool exact = true;
};

Part superset()
{
    return {"1", {}, false};
}

Part never()
{
    return {"0", {}, true};
}

SqlValue numberValue(double number)
{
    if (std::floor(number) == number && std::fabs(number) < 9.0e15)
        return static_cast<std::int64_t>(number);
    return number;
}

// The stored values an equality with `wanted` matches, as the filter compares them (a text that reads as a number
// equals the number; a null or missing value equals null); nothing when that depends on more than the value.
struct Wanted {
    std::vector<SqlValue> values;
    bool null = false;
};

std::optional<Wanted> wantedValues(SqlKind kind, const Json &wanted)
{
    Wanted out;
    if (wanted.is_null()) {
        // A reference to a record that is gone reads as null too.
        if (kind == SqlKind::Ref)
            return std::nullopt;
        out.null = true;
        return out;
    }
    switch (kind) {
    case SqlKind::Id:
    case SqlKind::Text:
    case SqlKind::Stamp:
    case SqlKind::Date:
    case SqlKind::Ref:
        if (wanted.is_string()) {
            out.values.push_back(wanted.get<std::string>());
            return out;
        }
        // A stored text may read as the number wanted; a date-time or a reference never does.
        if (wanted.is_number() && (kind == SqlKind::Text || kind == SqlKind::Id))
            return std::nullopt;
        return kind == SqlKind::Ref ? std::nullopt : std::optional<Wanted>(out);
    case SqlKind::Number:
        if (wanted.is_number()) {
            out.values.push_back(numberValue(wanted.get<double>()));
        } else if (wanted.is_string()) {
            if (const auto number = numberFromText(wanted.get<std::string>()))
                out.values.push_back(numberValue(*number));
        }
        return out;
    case SqlKind::Flag:
        if (wanted.is_boolean())
            out.values.push_back(static_cast<std::int64_t>(wanted.get<bool>() ? 1 : 0));
        return out;
    }
    return std::nullopt;
}

// Stored value among `wanted`; NULL (not false) for a missing value unless null is wanted.
Part equalsAny(const Key &key, const Wanted &wanted)
{
    Part part;
    std::vector<std::string> terms;
    if (!wanted.values.empty()) {
        std::string term = key.expression;
        if (wanted.values.size() == 1) {
            term += " = ?";
        } else {
            term += " IN (?";
            for (std::size_t i = 1; i < wanted.values.size(); ++i)
                term += ", ?";
            term += ")";
        }
        part.params = wanted.values;
        if (key.kind == SqlKind::Ref) {
            // A reference equals an id only while the record it names is there to be embedded.
            term = "(" + term +
                   " AND EXISTS (SELECT 1 FROM documents AS target WHERE target.tenant = documents.tenant" +
                   " AND target.model = '" + key.refModel + "' AND target.id = " + qualified(key.expression) + "))";
        }
        terms.push_back(std::move(term));
    }
    if (wanted.null)
        terms.push_back(key.expression + " IS NULL");
    if (terms.empty())
        return never();
    part.sql = terms.size() == 1 ? terms.front() : "(" + terms[0] + " OR " + terms[1] + ")";
    return part;
}

Part negated(Part part)
{
    part.sql = "NOT coalesce(" + part.sql + ", 0)";
    return part;
}

std::optional<Part> equality(const Key &key, Op op, const Json &value)
{
    Wanted all;
    if (op == Op::Eq || op == Op::Ne) {
        const auto wanted = wantedValues(key.kind, value);
        if (!wanted)
            return std::nullopt;
        all = *wanted;
    } else {
        for (const Json &item : value) {
            const auto wanted = wantedValues(key.kind, item);
            if (!wanted)
                return std::nullopt;
            all.values.insert(all.values.end(), wanted->values.begin(), wanted->values.end());
            all.null = all.null || wanted->null;
        }
    }
    Part part = equalsAny(key, all);
    return op == Op::Ne || op == Op::Nin ? negated(std::move(part)) : part;
}

const char *comparison(Op op)
{
    switch (op) {
    case Op::Gt:
        return " > ?";
    case Op::Gte:
        return " >= ?";
    case Op::Lt:
        return " < ?";
    default:
        return " <= ?";
    }
}

Part compared(const Key &key, Op op, SqlValue bound)
{
    return {key.expression + comparison(op), {std::move(bound)}, true};
}

// Instants the stored texts can be compared with as texts: "yyyy-MM-ddTHH:mm:ss.SSSZ" of years 0 to 9999.
constexpr std::int64_t lastStorableMillis = 253402300799999;

// A bare day bound compares whole days of the shop: from its first moment to the next day's.
Part dayRange(const Key &key, Op op, const std::string &start, const std::string &next)
{
    switch (op) {
    case Op::Gte:
        return compared(key, Op::Gte, start);
    case Op::Gt:
        return compared(key, Op::Gte, next);
    case Op::Lte:
        return compared(key, Op::Lt, next);
    default:
        return compared(key, Op::Lt, start);
    }
}

std::optional<Part> stampRange(const Key &key, Op op, const std::string &bound)
{
    if (const auto day = date_time::parseDayKey(bound)) {
        const std::int64_t start = date_time::localMidnight(*day);
        const std::int64_t next = date_time::localMidnight(date_time::addDays(*day, 1));
        if (start < 0 || next > lastStorableMillis)
            return std::nullopt;
        return dayRange(key, op, date_time::formatUtc(start), date_time::formatUtc(next));
    }
    if (const auto millis = date_time::parseMillis(bound)) {
        if (*millis < 0 || *millis > lastStorableMillis)
            return std::nullopt;
        return compared(key, op, date_time::formatUtc(*millis));
    }
    return compared(key, op, bound);
}

// Date fields hold the shop's wall-clock time, so a bound is compared in that same form.
std::optional<Part> shopDateRange(const Key &key, Op op, const std::string &bound)
{
    if (const auto day = date_time::parseDayKey(bound)) {
        const int next = date_time::addDays(*day, 1);
        if (next / 10000 > 9999)
            return std::nullopt;
        return dayRange(key, op, date_time::shopDayStart(*day), date_time::shopDayStart(next));
    }
    if (const auto text = date_time::shopDateText(bound)) {
        // A bound whose zone puts it outside the years 0 to 9999 here has no text to compare with.
        if (text->size() != 23 || text->front() == '-')
            return std::nullopt;
        return compared(key, op, *text);
    }
    return compared(key, op, bound);
}

std::optional<Part> range(const Key &key, Op op, const Json &bound)
{
    switch (key.kind) {
    case SqlKind::Number:
        if (bound.is_number())
            return compared(key, op, numberValue(bound.get<double>()));
        if (const auto number = numberFromText(bound.get<std::string>()))
            return compared(key, op, numberValue(*number));
        return never();
    case SqlKind::Stamp:
    case SqlKind::Date:
        // A date-time never reads as a number.
        if (!bound.is_string())
            return never();
        return key.kind == SqlKind::Stamp ? stampRange(key, op, bound.get<std::string>())
                                          : shopDateRange(key, op, bound.get<std::string>());
    case SqlKind::Text:
    case SqlKind::Id: {
        // Texts that read as dates or numbers compare as such; only a bound that reads as neither compares texts.
        if (!bound.is_string())
            return std::nullopt;
        const std::string &text = bound.get_ref<const std::string &>();
        if (date_time::parseDayKey(text) || date_time::parseMillis(text))
            return std::nullopt;
        return compared(key, op, text);
    }
    case SqlKind::Flag:
        return never();
    case SqlKind::Ref:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Part> condition(const ModelSchema &schema, const Node &node)
{
    const auto key = keyOf(schema, node.path);
    if (!key)
        return std::nullopt;
    switch (node.op) {
    case Op::Eq:
    case Op::Ne:
    case Op::In:
    case Op::Nin:
        return equality(*key, node.op, node.value);
    case Op::Gt:
    case Op::Gte:
    case Op::Lt:
    case Op::Lte:
        return range(*key, node.op, node.value);
    case Op::Regex:
        if (key->kind == SqlKind::Flag)
            return never();
        if (key->kind != SqlKind::Text && key->kind != SqlKind::Stamp && key->kind != SqlKind::Date &&
            key->kind != SqlKind::Id)
            return std::nullopt;
        return Part{"varnell_regex(" + key->expression + ", ?, ?)",
                    {node.regex->pattern(), static_cast<std::int64_t>(node.regex->options().case_sensitive())},
                    true};
    }
    return std::nullopt;
}

Part translate(const ModelSchema &schema, const Node &node)
{
    if (node.type == Node::Type::Condition) {
        auto part = condition(schema, node);
        return part ? std::move(*part) : superset();
    }
    // Conditions only ever sit under "$and" and "$or", never under a negation, so a superset of each branch is a
    // superset of the whole.
    const bool all = node.type == Node::Type::And;
    if (node.children.empty())
        return all ? Part{"1", {}, true} : never();
    Part out;
    out.sql = "(";
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        Part child = translate(schema, node.children[i]);
        if (i > 0)
            out.sql += all ? " AND " : " OR ";
        out.sql += child.sql;
        out.params.insert(out.params.end(), std::make_move_iterator(child.params.begin()),
                          std::make_move_iterator(child.params.end()));
        out.exact = out.exact && child.exact;
    }
    out.sql += ")";
    return out;
}

std::optional<std::string> orderOf(const ModelSchema &schema, const Json &useSort)
{
    std::string order;
    for (const auto &[path, direction] : sortOrder(useSort)) {
        const auto key = keyOf(schema, path);
        // Replies embed references, and embedded records all sort alike.
        if (!key || key->kind == SqlKind::Ref)
            return std::nullopt;
        // Missing and null first, then numbers, then texts, as sortDocuments orders the kinds each key holds.
        order += key->expression + (direction > 0 ? " ASC, " : " DESC, ");
    }
    return order + "seq";
}

void regexFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 0);
        return;
    }
    // Compiled once per statement: SQLite keeps it with the pattern argument while that stays the same.
    std::unique_ptr<RE2> compiled;
    auto *regex = static_cast<RE2 *>(sqlite3_get_auxdata(context, 1));
    if (!regex) {
        const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(arguments[1]));
        RE2::Options options;
        options.set_log_errors(false);
        options.set_case_sensitive(sqlite3_value_int(arguments[2]) != 0);
        compiled = std::make_unique<RE2>(
            re2::StringPiece(pattern ? pattern : "", static_cast<std::size_t>(sqlite3_value_bytes(arguments[1]))),
            options);
        if (!compiled->ok()) {
            sqlite3_result_error(context, "invalid regular expression", -1);
            return;
        }
        regex = compiled.get();
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const re2::StringPiece subject(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])));
    sqlite3_result_int(context, RE2::PartialMatch(subject, *regex) ? 1 : 0);
    if (compiled)
        sqlite3_set_auxdata(context, 1, compiled.release(), [](void *p) { delete static_cast<RE2 *>(p); });
}

} // namespace

QueryPlan planQuery(const ModelSchema &schema, const Filter &filter, const Json &useSort)
{
    Part part = translate(schema, filter.root());
    QueryPlan plan;
    plan.where.sql = std::move(part.sql);
    plan.where.params = std::move(part.params);
    plan.exact = part.exact;
    plan.order = orderOf(schema, useSort);
    return plan;
}

const std::vector<std::string> &documentIndexStatements()
{
    // The keys the lists of a large shop filter and sort on and the look-ups of its sales, each indexed for its
    // model only.
    static const std::vector<std::string> statements = [] {
        const std::vector<std::pair<const char *, std::vector<const char *>>> indexes = {
            {"SaleInvoice", {"invDate"}},         {"SaleInvoice", {"createdAt", "invNumber"}},
            {"SaleInvoice", {"memberId"}},        {"PurchaseStock", {"sku"}},
            {"PurchaseStock", {"currentStatus"}}, {"PurchaseStock", {"product"}},
            {"PurchaseStock", {"purchaseDate"}},  {"PurchaseInvoice", {"invDate"}},
            {"PurchaseInvoice", {"memberId"}},    {"OtherSale", {"invDate"}},
            {"MemberInfo", {"memberName"}},       {"MemberTransaction", {"memberId"}},
            {"MemberTransaction", {"transDate"}}, {"SecondStock", {"sku"}},
        };
        std::vector<std::string> out;
        for (const auto &[model, keys] : indexes) {
            std::string name = std::string("documents_") + model;
            std::string columns = "tenant";
            for (const char *key : keys) {
                name += std::string("_") + key;
                columns += ", " + keyExpression(key);
            }
            out.push_back("CREATE INDEX IF NOT EXISTS " + name + " ON documents (" + columns + ") WHERE model = '" +
                          model + "'");
        }
        return out;
    }();
    return statements;
}

void registerSqlFunctions(sqlite3 *db)
{
    if (sqlite3_create_function_v2(db, "varnell_regex", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, regexFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
}

} // namespace localserver

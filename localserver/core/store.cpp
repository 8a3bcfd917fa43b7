/*
 * Keeps the documents of every tenant, and a few side tables (tenants, outbox, release notes, kept
 * answers), in one SQLite file opened in WAL mode. The constructor creates every table and index
 * if missing, so the first open of an empty file and every later open run the same statements.
 * Each query goes through the local Statement wrapper: it prepares, binds and steps the statement,
 * and finalises it when the wrapper leaves scope. The one exception is documentText, which keeps
 * its statement prepared for the life of the connection. SQL is built from fixed text, model names
 * checked by modelLiteral, paths chosen by indexedPath and the caller's SqlText, and every value
 * goes in through a bound parameter.
 */
#include "core/store.h"

#include "core/api_error.h"
#include "core/json_text.h"
#include "core/unit_rules.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace localserver {
namespace {

// A prepared statement that is finalised whatever happens.
class Statement {
public:
    // Throws on a failed prepare, so the destructor only ever finalises a prepared statement.
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const std::string &text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be a temporary, such as
        // the "$.\"key\"" path built in projections. The explicit length keeps any embedded zero
        // bytes.
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // A text that outlives the statement, bound without a copy of its own (a record may be a megabyte).
    Statement &bindLasting(int index, const std::string &text)
    {
        // SQLITE_STATIC lets SQLite read the caller's buffer until the statement ends, so the
        // string must outlive the Statement. In putDocument, `body` is declared before `stmt` and
        // is therefore destroyed after it.
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        return *this;
    }
    // Dispatches on the variant. A string goes through the text overload, whole numbers and
    // doubles keep their SQL types, and any other alternative binds NULL.
    Statement &bind(int index, const SqlValue &value)
    {
        if (const auto *text = std::get_if<std::string>(&value))
            return bind(index, *text);
        if (const auto *whole = std::get_if<std::int64_t>(&value))
            sqlite3_bind_int64(m_stmt, index, *whole);
        else if (const auto *number = std::get_if<double>(&value))
            sqlite3_bind_double(m_stmt, index, *number);
        else
            sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    Statement &bind(int index, const std::vector<unsigned char> &blob)
    {
        sqlite3_bind_blob(m_stmt, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // true while a row is available
    bool step()
    {
        // Any other code throws. This includes a constraint violation, such as a duplicate tenant
        // in createTenant, and SQLITE_BUSY once the busy timeout has run out.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(m_db));
    }
    std::string text(int column) const
    {
        // A NULL column gives an empty string. The byte count is read after sqlite3_column_text,
        // the order SQLite needs for the count to match the returned text.
        const auto *data = sqlite3_column_text(m_stmt, column);
        return data ? std::string(reinterpret_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column))
                    : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::vector<unsigned char> blob(int column) const
    {
        // A NULL or empty blob gives an empty vector.
        const auto *data = static_cast<const unsigned char *>(sqlite3_column_blob(m_stmt, column));
        return data ? std::vector<unsigned char>(data, data + sqlite3_column_bytes(m_stmt, column))
                    : std::vector<unsigned char>();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

// NOMUTEX opens the connection without SQLite's own locking, which fits one request at a time on
// it. A failed open may still return a handle that must be closed, or a null one when memory ran
// out; closing null does nothing.
Store::Store(const std::filesystem::path &file, bool durable)
{
    if (sqlite3_open_v2(file.string().c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open database " + file.string() + ": " + message);
    }
    // Readers and the writer wait for each other's short locks (checkpoints, first opening) instead of failing.
    sqlite3_busy_timeout(m_db, 10000);
    registerSqlFunctions(m_db);
    // WAL mode is what lets beginRead's snapshots run next to a writer. The mode is kept in the
    // file, but setting it again on each open does no harm.
    exec("PRAGMA journal_mode=WAL");
    exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // name is the primary key and (country_code, reg_contact) is unique, so tenantByContact finds
    // at most one row. createTenant with a name or contact already taken throws from step.
    exec("CREATE TABLE IF NOT EXISTS tenants (name TEXT PRIMARY KEY, country_code TEXT NOT NULL, "
         "reg_contact TEXT NOT NULL)");
    exec("CREATE UNIQUE INDEX IF NOT EXISTS tenants_contact ON tenants (country_code, reg_contact)");
    // AUTOINCREMENT never reuses a seq, even after deletes, so ordering by seq is insertion order.
    // UNIQUE (tenant, model, id) is the conflict target of putDocument's upsert.
    exec("CREATE TABLE IF NOT EXISTS documents (seq INTEGER PRIMARY KEY AUTOINCREMENT, tenant TEXT NOT NULL, "
         "model TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, UNIQUE (tenant, model, id))");
    // Serves the common shape "tenant = ? AND model = ? ORDER BY seq" without a sort.
    exec("CREATE INDEX IF NOT EXISTS documents_model ON documents (tenant, model, seq)");
    // The keys a sale looks up in a large shop: the last invoice number and the customer of a contact.
    exec("CREATE INDEX IF NOT EXISTS documents_inv_number ON documents "
         "(tenant, model, json_extract(body, '$.invNumber'))");
    exec("CREATE INDEX IF NOT EXISTS documents_member_contact ON documents "
         "(tenant, model, json_extract(body, '$.memberContact'))");
    for (const std::string &statement : documentIndexStatements())
        exec(statement.c_str());
    // The home page's counts, each of the few records it counts only (units in temporary stock, invoices saved
    // without their payment): counted from the index alone, and a write of any other record leaves it as it is.
    // The dashboard spells its conditions as these do, so that they answer.
    exec(
        "CREATE INDEX IF NOT EXISTS documents_PurchaseStock_temp ON documents (tenant, json_extract(body, '$.status')) "
        "WHERE model = 'PurchaseStock' AND json_extract(body, '$.purchaseSource') = 'Temp' "
        "AND json_extract(body, '$.currentStatus') = 'inStock'");
    exec(
        "CREATE INDEX IF NOT EXISTS documents_SaleInvoice_unpaid ON documents (tenant, json_extract(body, '$.status')) "
        "WHERE model = 'SaleInvoice' AND json_type(body, '$.isPaymentReceived') = 'false'");
    // created_at defaults to UTC with milliseconds, for example 2024-01-31T09:15:02.417Z.
    exec("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, tenant TEXT NOT NULL, "
         "channel TEXT NOT NULL, recipient TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL, "
         "attachment BLOB, created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
    exec("CREATE TABLE IF NOT EXISTS release_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, tenant TEXT NOT NULL, "
         "staff_id TEXT NOT NULL, note TEXT NOT NULL, "
         "created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
    // The answers of writes named by an Idempotency-Key, for a repeat of the same write; forgotten by age.
    exec("CREATE TABLE IF NOT EXISTS kept_answers (tenant TEXT NOT NULL, key TEXT NOT NULL, path TEXT NOT NULL, "
         "body_digest TEXT NOT NULL, staff_id TEXT NOT NULL, status INTEGER NOT NULL, reply TEXT NOT NULL, "
         "kept_at INTEGER NOT NULL, PRIMARY KEY (tenant, key))");
    // Lets forgetAnswers find the oldest answers by age without scanning the table.
    exec("CREATE INDEX IF NOT EXISTS kept_answers_age ON kept_answers (kept_at)");
}

Store::~Store()
{
    // The kept statement is finalised first: sqlite3_close refuses, with SQLITE_BUSY, to close a
    // connection that still has unfinalised statements.
    sqlite3_finalize(m_documentById);
    sqlite3_close(m_db);
}

void Store::exec(const char *sql)
{
    char *error = nullptr;
    // sqlite3_exec allocates the message with sqlite3_malloc, so it is copied, then freed with
    // sqlite3_free, before the throw.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database: " + message);
    }
}

void Store::begin()
{
    // IMMEDIATE takes the write lock at BEGIN. A second writer therefore waits here, within the
    // busy timeout, instead of failing later when a read lock would have to become a write lock.
    exec("BEGIN IMMEDIATE");
}

void Store::beginRead()
{
    // DEFERRED takes its snapshot at the first read, not at BEGIN.
    exec("BEGIN DEFERRED");
}

void Store::commit()
{
    exec("COMMIT");
}

void Store::rollback()
{
    exec("ROLLBACK");
}

bool Store::tenantExists(const std::string &tenant)
{
    Statement stmt(m_db, "SELECT 1 FROM tenants WHERE name = ?");
    stmt.bind(1, tenant);
    return stmt.step();
}

std::vector<std::string> Store::tenants()
{
    Statement stmt(m_db, "SELECT name FROM tenants ORDER BY name");
    std::vector<std::string> names;
    while (stmt.step())
        names.push_back(stmt.text(0));
    return names;
}

void Store::createTenant(const TenantInfo &tenant)
{
    Statement stmt(m_db, "INSERT INTO tenants (name, country_code, reg_contact) VALUES (?, ?, ?)");
    stmt.bind(1, tenant.name).bind(2, tenant.countryCode).bind(3, tenant.regContact);
    // Nothing is checked here: a taken name or contact makes step throw.
    stmt.step();
}

std::optional<std::string> Store::tenantByContact(const std::string &countryCode, const std::string &regContact)
{
    Statement stmt(m_db, "SELECT name FROM tenants WHERE country_code = ? AND reg_contact = ?");
    stmt.bind(1, countryCode).bind(2, regContact);
    if (!stmt.step())
        return std::nullopt;
    return stmt.text(0);
}

std::vector<Json> Store::documents(const std::string &tenant, const std::string &model)
{
    Statement stmt(m_db, "SELECT body FROM documents WHERE tenant = ? AND model = ? ORDER BY seq");
    stmt.bind(1, tenant).bind(2, model);
    std::vector<Json> docs;
    while (stmt.step())
        docs.push_back(Json::parse(stmt.text(0)));
    return docs;
}

std::optional<Json> Store::document(const std::string &tenant, const std::string &model, const std::string &id)
{
    std::optional<std::string> text = documentText(tenant, model, id);
    if (!text)
        return std::nullopt;
    return Json::parse(*text);
}

std::optional<std::string> Store::documentText(const std::string &tenant, const std::string &model,
                                               const std::string &id)
{
    // Prepared on first use only, with SQLITE_PREPARE_PERSISTENT, SQLite's hint for a statement
    // kept long. After that it is reset and reused on every call rather than finalised.
    if (!m_documentById &&
        sqlite3_prepare_v3(m_db, "SELECT body FROM documents WHERE tenant = ? AND model = ? AND id = ?", -1,
                           SQLITE_PREPARE_PERSISTENT, &m_documentById, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(m_db));
    sqlite3_stmt *stmt = m_documentById;
    // Copies are needed because the statement outlives this call and its arguments.
    sqlite3_bind_text(stmt, 1, tenant.data(), static_cast<int>(tenant.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, model.data(), static_cast<int>(model.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    std::optional<std::string> doc;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        // The text is copied before the reset below, which ends the life of the column's buffer.
        doc.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    // Reset comes before any throw, so an error on one call leaves the kept statement ready for
    // the next.
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(m_db));
    return doc;
}

namespace {

// The JSON path of an indexed key, spelled as its index spells it so that the index answers.
const char *indexedPath(const std::string &key)
{
    // Only these two keys are accepted, and anything else throws logic_error. The returned literal
    // is pasted into SQL exactly as the index expressions in the constructor spell it.
    if (key == "invNumber")
        return "'$.invNumber'";
    if (key == "memberContact")
        return "'$.memberContact'";
    throw std::logic_error("no index on " + key);
}

} // namespace

std::int64_t Store::largestNumber(const std::string &tenant, const std::string &model, const std::string &key)
{
    const std::string path = indexedPath(key);
    // json_type = 'integer' skips text, real and missing values. For example, invNumbers 7, "12"
    // and 9.5 give 7. With no whole number at all, step finds no row and 0 is returned.
    const std::string sql = "SELECT json_extract(body, " + path + ") FROM documents WHERE tenant = ? AND model = ? " +
                            "AND json_type(body, " + path + ") = 'integer' ORDER BY json_extract(body, " + path +
                            ") DESC LIMIT 1";
    Statement stmt(m_db, sql.c_str());
    stmt.bind(1, tenant).bind(2, model);
    return stmt.step() ? stmt.integer(0) : 0;
}

std::vector<Json> Store::documentsWithText(const std::string &tenant, const std::string &model, const std::string &key,
                                           const std::string &value)
{
    // json_extract gives a JSON string back as SQL text to compare with the bound text. A number
    // stored at the key stays an integer, which never equals text, so "123" does not match 123.
    const std::string sql = "SELECT body FROM documents WHERE tenant = ? AND model = ? AND json_extract(body, " +
                            std::string(indexedPath(key)) + ") = ? ORDER BY seq";
    Statement stmt(m_db, sql.c_str());
    stmt.bind(1, tenant).bind(2, model).bind(3, value);
    std::vector<Json> docs;
    while (stmt.step())
        docs.push_back(Json::parse(stmt.text(0)));
    return docs;
}

namespace {

// The model as a literal of the statement, so that the indexes kept for one model answer; model names come from the
// schema only.
std::string modelLiteral(const std::string &model)
{
    // Only ASCII letters and digits pass, so the quoted literal can hold no quote. For example,
    // SaleInvoice becomes 'SaleInvoice', and an empty name throws.
    if (model.empty() || !std::all_of(model.begin(), model.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }))
        throw std::invalid_argument("not a model name: " + model);
    return "'" + model + "'";
}

} // namespace

std::vector<Json> Store::find(const std::string &tenant, const std::string &model, const SqlText &where,
                              const std::string &order, std::int64_t limit, std::int64_t offset)
{
    std::vector<Json> docs;
    for (const std::string &text : findTexts(tenant, model, where, order, limit, offset))
        docs.push_back(Json::parse(text));
    return docs;
}

std::vector<std::string> Store::findTexts(const std::string &tenant, const std::string &model, const SqlText &where,
                                          const std::string &order, std::int64_t limit, std::int64_t offset)
{
    // The caller's SQL is wrapped in parentheses so that an OR in it cannot escape the tenant and
    // model conditions. Parameters are bound in text order: tenant, then where.params, then limit
    // and offset. A limit of -1 means no limit in SQLite, and limit 20 with offset 40 gives rows
    // 41 to 60.
    const std::string sql = "SELECT body FROM documents WHERE tenant = ? AND model = " + modelLiteral(model) +
                            " AND (" + where.sql + ") ORDER BY " + (order.empty() ? std::string("seq") : order) +
                            " LIMIT ? OFFSET ?";
    Statement stmt(m_db, sql.c_str());
    int index = 1;
    stmt.bind(index++, tenant);
    for (const SqlValue &value : where.params)
        stmt.bind(index++, value);
    stmt.bind(index++, SqlValue(limit));
    stmt.bind(index++, SqlValue(offset));
    std::vector<std::string> docs;
    while (stmt.step())
        docs.push_back(stmt.text(0));
    return docs;
}

std::int64_t Store::count(const std::string &tenant, const std::string &model, const SqlText &where)
{
    // Binds parameters in the same order as findTexts, without limit and offset. count(*) always
    // yields one row, so step finds a row here.
    const std::string sql = "SELECT count(*) FROM documents WHERE tenant = ? AND model = " + modelLiteral(model) +
                            " AND (" + where.sql + ")";
    Statement stmt(m_db, sql.c_str());
    int index = 1;
    stmt.bind(index++, tenant);
    for (const SqlValue &value : where.params)
        stmt.bind(index++, value);
    return stmt.step() ? stmt.integer(0) : 0;
}

std::vector<Json> Store::projections(const std::string &tenant, const std::string &model,
                                     const std::vector<std::string> &keys, const SqlText &where)
{
    // "->" gives each value as the JSON text it was stored as (numbers digit for digit), NULL when it is missing.
    std::string sql = "SELECT id";
    // One selected column per key, with the path supplied later as a parameter, so the SQL text
    // depends only on how many keys there are.
    for (std::size_t i = 0; i < keys.size(); ++i)
        sql += ", body -> ?";
    sql +=
        " FROM documents WHERE tenant = ? AND model = " + modelLiteral(model) + " AND (" + where.sql + ") ORDER BY seq";
    Statement stmt(m_db, sql.c_str());
    int index = 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The key is placed inside double quotes in the path, so quotes and backslashes are
        // refused. The quoting also makes a key such as a.b become $."a.b", which names that
        // top-level key rather than a nested one.
        if (keys[i].find_first_of("\"\\") != std::string::npos)
            throw std::invalid_argument("key not projectable: " + keys[i]);
        stmt.bind(index++, "$.\"" + keys[i] + "\"");
    }
    // Key paths come first because they appear first in the statement, in the select list, before
    // tenant and where.params.
    stmt.bind(index++, tenant);
    for (const SqlValue &value : where.params)
        stmt.bind(index++, value);
    std::vector<Json> docs;
    while (stmt.step()) {
        Json doc = Json::object();
        doc["_id"] = stmt.text(0);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            // A missing key gives SQL NULL and is left out. A stored JSON null comes back from
            // "->" as the text null, so the key is kept with a null value.
            if (!stmt.isNull(column))
                doc[keys[i]] = Json::parse(stmt.text(column));
        }
        docs.push_back(std::move(doc));
    }
    return docs;
}

// coalesce counts a unit with no currentStatus as live; without it, NULL NOT IN (...) would be
// NULL and would drop the row. A holder with no currentStatus gives an empty string, and LIMIT 1
// is enough because one holder suffices.
std::optional<std::string> Store::liveSkuHolder(const std::string &tenant, const std::string &model,
                                                const std::string &sku, const std::string &exceptId)
{
    // Answered by the SKU index of the model; the states are those of a unit that still holds its SKU.
    const std::string sql =
        "SELECT json_extract(body, '$.currentStatus') FROM documents WHERE tenant = ? AND model = " +
        modelLiteral(model) +
        " AND json_extract(body, '$.sku') = ? AND id <> ? AND json_extract(body, '$.status') = 1 "
        "AND coalesce(json_extract(body, '$.currentStatus'), '') NOT IN ('soldOut', "
        "'exchangedOut') LIMIT 1";
    Statement stmt(m_db, sql.c_str());
    stmt.bind(1, tenant).bind(2, sku).bind(3, exceptId);
    if (!stmt.step())
        return std::nullopt;
    return stmt.text(0);
}

void Store::putDocument(const std::string &tenant, const std::string &model, const Json &doc)
{
    // The test repeats the SQL one in C++: a string sku, a status of 1 (a missing one counts as
    // 0), and a currentStatus, with a missing or non-string one counted as "", that is neither
    // soldOut nor exchangedOut.
    if (model == "PurchaseStock" || model == "SecondStock") {
        const auto sku = doc.find("sku");
        const auto status = doc.find("currentStatus");
        const std::string state = status != doc.end() && status->is_string() ? status->get<std::string>() : "";
        if (sku != doc.end() && sku->is_string() && doc.value("status", 0) == 1 && state != "soldOut" &&
            state != "exchangedOut") {
            const std::string id = doc.at("_id").get<std::string>();
            // Asks whether the stored row already holds this same SKU as a live unit. For example,
            // a live unit re-saved with SKU A passes without the look-up, while the same unit
            // changed to SKU B runs it.
            Statement before(m_db, "SELECT 1 FROM documents WHERE tenant = ? AND model = ? AND id = ? "
                                   "AND json_extract(body, '$.sku') = ? AND json_extract(body, '$.status') = 1 "
                                   "AND coalesce(json_extract(body, '$.currentStatus'), '') NOT IN ('soldOut', "
                                   "'exchangedOut')");
            before.bind(1, tenant).bind(2, model).bind(3, id).bind(4, sku->get<std::string>());
            const bool heldAlready = before.step();
            if (!heldAlready) {
                // Passing the unit's own id keeps it from finding itself. The throw comes before
                // the upsert, so nothing is written.
                if (const auto holder = liveSkuHolder(tenant, model, sku->get<std::string>(), id))
                    throw ApiError(409, unit_rules::skuTakenMessage(sku->get<std::string>(), *holder));
            }
        }
    }
    // Keeps the row (and with it the insertion order) of a document that is written again.
    const std::string body = jsonText(doc);
    Statement stmt(m_db, "INSERT INTO documents (tenant, model, id, body) VALUES (?, ?, ?, ?) "
                         "ON CONFLICT (tenant, model, id) DO UPDATE SET body = excluded.body");
    stmt.bind(1, tenant).bind(2, model).bind(3, doc.at("_id").get<std::string>()).bindLasting(4, body);
    stmt.step();
}

// Registered as the WAL hook, so SQLite calls it after each commit of this connection with the
// page count of the log. Returning SQLITE_OK lets the commit report success.
int Store::noteLogPages(void *store, sqlite3 *, const char *, int pages)
{
    static_cast<Store *>(store)->m_logPages = pages;
    return SQLITE_OK;
}

void Store::deferCheckpoints()
{
    // A hook of our own replaces SQLite's automatic checkpoints.
    sqlite3_wal_hook(m_db, &Store::noteLogPages, this);
}

void Store::checkpoint()
{
    // PASSIVE copies only the frames no reader still needs and never waits. A null database name
    // means every attached database.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Store::addOutbox(const OutboxEntry &entry)
{
    // The attachment column accepts NULL.
    Statement stmt(m_db, "INSERT INTO outbox (tenant, channel, recipient, subject, body, attachment) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
    stmt.bind(1, entry.tenant)
        .bind(2, entry.channel)
        .bind(3, entry.recipient)
        .bind(4, entry.subject)
        .bind(5, entry.text)
        .bind(6, entry.attachment);
    stmt.step();
}

std::vector<OutboxEntry> Store::outbox(const std::string &tenant)
{
    Statement stmt(m_db, "SELECT id, tenant, channel, recipient, subject, body, attachment FROM outbox "
                         "WHERE tenant = ? ORDER BY id");
    stmt.bind(1, tenant);
    std::vector<OutboxEntry> entries;
    while (stmt.step()) {
        OutboxEntry entry;
        entry.id = stmt.integer(0);
        entry.tenant = stmt.text(1);
        entry.channel = stmt.text(2);
        entry.recipient = stmt.text(3);
        entry.subject = stmt.text(4);
        entry.text = stmt.text(5);
        entry.attachment = stmt.blob(6);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void Store::addReleaseNote(const std::string &tenant, const std::string &staffId, const Json &note)
{
    Statement stmt(m_db, "INSERT INTO release_notes (tenant, staff_id, note) VALUES (?, ?, ?)");
    stmt.bind(1, tenant).bind(2, staffId).bind(3, dumpJson(note));
    stmt.step();
}

std::vector<Json> Store::releaseNotes(const std::string &tenant)
{
    Statement stmt(m_db, "SELECT note FROM release_notes WHERE tenant = ? ORDER BY id");
    stmt.bind(1, tenant);
    std::vector<Json> notes;
    while (stmt.step())
        notes.push_back(Json::parse(stmt.text(0)));
    return notes;
}

std::optional<KeptAnswer> Store::keptAnswer(const std::string &tenant, const std::string &key)
{
    Statement stmt(m_db, "SELECT path, body_digest, staff_id, status, reply, kept_at FROM kept_answers "
                         "WHERE tenant = ? AND key = ?");
    stmt.bind(1, tenant).bind(2, key);
    if (!stmt.step())
        return std::nullopt;
    KeptAnswer answer;
    answer.path = stmt.text(0);
    answer.bodyDigest = stmt.text(1);
    answer.staffId = stmt.text(2);
    answer.status = static_cast<int>(stmt.integer(3));
    answer.reply = stmt.text(4);
    answer.keptAtMillis = stmt.integer(5);
    return answer;
}

void Store::keepAnswer(const std::string &tenant, const std::string &key, const KeptAnswer &answer)
{
    // The primary key (tenant, key) is the conflict that REPLACE resolves, so a second keep under
    // the same key replaces the first row whole.
    Statement stmt(m_db, "INSERT OR REPLACE INTO kept_answers (tenant, key, path, body_digest, staff_id, status, "
                         "reply, kept_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    stmt.bind(1, tenant)
        .bind(2, key)
        .bind(3, answer.path)
        .bind(4, answer.bodyDigest)
        .bind(5, answer.staffId)
        .bind(6, SqlValue(std::int64_t{answer.status}))
        .bind(7, answer.reply)
        .bind(8, SqlValue(answer.keptAtMillis));
    stmt.step();
}

void Store::forgetAnswers(std::int64_t beforeMillis, std::int64_t limit)
{
    // The rowid subquery bounds the delete, since DELETE ... LIMIT needs a compile-time option of
    // SQLite. The comparison is strict, so an answer kept exactly at beforeMillis stays. A limit
    // of -1 removes every older answer.
    Statement stmt(m_db, "DELETE FROM kept_answers WHERE rowid IN (SELECT rowid FROM kept_answers WHERE kept_at < ? "
                         "ORDER BY kept_at LIMIT ?)");
    stmt.bind(1, SqlValue(beforeMillis)).bind(2, SqlValue(limit));
    stmt.step();
}

} // namespace localserver

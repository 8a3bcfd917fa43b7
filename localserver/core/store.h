#pragma once

#include "core/json.h"
#include "core/query_sql.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace localserver {

struct TenantInfo {
    std::string name;
    std::string countryCode;
    std::string regContact;
};

struct OutboxEntry {
    std::int64_t id = 0;
    std::string tenant;
    std::string channel; // "email" or "whatsapp"
    std::string recipient;
    std::string subject;
    std::string text;
    std::vector<unsigned char> attachment;
};

// The answer of a write kept under the Idempotency-Key it came with (core/idempotency), and what named it.
struct KeptAnswer {
    std::string path;
    std::string bodyDigest;
    std::string staffId;
    int status = 0;
    std::string reply;
    std::int64_t keptAtMillis = 0;
};

// The documents of every tenant in one SQLite file, each kept as JSON text with its tenant, model and id.
// Not thread-safe: one connection, used by one request at a time inside one transaction (Transaction below);
// the server serialises writes and gives each parallel read a connection of its own.
// Every operation throws std::runtime_error on a database failure.
class Store {
public:
    // durable: every commit reaches the disk before it returns (synchronous=FULL), so an acknowledged write
    // survives a power loss; otherwise commits may be lost then, never the database's consistency.
    explicit Store(const std::filesystem::path &file, bool durable = true);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // A write transaction (one at a time, taken at once) or a read transaction (a snapshot of the last commit,
    // which never waits for a writer in WAL mode).
    void begin();
    void beginRead();
    void commit();
    void rollback();

    bool tenantExists(const std::string &tenant);
    std::vector<std::string> tenants();
    void createTenant(const TenantInfo &tenant);
    // The tenant whose master contact is countryCode + regContact.
    std::optional<std::string> tenantByContact(const std::string &countryCode, const std::string &regContact);

    // Stored documents of one model of one tenant, oldest first.
    std::vector<Json> documents(const std::string &tenant, const std::string &model);
    std::optional<Json> document(const std::string &tenant, const std::string &model, const std::string &id);
    std::optional<std::string> documentText(const std::string &tenant, const std::string &model, const std::string &id);
    // Look-ups answered by an index, without reading the model's other documents:
    // the largest whole number held at an indexed key (0 when none), and the documents whose text at an indexed
    // key equals `value`, oldest first. Indexed keys: "invNumber", "memberContact".
    std::int64_t largestNumber(const std::string &tenant, const std::string &model, const std::string &key);
    std::vector<Json> documentsWithText(const std::string &tenant, const std::string &model, const std::string &key,
                                        const std::string &value);
    // The documents of one model of one tenant that satisfy `where` (see QueryPlan), in `order` (ORDER BY terms;
    // insertion order when empty), from the offset-th on and at most `limit` of them (-1: all).
    std::vector<Json> find(const std::string &tenant, const std::string &model, const SqlText &where,
                           const std::string &order = {}, std::int64_t limit = -1, std::int64_t offset = 0);
    // How many documents of one model of one tenant satisfy `where`, counted by the database: an index holding every
    // key `where` names answers without reading a document.
    std::int64_t count(const std::string &tenant, const std::string &model, const SqlText &where);
    // The same as the documents' JSON texts.
    std::vector<std::string> findTexts(const std::string &tenant, const std::string &model, const SqlText &where,
                                       const std::string &order = {}, std::int64_t limit = -1, std::int64_t offset = 0);
    // The documents of one model of one tenant that satisfy `where`, each reduced to its "_id" and the given
    // top-level keys (those it has), oldest first: what a list needs to filter and sort, read without decoding
    // whole documents.
    std::vector<Json> projections(const std::string &tenant, const std::string &model,
                                  const std::vector<std::string> &keys, const SqlText &where = {});
    // The currentStatus of a live unit of `model` ("PurchaseStock" or "SecondStock") other than `exceptId` that holds
    // this SKU (not deleted, not sold, not exchanged out); nothing when none does.
    std::optional<std::string> liveSkuHolder(const std::string &tenant, const std::string &model,
                                             const std::string &sku, const std::string &exceptId);
    // Inserts or replaces the document with the id held in doc["_id"]. A live unit whose SKU another live unit of its
    // model holds is refused (ApiError 409 naming the SKU) and nothing is written: the last guard of one live unit
    // per SKU, whatever path the write came by. A write that keeps a live unit's SKU as it was creates no twin and
    // is let through, so that twins of a folder written before this guard can still be sold or corrected.
    void putDocument(const std::string &tenant, const std::string &model, const Json &doc);

    void addOutbox(const OutboxEntry &entry);
    std::vector<OutboxEntry> outbox(const std::string &tenant);

    void addReleaseNote(const std::string &tenant, const std::string &staffId, const Json &note);
    std::vector<Json> releaseNotes(const std::string &tenant);

    // The answer kept under a tenant's key, however old.
    std::optional<KeptAnswer> keptAnswer(const std::string &tenant, const std::string &key);
    // Keeps an answer under a tenant's key, in place of one kept before.
    void keepAnswer(const std::string &tenant, const std::string &key, const KeptAnswer &answer);
    // Forgets at most `limit` answers kept before `beforeMillis`, the oldest first, found by their age's index.
    void forgetAnswers(std::int64_t beforeMillis, std::int64_t limit);
    // The commits of this connection leave the write-ahead log as it is, instead of copying it into the database
    // file (a checkpoint) once it passes 1,000 pages: that copy, and its wait for the disk, would be made while the
    // committing writer holds its lock. Someone else checkpoints (checkpoint(), on a connection of its own).
    void deferCheckpoints();
    // Pages in the log after this connection's last commit, once checkpoints are deferred; 0 before.
    int logPages() const { return m_logPages; }
    // Copies what it can of the log into the database file, without waiting for readers or the writer.
    void checkpoint();

private:
    static int noteLogPages(void *store, sqlite3 *db, const char *name, int pages);
    void exec(const char *sql);
    sqlite3 *m_db = nullptr;
    // Prepared once: references are read one by one, many to a page.
    sqlite3_stmt *m_documentById = nullptr;
    int m_logPages = 0;
};

// One request's unit of work: rolled back unless committed, so a refused request leaves nothing behind.
class Transaction {
public:
    explicit Transaction(Store &store, bool write = true)
        : m_store(store)
    {
        if (write)
            m_store.begin();
        else
            m_store.beginRead();
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_store.rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        m_store.commit();
        m_done = true;
    }

private:
    Store &m_store;
    bool m_done = false;
};

} // namespace localserver

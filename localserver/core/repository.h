#pragma once

#include "core/json.h"
#include "core/schema.h"
#include "core/store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

// The text under `key` of a document (stored, or a line of a body), empty when it is absent or not a text.
inline std::string storedText(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    return found != doc.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A document not deleted: its status is 1.
inline bool isLive(const Json &doc)
{
    return doc.value("status", 0) == 1;
}

// The documents of one tenant as one request sees them, with the rules of the document kinds: what a write may
// hold, the defaults a new document gets, and the reply form in which references are embedded whole.
// Lives for one request, inside that request's transaction; reads are cached for the request.
class Repository {
public:
    // Largest stored document (its JSON text); a write that would store a larger one is refused with 413.
    static constexpr std::size_t maxDocumentBytes = 1024 * 1024;

    Repository(Store &store, std::string tenant, std::int64_t nowMillis);

    const std::string &tenant() const { return m_tenant; }
    std::int64_t nowMillis() const { return m_now; }
    Store &store() { return m_store; }

    // Schema of a model; throws ApiError (400) "Unknown model …" for a model the server does not keep.
    static const ModelSchema &schemaOf(const Json &useModel);

    // Stored form (references as ids, private keys included), oldest first. A write (insert, update, put)
    // invalidates references into these lists.
    const std::vector<Json> &stored(const std::string &model);
    const Json *storedById(const std::string &model, const std::string &id);

    // Reply form: references embedded whole and recursively, private keys left out, masked keys empty.
    Json expand(const std::string &model, const Json &stored);
    std::vector<Json> expandAll(const std::string &model);
    // The reply form's JSON text, byte for byte dumpJson(expand(model, stored)), built without copying embedded
    // records: each referenced record is written once per request and its text reused.
    std::string expandText(const std::string &model, const Json &stored);
    // The same of a stored document's JSON text, read as it is written, with the records it references read as
    // text too.
    std::string expandStoredText(const std::string &model, const std::string &text);

    // Checks and converts the values of a write; the named references must exist. Returns the stored document.
    // Throws ApiError (400) naming the first bad key.
    Json insert(const std::string &model, const Json &data);
    Json update(const std::string &model, const std::string &id, const Json &data);

    // A hash made for this password before the request's write began: a staff write naming the password stores it
    // instead of hashing while every other writer waits.
    void usePasswordHash(const std::string &password, std::string hash)
    {
        m_passwordHashes[password] = std::move(hash);
    }

    // Writes a document in stored form as it is (for the server's own writes: seeding and custom endpoints), its
    // date fields in the shop's form (shop_dates::keepShopForm) whatever form they were given in.
    void put(const std::string &model, const Json &doc);

    std::string newId() const;
    // Now as a stamp (createdAt, updatedAt): UTC. A date field given it is kept as the shop's time of that instant.
    std::string nowText() const;

private:
    Json normaliseValue(const std::string &key, const Field &field, const Json &value);
    void takeClientValue(const ModelSchema &schema, Json &doc, const std::string &key, const Json &value);
    void appendExpanded(std::string &out, const std::string &model, const Json &stored);
    void appendExpandedText(std::string &out, const std::string &model, const std::string &text);
    bool appendReference(std::string &out, const std::string &model, const std::string &id);
    void applyPassword(const ModelSchema &schema, Json &target, const Json &data, bool isInsert);

    Store &m_store;
    std::string m_tenant;
    std::int64_t m_now;
    std::map<std::string, std::vector<Json>> m_cache;
    std::map<std::string, std::map<std::string, std::size_t>> m_index;
    // Documents read one by one (by id) while their model's whole list is not loaded; nullopt: not there.
    std::map<std::string, std::map<std::string, std::optional<Json>>> m_single;
    std::map<std::string, Json> m_expanded;
    std::map<std::string, std::string> m_expandedText;
    std::map<std::string, std::string> m_passwordHashes;
    int m_depth = 0;
};

} // namespace localserver

#pragma once

#include "core/store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Writes named by the client: a write sent with an Idempotency-Key has its answer kept with the key, in the write's
// own transaction, so that a repeat of it (the client's network layer sending it again after a dropped connection, or
// the user trying again after no reply came) answers what the first one answered instead of writing again.
//
// A key belongs to one tenant and names one request: its path, its body (by digest) and the staff member who sent it.
// The same key with another path, body or member is refused with 422 and nothing is done; with another body alone
// (the member's write sent again with edited values) the refusal carries the first request's answer as
// "firstAnswer". A refused write keeps
// nothing (its transaction is rolled back with the key), so a corrected request may use the key again. Reads and
// requests without a token ignore the header; requests without it are served as they always were. A kept answer goes
// out with "Idempotent-Replayed: true".
namespace localserver::idempotency {

inline constexpr const char *headerName = "Idempotency-Key";
// Set to "true" on a reply that is the answer kept for an earlier request under the key, so the client can tell the
// user it was saved then and not now.
inline constexpr const char *replayedHeaderName = "Idempotent-Replayed";
// A key is 1 to this many visible ASCII characters; the app sends 32 hex digits (128 random bits).
inline constexpr std::size_t maxKeyLength = 128;
// How long an answer is kept for a repeat; an older one is as good as forgotten.
inline constexpr std::int64_t keepMillis = 24LL * 60 * 60 * 1000;
// Expired answers forgotten by every write that keeps one: more than a write adds, so the table holds about a day of
// keyed writes, and no request ever walks the whole of it.
inline constexpr std::int64_t forgetPerWrite = 32;

inline constexpr const char *reusedKeyMessage =
    "This Idempotency-Key was sent before with another request; nothing was saved";
inline constexpr const char *resentOtherwiseMessage =
    "This Idempotency-Key was sent before with other values, which were saved (see firstAnswer); these were not";

// What a repeat of a keyed request must match.
struct KeyedRequest {
    std::string key;
    std::string path;
    std::string bodyDigest; // hex SHA-256 of the body as received
};

struct Answer {
    int status = 200;
    std::string body;
};

// The keyed request of a write to `path` whose body (or, for an upload, whatever stands for it) is `body`, and whose
// Idempotency-Key header is `key` (null: the request carries none); nothing without a key. Throws ApiError 400 for a
// key that is empty (sent blank), too long or not visible ASCII.
std::optional<KeyedRequest> keyedWrite(const std::string *key, const std::string &path, std::string_view body);

// Inside the request's transaction, once the caller is known: the answer kept for a repeat of the same request by
// the same member, or nothing when the key is new to the tenant (or its answer has expired). A key kept for another
// path, body or member throws ApiError 422; for another body alone, with the first answer (ApiError::firstAnswer).
std::optional<Answer> recall(Store &store, const std::string &tenant, const std::string &staffId,
                             const KeyedRequest &request, std::int64_t nowMillis);

// Keeps the answer of the write in the write's transaction (the two are committed or rolled back together), and
// forgets a few expired ones.
void keep(Store &store, const std::string &tenant, const std::string &staffId, const KeyedRequest &request,
          const Answer &answer, std::int64_t nowMillis);

} // namespace localserver::idempotency

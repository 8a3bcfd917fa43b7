/*
 * Binds a client's Idempotency-Key to one write. keyedWrite checks the key and digests the body;
 * recall, inside the request's transaction, returns the kept answer for an exact repeat or refuses
 * a mismatch; keep stores the new answer next to the write. The store is shared per tenant and
 * key, so recall must run before the write and keep after it, in the same transaction.
 */
#include "core/idempotency.h"

#include "core/api_error.h"
#include "core/auth.h"

#include <openssl/sha.h>

#include <algorithm>

namespace localserver::idempotency {
namespace {

bool isVisibleAscii(char c)
{
    // Rejects space, control characters and DEL. A byte of 0x80 or above fails one of the two
    // bounds whether char is signed or unsigned.
    return c > ' ' && c < 0x7f;
}

std::string bodyDigestOf(std::string_view body)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(body.data()), body.size(), digest);
    return auth::toHex(digest, sizeof digest);
}

} // namespace

std::optional<KeyedRequest> keyedWrite(const std::string *key, const std::string &path, std::string_view body)
{
    if (!key)
        return std::nullopt;
    if (key->empty() || key->size() > maxKeyLength || !std::all_of(key->begin(), key->end(), isVisibleAscii))
        throw badRequest(std::string(headerName) + " must be 1 to " + std::to_string(maxKeyLength) +
                         " visible ASCII characters");
    return KeyedRequest{*key, path, bodyDigestOf(body)};
}

std::optional<Answer> recall(Store &store, const std::string &tenant, const std::string &staffId,
                             const KeyedRequest &request, std::int64_t nowMillis)
{
    const std::optional<KeptAnswer> kept = store.keptAnswer(tenant, request.key);
    // An answer kept longer ago than keepMillis counts as absent, even if forgetAnswers has not
    // removed it yet.
    if (!kept || kept->keptAtMillis < nowMillis - keepMillis)
        return std::nullopt;
    // Path and member are checked before the body, so a different member or path never gets the
    // first answer through firstAnswer.
    if (kept->path != request.path || kept->staffId != staffId)
        throw ApiError(422, reusedKeyMessage);
    // The same member's write sent again with other values (edited after no answer came): refused, and the answer of
    // the first one, which stands, goes along so the client can say what was saved.
    if (kept->bodyDigest != request.bodyDigest)
        throw ApiError(422, resentOtherwiseMessage).withFirstAnswer(kept->reply);
    return Answer{kept->status, kept->reply};
}

void keep(Store &store, const std::string &tenant, const std::string &staffId, const KeyedRequest &request,
          const Answer &answer, std::int64_t nowMillis)
{
    // Pruning runs before the insert and is capped at forgetPerWrite rows, so each keyed write
    // removes at most that many old answers.
    store.forgetAnswers(nowMillis - keepMillis, forgetPerWrite);
    store.keepAnswer(tenant, request.key,
                     KeptAnswer{request.path, request.bodyDigest, staffId, answer.status, answer.body, nowMillis});
}

} // namespace localserver::idempotency

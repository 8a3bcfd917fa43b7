#pragma once

#include "core/json.h"
#include "core/repository.h"
#include "core/store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace localserver {

struct ServerConfig;
namespace http {
class ReplyCharge;
}

// The reply envelope {"message", "data"}; the status is 200 unless a handler throws ApiError.
struct Reply {
    std::string message;
    Json data;
    // When set, the JSON text of "data" instead of `data`: large replies written as text without building them.
    std::optional<std::string> dataText = {};
};

// What a handler gets for one request. For calls with a token, tenant and staffId come from the checked token
// and repo is the tenant's repository; for calls without one they are empty and repo is null.
struct RequestContext {
    const Json &body;
    const ServerConfig &config;
    Store &store;
    const std::string &tokenSecret;
    std::int64_t nowMillis = 0;
    std::string tenant;
    std::string staffId;
    std::string tokenDigest;   // digest of the caller's token, as kept in the staff record's loginToken
    std::string clientAddress; // the address the request came from, for limits per client
    Repository *repo = nullptr;
    // The reply's share of the server's memory for replies (null: unbounded), see chargeReply.
    http::ReplyCharge *reply = nullptr;
    // Set by a ReadThenWrite handler that has a write to make: run next in the one write transaction at a time,
    // with a context of its own (the token checked again, a fresh repository on the state then current); its
    // reply is the request's.
    std::function<Reply(RequestContext &)> then;
};

// Counts a reply of `bytes` as it is built (holding `held` bytes of memory, when more), so that it is refused before
// more of it is built: past ServerConfig::maxReplyBytes with ApiError 413, and, past 1 MiB, with 503 when the server's
// memory for replies cannot hold it beside the replies being built (replies waiting for slow readers are closed first
// to make room; a smaller reply is always taken).
void chargeReply(RequestContext &ctx, std::size_t bytes, std::size_t held = 0);

enum class Access { Public, Token };

// Read: the handler writes nothing, so it runs on a reading connection of its own, in parallel with other reads
// and with the one write in progress. Write: it runs in the one write transaction at a time. ReadThenWrite: the
// handler runs as a read and does its slow work there (hashing or checking a password, rendering a PDF), away
// from the write lock; the write it leaves in RequestContext::then runs after it as a Write.
enum class Mode { Write, Read, ReadThenWrite };

using Handler = std::function<Reply(RequestContext &)>;

struct Endpoint {
    std::string method; // "POST" or "PUT"
    Access access = Access::Token;
    Handler handler;
    Mode mode = Mode::Write;
};

// The table of JSON endpoints below /varnell/_api/, by path ("common/getAll"). Screens of later work add their
// own custom/ endpoints here (see registerCustomEndpoints in endpoints.h).
class EndpointTable {
public:
    void add(const std::string &path, const std::string &method, Access access, Handler handler,
             Mode mode = Mode::Write);
    const Endpoint *find(const std::string &path) const;
    // Every endpoint by path.
    const std::map<std::string, Endpoint> &all() const { return m_endpoints; }

private:
    std::map<std::string, Endpoint> m_endpoints;
};

} // namespace localserver

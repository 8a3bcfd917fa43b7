#pragma once

#include "http/reply_memory.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace localserver::http {

struct Header {
    std::string name;
    std::string value;
};

// One request as the connection read it: its head, then (for a handler that takes one) its whole body.
struct Request {
    std::string method;
    std::string target; // as sent: the path and any query
    std::string path;   // the target up to its '?'
    std::vector<Header> headers;
    std::string body;
    std::string remoteAddress;

    // The value of the first header of that name (any case); null when it was not sent. A header sent empty is
    // an empty text, not a missing one.
    const std::string *header(std::string_view name) const;
};

// The reply a handler makes. The bytes of its body are charged to the server's memory for replies (see
// ReplyMemory) until the client has read them.
struct Response {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<Header> headers; // besides Content-Type, Content-Length and Connection
    ReplyCharge charge;

    void json(int status, std::string text);
};

// What the server does with a request once its head has come, decided from the head alone, on the event loop
// (no database, no waiting): answer it at once, or read its body and hand it to a worker.
struct HeadDecision {
    // Run on a worker once the body is in; empty: `answer` is the reply, made without reading the body.
    std::function<void(Request &, Response &)> serve;
    Response answer;
    // The body the handler takes, at most this many bytes (413 past it); false: the route takes none, and a body
    // sent with it is read and dropped when it is small (maxDroppedBodyBytes), or the connection is closed after
    // the reply.
    bool keepsBody = false;
    std::size_t bodyLimit = 0;
};

// The server's side of the requests: implemented by the application (LocalServer).
class Service {
public:
    virtual ~Service() = default;
    // On the event loop, for each request whose head is whole and well formed.
    virtual HeadDecision decide(const Request &head) = 0;
};

// What the connection log says of a request: "METHOD PATH", each cut to a bounded length and control bytes
// escaped, so that no client text is logged at length or can forge a line of its own.
std::string loggedRequest(std::string_view method, std::string_view path);

} // namespace localserver::http

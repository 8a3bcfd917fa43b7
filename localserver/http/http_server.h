#pragma once

#include "http/exchange.h"
#include "http/request_framer.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace localserver::http {

// The bounds of the server's connections. Each phase of a request has a deadline of its own, as nginx's
// client_header_timeout, client_body_timeout and send_timeout do, and none of them holds a worker.
struct HttpLimits {
    FramingLimits framing;
    // The whole head within headTimeoutSeconds of the connection, or of its first byte after a keep-alive pause,
    // however slowly it comes: a byte does not restart the time.
    int headTimeoutSeconds = 10;
    // An idle keep-alive connection is closed after this long without a byte.
    int keepAliveTimeoutSeconds = 5;
    // A body within bodyTimeoutSeconds and one more second per minBodyBytesPerSecond of its length (of what has come
    // so far, for a chunked body): at least that rate, whatever its size.
    int bodyTimeoutSeconds = 10;
    std::size_t minBodyBytesPerSecond = 64 * 1024;
    // A reply written within replyTimeoutSeconds and one more second per minReplyBytesPerSecond of its length.
    int replyTimeoutSeconds = 10;
    std::size_t minReplyBytesPerSecond = 64 * 1024;
    // A body sent to a route that takes none (or with a request answered from its head) is read and dropped when it
    // is no longer than this; a longer one is not read, and the connection is closed after the reply.
    std::size_t maxDroppedBodyBytes = 64 * 1024;
    // Connections open at once, in all and from one client address (each loopback address counts on its own); more
    // are closed as they come.
    std::size_t maxConnections = 512;
    std::size_t maxConnectionsPerAddress = 128;
    std::size_t keepAliveMaxRequests = 1000;
    int listenBacklog = 128;
    // Workers, and how many of them one client address may take at once (see WorkerPool).
    std::size_t workers = 64;
    std::size_t workersPerAddress = 16;
    // A reply under way when the server stops gets this long to go out.
    int replyGraceSeconds = 2;
};

// The certificate and key of HTTPS connections, in PEM files.
struct TlsIdentity {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

// The HTTP/1.1 server of the local server: it owns each connection from its first byte to its close, with
// Boost.Beast over Boost.Asio's event loop on one thread (the thread that calls run()). There each request is
// framed (RequestFramer), its head handed to the Service (which routes it and may answer at once, before any body
// byte is read), its body read within its deadline, and its reply written within its own; keep-alive and pipelined
// requests are served in order. Only the work of a request runs on a worker (WorkerPool): a client that is slow to
// send or to read holds its socket and bounded buffers, never a worker. A request whose client has closed its
// connection before a worker takes it up is not run. With a TlsIdentity every connection is HTTPS, under the same
// bounds (the handshake within the head's time).
//
// Each request is logged with `log` as "METHOD PATH STATUS DURATIONms", the duration from its head read to its last
// reply byte written; a request refused before it could be framed as "- - STATUS -".
class HttpServer {
public:
    using Log = std::function<void(const std::string &)>;
    HttpServer(HttpLimits limits, Service &service, ReplyMemory &memory, Log log = {},
               std::optional<TlsIdentity> tls = std::nullopt);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free one) and returns the port; throws when it cannot.
    int bind(int port);
    // Serves until stop(), on the calling thread; returns once every connection has ended (replies under way get
    // replyGraceSeconds) and the workers have finished the requests they were running.
    void run();
    // Any thread, any time (before run() too): no more connections are taken, connections waiting for a head or a
    // body or idle are closed, requests not yet begun are dropped.
    void stop();
    // Run on a worker once no request has begun for a few seconds after some did and none is in flight: to give
    // back the memory a burst of requests left.
    void setOnQuiet(std::function<void()> onQuiet);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace localserver::http

#pragma once

#include "core/api.h"
#include "core/log_checkpointer.h"
#include "core/request_router.h"
#include "core/server_config.h"
#include "core/sign_in_throttle.h"
#include "core/store.h"
#include "http/exchange.h"
#include "http/reply_memory.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace localserver {

namespace http {
class HttpServer;
}

// The REST and media server on 127.0.0.1: JSON endpoints below /varnell/_api/, uploads to
// /varnell/_api/common/media/<folder>, files below /varnell/_media/<tenant>/<folder>/<file>.
// Construction opens (or creates) the data folder: database, token secret, media folder, TLS certificate when
// asked, and the demo tenant when asked. Each request runs in one database transaction: writes one at a time,
// reads in parallel on connections of their own. The connections are http::HttpServer's; this class decides what
// each request is from its head (decide) and serves it on a worker.
class LocalServer : private http::Service {
public:
    explicit LocalServer(ServerConfig config);
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;
    ~LocalServer() override;

    // Binds 127.0.0.1 on the configured port (0: a free one) and returns the port; throws when it cannot.
    int bind();
    // Serves until stop(); call after bind().
    void run();
    // Any thread, before or during run(): run() returns within seconds (see HttpServer::stop).
    void stop();
    int port() const { return m_port; }

    // The JSON endpoint table, for endpoints added before run().
    EndpointTable &endpoints() { return m_endpoints; }

    // Direct access for tests and tools; lock mutex() around any use while the server runs.
    Store &store() { return *m_store; }
    std::mutex &mutex() { return m_mutex; }
    const std::string &tokenSecret() const { return m_secret; }
    const ServerConfig &config() const { return m_config; }

private:
    // From the head alone, on the event loop: the route, and the caller's token as far as it can be checked without
    // the database (its form, signature and age), so that a request without a valid one is answered 401 before any
    // byte of its body is read.
    http::HeadDecision decide(const http::Request &head) override;
    void handleApi(const std::string &path, const http::Request &req, http::Response &res);
    void handleUpload(const std::string &folder, const http::Request &req, http::Response &res);
    void handleMedia(const std::string &rest, const http::Request &req, http::Response &res);
    void authenticate(const http::Request &req, RequestContext &ctx, Store &store);
    // A connection for a read of its own, from the pool (opened when none is free), and its return.
    std::unique_ptr<Store> takeReader();
    void giveBackReader(std::unique_ptr<Store> reader);
    std::int64_t now() const;

    ServerConfig m_config;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<LogCheckpointer> m_checkpointer;
    std::string m_secret;
    EndpointTable m_endpoints;
    http::ReplyMemory m_replyMemory;
    std::unique_ptr<http::HttpServer> m_http;
    std::mutex m_mutex; // the one write at a time
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Store>> m_readers;
    SignInThrottle m_throttle;
    int m_port = 0;
};

} // namespace localserver

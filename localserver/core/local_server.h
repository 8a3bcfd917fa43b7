#pragma once

#include "core/api.h"
#include "core/log_checkpointer.h"
#include "core/request_router.h"
#include "core/server_config.h"
#include "core/sign_in_throttle.h"
#include "core/store.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

namespace localserver {

class GatedServer;

// The REST and media server on 127.0.0.1: JSON endpoints below /varnell/_api/, uploads to
// /varnell/_api/common/media/<folder>, files below /varnell/_media/<tenant>/<folder>/<file>.
// Construction opens (or creates) the data folder: database, token secret, media folder, TLS certificate when
// asked, and the demo tenant when asked. Each request runs in one database transaction: writes one at a time,
// reads in parallel on connections of their own.
class LocalServer {
public:
    explicit LocalServer(ServerConfig config);
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // Binds 127.0.0.1 on the configured port (0: a free one) and returns the port; throws when it cannot.
    int bind();
    // Serves until stop(); call after bind().
    void run();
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
    void setupRoutes();
    void handleApi(const std::string &path, const std::string &contentType, const httplib::Request &req,
                   httplib::Response &res, const httplib::ContentReader &reader);
    void handleUpload(const httplib::Request &req, httplib::Response &res, const std::string &folder,
                      const std::string &contentType, const httplib::ContentReader &reader);
    void handleMedia(const std::string &rest, const httplib::Request &req, httplib::Response &res);
    void authenticate(const httplib::Request &req, RequestContext &ctx, Store &store);
    // A connection for a read of its own, from the pool (opened when none is free), and its return.
    std::unique_ptr<Store> takeReader();
    void giveBackReader(std::unique_ptr<Store> reader);
    std::int64_t now() const;

    ServerConfig m_config;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<LogCheckpointer> m_checkpointer;
    std::string m_secret;
    EndpointTable m_endpoints;
    std::unique_ptr<httplib::Server> m_http;
    GatedServer *m_gated = nullptr; // m_http without TLS
    std::unique_ptr<RequestRouter> m_router;
    std::mutex m_mutex; // the one write at a time
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Store>> m_readers;
    SignInThrottle m_throttle;
    int m_listenSocket = -1;
    int m_port = 0;
};

} // namespace localserver

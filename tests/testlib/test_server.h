#pragma once

#include "core/local_server.h"
#include "core/repository.h"

#include <QTemporaryDir>

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace localserver::testing {

struct HttpResult {
    int status = 0; // 0 when no reply came
    Json json;      // the decoded reply, or null when it is not JSON
    std::string body;
    // The reply was marked as the answer kept for an earlier request under its key (Idempotent-Replayed: true).
    bool replayed = false;

    std::string message() const { return json.is_object() ? json.value("message", std::string()) : std::string(); }
};

// A LocalServer on a free loopback port of a fresh data folder, served by a background thread for the test's
// lifetime, and an HTTP client speaking to it.
class TestServer {
public:
    // adjust (may be empty) changes the server's configuration before it starts.
    explicit TestServer(bool demo = false, std::function<std::int64_t()> clock = {},
                        const std::function<void(ServerConfig &)> &adjust = {});
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    HttpResult post(const std::string &path, const Json &body, const std::string &token = {});
    HttpResult put(const std::string &path, const Json &body, const std::string &token = {});
    // `headers` go with the request besides the token's (an Idempotency-Key, say).
    HttpResult send(const std::string &method, const std::string &path, const std::string &rawBody,
                    const std::string &token = {}, const httplib::Headers &headers = {});
    HttpResult get(const std::string &path, const std::string &token = {});
    HttpResult upload(const std::string &folder, const std::string &filename, const std::string &bytes,
                      const std::string &token, const httplib::Headers &headers = {});

    // Creates a tenant with a live staff member on the administrator level; returns the staff member's id.
    std::string addTenant(const std::string &tenant, const std::string &countryCode, const std::string &contact,
                          const std::string &user, const std::string &password);
    // Signs in and returns the token; fails the test when the sign-in is refused.
    std::string signIn(const std::string &countryCode, const std::string &contact, const std::string &user,
                       const std::string &password);
    // Runs f with the tenant's repository inside a committed transaction, the server's requests held off.
    void withRepo(const std::string &tenant, const std::function<void(Repository &)> &f);
    std::size_t countDocuments(const std::string &tenant, const std::string &model);

    LocalServer &server() { return *m_server; }
    const std::string &dataDir() const { return m_dataDirPath; }
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    std::string m_dataDirPath;
    std::unique_ptr<LocalServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::unique_ptr<httplib::Client> m_client;
};

} // namespace localserver::testing

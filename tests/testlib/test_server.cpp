/*
 * Starts a LocalServer on a temporary data folder, binds it, runs it on a background thread and
 * points an HTTP client at its loopback port; the destructor takes these down again. Requests go
 * through send, get and upload, which add a bearer token when one is given and turn the client's
 * result into an HttpResult through toResult. withRepo, countDocuments and addTenant reach the
 * store directly while holding the server's mutex, so they do not interleave with requests on the
 * server thread. addTenant seeds a tenant, an administrator access level and a staff member, whose
 * credentials signIn can then trade for a token.
 */
#include "testlib/test_server.h"

#include "core/auth.h"
#include "core/date_time.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

// When the client got no reply at all, the result keeps status 0, an empty body and null JSON.
HttpResult toResult(const httplib::Result &result)
{
    HttpResult out;
    if (!result)
        return out;
    out.status = result->status;
    out.body = result->body;
    out.replayed = result->get_header_value("Idempotent-Replayed") == "true";
    // Parsing without exceptions gives a discarded value for a body that is not JSON, such as an
    // empty or plain-text reply; it is turned into null so callers only need to test for null.
    out.json = Json::parse(result->body, nullptr, false);
    if (out.json.is_discarded())
        out.json = nullptr;
    return out;
}

} // namespace

TestServer::TestServer(bool demo, std::function<std::int64_t()> clock,
                       const std::function<void(ServerConfig &)> &adjust)
{
    // The tests' HTTP client writes without MSG_NOSIGNAL: a request whose body the server stops reading (past its
    // limit) and whose connection it closes must fail with EPIPE, not end the test run with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // The data folder is the QTemporaryDir member. It is declared before m_server, so it is
    // destroyed after the server.
    m_dataDirPath = m_dir.path().toStdString();
    ServerConfig config;
    config.dataDir = m_dataDirPath;
    config.demo = demo;
    config.clock = std::move(clock);
    // Setting this environment variable to any value sends each server log line to stderr.
    if (std::getenv("VARNELL_TEST_SERVER_LOG"))
        config.log = [](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // adjust runs last, so it can override the demo flag, the clock or the log set above.
    if (adjust)
        adjust(config);
    m_server = std::make_unique<LocalServer>(config);
    // The port comes from bind() before run() starts on the thread, so the client below can be
    // built with it straight away.
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->run(); });
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    m_client->set_read_timeout(30, 0);
}

TestServer::~TestServer()
{
    // The client goes first. stop() then ends run(), so that join() can return.
    m_client.reset();
    m_server->stop();
    m_thread.join();
}

HttpResult TestServer::send(const std::string &method, const std::string &path, const std::string &rawBody,
                            const std::string &token, const httplib::Headers &extra)
{
    httplib::Headers headers = extra;
    if (!token.empty())
        headers.emplace("authorization", "Bearer " + token);
    // Every API path gets the "/varnell/_api/" prefix. Any method other than "PUT" goes out as a
    // POST, so send("GET", ...) is also a POST.
    const std::string url = "/varnell/_api/" + path;
    if (method == "PUT")
        return toResult(m_client->Put(url.c_str(), headers, rawBody, "application/json"));
    return toResult(m_client->Post(url.c_str(), headers, rawBody, "application/json"));
}

HttpResult TestServer::post(const std::string &path, const Json &body, const std::string &token)
{
    return send("POST", path, body.dump(), token);
}

HttpResult TestServer::put(const std::string &path, const Json &body, const std::string &token)
{
    return send("PUT", path, body.dump(), token);
}

HttpResult TestServer::get(const std::string &path, const std::string &token)
{
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("authorization", "Bearer " + token);
    // Unlike send, get uses the path exactly as given, with no API prefix.
    return toResult(m_client->Get(path.c_str(), headers));
}

HttpResult TestServer::upload(const std::string &folder, const std::string &filename, const std::string &bytes,
                              const std::string &token, const httplib::Headers &extra)
{
    httplib::Headers headers = extra;
    if (!token.empty())
        headers.emplace("authorization", "Bearer " + token);
    // The bytes travel as a single multipart field named "mediaFile", under the given filename.
    const httplib::MultipartFormDataItems items = {{"mediaFile", bytes, filename, "application/octet-stream"}};
    return toResult(m_client->Post(("/varnell/_api/common/media/" + folder).c_str(), headers, items));
}

void TestServer::withRepo(const std::string &tenant, const std::function<void(Repository &)> &f)
{
    // The server's mutex is held for the whole transaction, so requests on the server thread wait
    // until f has run and the commit is done.
    std::lock_guard lock(m_server->mutex());
    Transaction tx(m_server->store());
    // The repository's time comes from the system clock, not from the clock given to the server's
    // config.
    Repository repo(m_server->store(), tenant, date_time::systemNowMillis());
    f(repo);
    tx.commit();
}

std::size_t TestServer::countDocuments(const std::string &tenant, const std::string &model)
{
    std::lock_guard lock(m_server->mutex());
    return m_server->store().documents(tenant, model).size();
}

std::string TestServer::addTenant(const std::string &tenant, const std::string &countryCode, const std::string &contact,
                                  const std::string &user, const std::string &password)
{
    {
        std::lock_guard lock(m_server->mutex());
        // This lock is released at the end of its scope, before withRepo takes the same mutex
        // again.
        m_server->store().createTenant({tenant, countryCode, contact});
    }
    std::string staffId;
    withRepo(tenant, [&](Repository &repo) {
        const Json level = repo.insert("AccessLevel", Json{{"accessName", "Administrator"},
                                                           {"pageControls", Json::object()},
                                                           {"activityControls", Json::object()},
                                                           {"status", 2}});
        const Json staff = repo.insert("AdminStaff", Json{{"staffName", "Owner " + tenant},
                                                          {"staffContact", user},
                                                          {"staffPassword", password},
                                                          {"accessLevel", level["_id"]}});
        // The inserted staff document's "_id" is converted to a string and is what addTenant
        // returns.
        staffId = staff["_id"];
    });
    return staffId;
}

std::string TestServer::signIn(const std::string &countryCode, const std::string &contact, const std::string &user,
                               const std::string &password)
{
    const HttpResult result = post("entry/signIn", Json{{"countryCode", countryCode},
                                                        {"regContact", contact},
                                                        {"loginUserName", user},
                                                        {"loginPassword", password}});
    // EXPECT_EQ marks the test failed but lets it go on. A refusal, or a reply whose "data" is not
    // a string, gives an empty token.
    EXPECT_EQ(result.status, 200) << result.body;
    if (result.status != 200 || !result.json["data"].is_string())
        return {};
    return result.json["data"].get<std::string>();
}

} // namespace localserver::testing

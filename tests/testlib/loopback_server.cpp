/*
 * Runs an httplib server on its own thread. Its one handler records each request and answers it
 * from a per-path responder, else from a scripted reply. Tests set both from their own thread,
 * under the mutex the handler also takes. A reply marked hold parks the handler on a condition
 * variable until release() or five seconds pass, and m_held counts the parked calls. The
 * constructor binds the port and waits for the accept loop. The destructor releases held replies
 * before it stops the server and joins the thread.
 */
#include "testlib/loopback_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <httplib.h>

namespace {

// Stripped from request paths, so scripts and responders are keyed by the rest, e.g.
// "common/getAll".
const std::string apiPrefix = "/varnell/_api/";

std::string lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::string LoopbackServer::Request::header(const std::string &name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

LoopbackServer::LoopbackServer()
    : LoopbackServer(std::make_unique<httplib::Server>(), false)
{}

LoopbackServer::LoopbackServer(const std::string &certificateFile, const std::string &keyFile)
    : LoopbackServer(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str()), true)
{}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, bool tls)
    : m_server(std::move(server))
    , m_tls(tls)
{
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        Request recorded;
        recorded.method = req.method;
        recorded.path = req.path;
        // Because of this, lookups through header() and hasHeader() must use lower-case names.
        // emplace keeps the first of two headers with the same name.
        for (const auto &[name, value] : req.headers)
            recorded.headers.emplace(lower(name), value);
        recorded.body = req.body;
        for (const auto &[name, file] : req.files)
            recorded.files.push_back({file.name, file.filename, file.content_type, file.content});

        Reply reply;
        {
            std::unique_lock lock(m_mutex);
            m_requests.push_back(recorded);
            // rfind at position 0 is a starts-with test. A path without the prefix is looked up
            // whole.
            const std::string path = req.path.rfind(apiPrefix, 0) == 0 ? req.path.substr(apiPrefix.size()) : req.path;
            // A responder beats a scripted reply. With neither, the default Reply (200, message
            // "OK") goes out.
            if (const auto responder = m_responders.find(path); responder != m_responders.end())
                reply = responder->second(recorded);
            else if (const auto found = m_script.find(path); found != m_script.end())
                reply = found->second;
            if (reply.hold) {
                ++m_held;
                // wait_for drops the lock while it sleeps, so other requests and release() can
                // proceed. m_isReleased is never reset, so once it is set every later held reply
                // returns at once.
                m_released.wait_for(lock, std::chrono::seconds(5), [this] { return m_isReleased; });
                --m_held;
            }
        }
        res.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            res.set_header(name, value);
        res.set_content(reply.body, reply.contentType);
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->set_keep_alive_timeout(1);
    // Binding to any port lets the OS pick a free one, whose number is kept for apiBase().
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs; waiting here keeps a quick test from hanging in its teardown.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    // Wakes parked handlers first; otherwise stop and join could wait out their five-second hold.
    release();
    m_server->stop();
    m_thread.join();
}

QString LoopbackServer::apiBase() const
{
    return (m_tls ? QStringLiteral("https") : QStringLiteral("http")) +
           QStringLiteral("://127.0.0.1:%1/varnell/_api/").arg(m_port);
}

void LoopbackServer::script(const std::string &path, Reply reply)
{
    std::lock_guard lock(m_mutex);
    m_script[path] = std::move(reply);
}

void LoopbackServer::respond(const std::string &path, std::function<Reply(const Request &)> responder)
{
    std::lock_guard lock(m_mutex);
    m_responders[path] = std::move(responder);
}

void LoopbackServer::release()
{
    {
        std::lock_guard lock(m_mutex);
        // Setting the flag under the mutex keeps a waiter from missing it between its predicate
        // check and its sleep.
        m_isReleased = true;
    }
    m_released.notify_all();
}

void LoopbackServer::endResponders()
{
    std::lock_guard lock(m_mutex);
    m_responders.clear();
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can read it while the server thread appends.
    return m_requests;
}

std::size_t LoopbackServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::size_t LoopbackServer::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QString>

namespace httplib {
class Server;
}

// An HTTP server on 127.0.0.1 (ephemeral port) in its own thread, answering every GET, POST and PUT below
// /varnell/_api/ from a script and recording what it received.
class LoopbackServer {
public:
    struct FilePart {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
        std::vector<FilePart> files;

        bool hasHeader(const std::string &name) const { return headers.count(name) != 0; }
        std::string header(const std::string &name) const;
    };
    struct Reply {
        int status = 200;
        std::string body = R"({"message":"OK","data":{}})";
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        // Held back until release() (or a few seconds), to let the test act while the call is in flight.
        bool hold = false;

        static Reply with(int status, std::string body)
        {
            Reply reply;
            reply.status = status;
            reply.body = std::move(body);
            return reply;
        }
        Reply heldBack() const
        {
            Reply reply = *this;
            reply.hold = true;
            return reply;
        }
    };

    LoopbackServer();
    // Serves https:// with the given PEM certificate and key instead.
    LoopbackServer(const std::string &certificateFile, const std::string &keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/varnell/_api/" (https:// with a certificate)
    QString apiBase() const;

    // The reply for a path below the API base, e.g. "common/getAll"; unscripted paths get the default Reply.
    void script(const std::string &path, Reply reply);
    // The reply for a path chosen from each request (for paths asked several times with different bodies); takes
    // precedence over script(). Runs on the server's thread.
    void respond(const std::string &path, std::function<Reply(const Request &)> responder);
    void release();
    // Drops every responder, so a request the app still sends as the test ends gets the scripted or default reply
    // instead of calling into a fixture being torn down (responders run under the lock this takes).
    void endResponders();

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    std::size_t heldCount() const;

private:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server, bool tls);

    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isReleased = false;
    std::size_t m_held = 0;
    std::map<std::string, Reply> m_script;
    std::map<std::string, std::function<Reply(const Request &)>> m_responders;
    std::vector<Request> m_requests;
};

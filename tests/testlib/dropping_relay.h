#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A relay on 127.0.0.1 (ephemeral port) between an HTTP/1.1 client and a server on another loopback port, which can
// lose replies: a request whose reply is to be dropped still reaches the server, which answers it (and keeps what it
// wrote), but the client's connection is then closed without a byte of that answer. That is a connection lost after
// the server's write and before its reply, as a flaky network does it, whatever the client does about it. It can also
// garble them: the server answers, and the client gets another reply instead (a gateway's 504, a success cut short or
// rewritten into something that is not the server's answer).
//
// It can also hold requests back before they reach the server, as a slow network does, until the test lets them go.
//
// Requests are relayed one at a time per connection, each with its body of a known length (Content-Length), and each
// client connection has a server connection of its own, so keep-alive connections stay what they are on both sides.
class DroppingRelay {
public:
    // What one request that reached the relay was.
    struct Seen {
        std::string method;
        std::string path;
        std::string idempotencyKey; // the Idempotency-Key header, "" without one
        std::string body;
        int connection = 0; // which client connection it came on, counted from 1
        bool replyDropped = false;
        bool replyReplaced = false;
    };

    // A whole HTTP/1.1 reply with `status`, the content type and the body, its length given.
    static std::string reply(int status, const std::string &contentType, const std::string &body);

    explicit DroppingRelay(int serverPort);
    ~DroppingRelay();
    DroppingRelay(const DroppingRelay &) = delete;
    DroppingRelay &operator=(const DroppingRelay &) = delete;

    int port() const { return m_port; }

    // The replies to the next `count` requests whose path ends with `pathEnd` (e.g. "custom/saveSale") are dropped;
    // a negative count drops every one until keepReplies().
    void dropReplies(const std::string &pathEnd, int count);
    void keepReplies(const std::string &pathEnd);
    // The next `count` requests whose path ends with `pathEnd` reach the server, and the client gets `reply` (see
    // reply()) instead of its answer; a negative count replaces every one until keepReplies().
    void replaceReplies(const std::string &pathEnd, int count, const std::string &reply);

    // The requests whose path ends with `pathEnd` wait in the relay, before they reach the server, until
    // releaseRequests(pathEnd): a save still on its way. held() counts those waiting now.
    void holdRequests(const std::string &pathEnd);
    void releaseRequests(const std::string &pathEnd);
    std::size_t held() const;

    std::vector<Seen> seen() const;
    // The requests seen whose path ends with `pathEnd`.
    std::vector<Seen> seen(const std::string &pathEnd) const;

private:
    void acceptLoop();
    void serve(int client, int connection);
    bool takeDrop(const std::string &path);
    std::optional<std::string> takeReplacement(const std::string &path);

    int m_serverPort = 0;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    std::vector<int> m_openSockets;
    std::map<std::string, int> m_drops;
    std::map<std::string, std::pair<int, std::string>> m_replacements;
    std::vector<std::string> m_holds;
    std::size_t m_held = 0;
    std::condition_variable m_released;
    std::vector<Seen> m_seen;
    int m_connections = 0;
};

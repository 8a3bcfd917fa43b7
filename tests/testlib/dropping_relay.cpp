/*
 * Relays HTTP/1.1 traffic between test clients and a server on a loopback port, with one worker
 * thread per accepted client connection and a server connection owned by that worker. The acceptor
 * thread started by the constructor hands each accepted socket to serve(). serve() reads one whole
 * request with takeMessage() and records it in m_seen. It then applies the drop, replacement and
 * hold rules under m_mutex, forwards the request, and relays, swaps or withholds the reply. The
 * rule maps, the seen list, the held count and the open-socket list are shared under m_mutex, and
 * m_released wakes held workers. The destructor stops the acceptor first, then shuts every open
 * socket so blocked workers return before they are joined.
 */
#include "testlib/dropping_relay.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string lowerText(std::string text)
{
    // The lambda takes unsigned char so std::tolower never receives a negative value for bytes
    // above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The value of a header in the head of a request or reply, "" when it has none.
std::string headerValue(const std::string &head, const std::string &name)
{
    // The colon is part of the match, so "content-length" does not match a longer header name that
    // merely starts with it.
    const std::string wanted = lowerText(name) + ":";
    // Searching from the first CRLF skips the request or status line; each pass examines the line
    // that follows `start`.
    std::size_t start = head.find("\r\n");
    // The head ends with an empty line; once `start` reaches its final CRLF, start + 2 equals the
    // size and the loop stops.
    while (start != std::string::npos && start + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", start + 2);
        const std::string line = head.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
        if (lowerText(line.substr(0, wanted.size())) == wanted) {
            std::string value = line.substr(wanted.size());
            // A value made only of blanks becomes "": both erase calls then remove everything.
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t") + 1);
            return value;
        }
        start = end;
    }
    return {};
}

// Reads into `buffer` until it holds `size` bytes; false when the peer closed or failed first.
bool readUntilSize(int socket, std::string &buffer, std::size_t size)
{
    // recv may return bytes past `size`; they stay in `buffer` for the next message on the same
    // connection.
    char chunk[16384];
    while (buffer.size() < size) {
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

// Reads into `buffer` until it holds `marker`; the position after the marker, or nothing when the peer closed first.
std::optional<std::size_t> readUntil(int socket, std::string &buffer, const std::string &marker)
{
    char chunk[16384];
    for (;;) {
        // The buffer is checked before any read, so a marker already sitting in leftover bytes is
        // found without blocking.
        const std::size_t found = buffer.find(marker);
        if (found != std::string::npos)
            return found + marker.size();
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        // 0 (orderly close) and -1 (error) are both treated as the end of the connection.
        if (got <= 0)
            return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

bool sendAll(int socket, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE, which would end the whole test process.
        const ssize_t wrote = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            return false;
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

// One whole HTTP message (head and body) taken from the front of `buffer`, read from `socket` as far as needed; the
// head alone in `head`. Nothing when the peer closed before the message was whole. A message without a length or
// chunks runs to the end of the connection (a reply only).
std::optional<std::string> takeMessage(int socket, std::string &buffer, std::string &head)
{
    // headEnd counts the blank line, so it is also the offset where the body starts.
    const std::optional<std::size_t> headEnd = readUntil(socket, buffer, "\r\n\r\n");
    if (!headEnd)
        return std::nullopt;
    head = buffer.substr(0, *headEnd);
    std::size_t end = *headEnd;
    const std::string length = headerValue(head, "content-length");
    if (!length.empty()) {
        // Example: a head of 120 bytes with Content-Length 30 gives end 150, and reading continues
        // until the buffer holds 150 bytes. A non-numeric length gives 0.
        end += static_cast<std::size_t>(std::strtoull(length.c_str(), nullptr, 10));
        if (!readUntilSize(socket, buffer, end))
            return std::nullopt;
    } else if (lowerText(headerValue(head, "transfer-encoding")).find("chunked") != std::string::npos) {
        // The search runs on a copy holding only body bytes, so the returned offset counts from
        // the body start and is added to headEnd below; the marker is the zero-size last chunk
        // followed by the blank line.
        std::string rest = buffer.substr(*headEnd);
        const std::optional<std::size_t> last = readUntil(socket, rest, "\r\n0\r\n\r\n");
        if (!last)
            return std::nullopt;
        // `rest` received the newly read bytes and `buffer` did not, so the buffer is rebuilt from
        // the head and the extended body.
        buffer = head + rest;
        end = *headEnd + *last;
    } else if (head.rfind("HTTP/", 0) == 0) {
        while (readUntilSize(socket, buffer, buffer.size() + 1)) {
        }
        end = buffer.size();
    }
    // Bytes after this message stay in `buffer` for the next takeMessage() call.
    std::string message = buffer.substr(0, end);
    buffer.erase(0, end);
    return message;
}

int connectTo(int port)
{
    // Returns -1 when either socket() or connect() fails; in the second case the socket is closed
    // first.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

// Whether the server has closed a kept-alive connection while it idled (readable with nothing to read).
bool closedByPeer(int socket)
{
    pollfd watched{socket, POLLIN, 0};
    // A zero timeout makes poll return at once; a socket that is not readable is taken as still
    // open.
    if (::poll(&watched, 1, 0) <= 0)
        return false;
    char byte = 0;
    // MSG_PEEK leaves any real data in the socket for takeMessage(); only a 0 or failing recv
    // counts as closed.
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

} // namespace

DroppingRelay::DroppingRelay(int serverPort)
    : m_serverPort(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel pick a free port, which getsockname then reads back for port().
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 64) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // The acceptor is started last, after m_port and the listening socket are ready.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DroppingRelay::~DroppingRelay()
{
    {
        // m_stopping is set under the lock before notify_all, so a held worker cannot check its
        // predicate between the store and the wake-up and miss it.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    ::shutdown(m_listen, SHUT_RDWR);
    // Shutting down the listening socket makes the blocked accept() fail so acceptLoop() sees
    // m_stopping. The acceptor is joined before the worker list is taken, so no worker can be
    // added afterwards.
    m_acceptor.join();
    ::close(m_listen);
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        // Wakes every worker out of its wait for a request or a reply.
        for (const int socket : m_openSockets)
            ::shutdown(socket, SHUT_RDWR);
        // Workers are joined outside the lock because their closeSocket() calls take m_mutex.
        workers.swap(m_workers);
    }
    for (std::thread &worker : workers)
        worker.join();
}

void DroppingRelay::dropReplies(const std::string &pathEnd, int count)
{
    std::lock_guard lock(m_mutex);
    // Overwrites any earlier count for the same pathEnd. A count of 0 keeps the entry, but
    // takeDrop() then skips it.
    m_drops[pathEnd] = count;
}

void DroppingRelay::holdRequests(const std::string &pathEnd)
{
    std::lock_guard lock(m_mutex);
    m_holds.push_back(pathEnd);
}

void DroppingRelay::releaseRequests(const std::string &pathEnd)
{
    {
        std::lock_guard lock(m_mutex);
        // Removes every copy, so a path held twice is released by one call; notify_all runs after
        // the lock is dropped.
        m_holds.erase(std::remove(m_holds.begin(), m_holds.end(), pathEnd), m_holds.end());
    }
    m_released.notify_all();
}

std::size_t DroppingRelay::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void DroppingRelay::keepReplies(const std::string &pathEnd)
{
    std::lock_guard lock(m_mutex);
    m_drops.erase(pathEnd);
    m_replacements.erase(pathEnd);
}

void DroppingRelay::replaceReplies(const std::string &pathEnd, int count, const std::string &reply)
{
    std::lock_guard lock(m_mutex);
    m_replacements[pathEnd] = {count, reply};
}

std::string DroppingRelay::reply(int status, const std::string &contentType, const std::string &body)
{
    // The Content-Length is computed from the body, so a reader takes exactly the body bytes.
    return "HTTP/1.1 " + std::to_string(status) + " Relayed\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::optional<std::string> DroppingRelay::takeReplacement(const std::string &path)
{
    // The caller holds m_mutex. std::map visits keys in sorted order, and the first suffix match
    // with a non-zero count wins. Example: a count of 2 replaces two requests; the entry then
    // stays at 0 and is skipped.
    for (auto &[pathEnd, replacement] : m_replacements) {
        auto &[count, reply] = replacement;
        if (!path.ends_with(pathEnd) || count == 0)
            continue;
        // A negative count is never decremented, so it keeps matching until keepReplies().
        if (count > 0)
            --count;
        return reply;
    }
    return std::nullopt;
}

std::vector<DroppingRelay::Seen> DroppingRelay::seen() const
{
    std::lock_guard lock(m_mutex);
    return m_seen;
}

std::vector<DroppingRelay::Seen> DroppingRelay::seen(const std::string &pathEnd) const
{
    std::vector<Seen> matching;
    // Filters a copy taken under the lock, so no lock is held while filtering.
    for (const Seen &request : seen()) {
        if (request.path.ends_with(pathEnd))
            matching.push_back(request);
    }
    return matching;
}

bool DroppingRelay::takeDrop(const std::string &path)
{
    // Same rules as takeReplacement(): the caller holds m_mutex, and a negative count never runs
    // out.
    for (auto &[pathEnd, count] : m_drops) {
        if (!path.ends_with(pathEnd) || count == 0)
            continue;
        if (count > 0)
            --count;
        return true;
    }
    return false;
}

void DroppingRelay::acceptLoop()
{
    while (!m_stopping) {
        const int client = ::accept(m_listen, nullptr, nullptr);
        // accept() fails once the destructor shuts the listening socket; any other failure just
        // retries.
        if (client < 0) {
            if (m_stopping)
                return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        // A connection accepted just as the relay stops is closed instead of served.
        if (m_stopping) {
            ::close(client);
            return;
        }
        m_openSockets.push_back(client);
        // Connection numbers start at 1 and follow accept order.
        const int connection = ++m_connections;
        m_workers.emplace_back([this, client, connection] { serve(client, connection); });
    }
}

void DroppingRelay::serve(int client, int connection)
{
    int server = -1;
    // The socket leaves m_openSockets under the lock before it is closed, so the destructor never
    // shuts down a descriptor number the system may reuse. Setting it to -1 makes a second call a
    // no-op.
    const auto closeSocket = [this](int &socket) {
        if (socket < 0)
            return;
        std::lock_guard lock(m_mutex);
        m_openSockets.erase(std::remove(m_openSockets.begin(), m_openSockets.end(), socket), m_openSockets.end());
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        socket = -1;
    };
    // These buffers outlive each iteration, so bytes read past one message are kept for the next.
    std::string fromClient;
    std::string fromServer;
    while (!m_stopping) {
        std::string head;
        const std::optional<std::string> request = takeMessage(client, fromClient, head);
        if (!request)
            break;
        Seen seen;
        std::optional<std::string> replacement;
        // Example: "POST /a/b HTTP/1.1" gives methodEnd 4 and pathEnd 9, so the path is "/a/b".
        const std::size_t methodEnd = head.find(' ');
        const std::size_t pathEnd = head.find(' ', methodEnd + 1);
        seen.method = head.substr(0, methodEnd);
        seen.path = head.substr(methodEnd + 1, pathEnd - methodEnd - 1);
        seen.idempotencyKey = headerValue(head, "idempotency-key");
        seen.body = request->substr(head.size());
        seen.connection = connection;
        {
            std::lock_guard lock(m_mutex);
            // The fate of the reply is decided and the request recorded before any hold, so seen()
            // lists a request while it waits. A dropped request consumes no replacement count.
            seen.replyDropped = takeDrop(seen.path);
            replacement = seen.replyDropped ? std::nullopt : takeReplacement(seen.path);
            seen.replyReplaced = replacement.has_value();
            m_seen.push_back(seen);
        }

        {
            std::unique_lock lock(m_mutex);
            // Re-evaluated on every wake-up, so the worker waits until no hold matches its path,
            // not just the one released.
            const auto isHeld = [this, &seen] {
                return std::any_of(m_holds.begin(), m_holds.end(),
                                   [&seen](const std::string &pathEnd) { return seen.path.ends_with(pathEnd); });
            };
            if (isHeld()) {
                ++m_held;
                m_released.wait(lock, [this, &isHeld] { return m_stopping || !isHeld(); });
                --m_held;
            }
        }
        if (m_stopping)
            break;
        // A kept-alive server connection closed while idle is replaced before the next request is
        // sent on it.
        if (server >= 0 && closedByPeer(server))
            closeSocket(server);
        if (server < 0) {
            // The server connection is opened only when a request is ready; failing to connect
            // ends the client connection.
            server = connectTo(m_serverPort);
            if (server < 0)
                break;
            std::lock_guard lock(m_mutex);
            m_openSockets.push_back(server);
        }
        std::string replyHead;
        std::optional<std::string> reply;
        // The server's reply is always read in full, even when it will be dropped or replaced, so
        // the server has finished with the request first.
        if (sendAll(server, *request))
            reply = takeMessage(server, fromServer, replyHead);
        if (!reply)
            break;
        // Dropping means closing the client connection without sending any byte of the reply.
        if (seen.replyDropped)
            break;
        if (replacement) {
            if (!sendAll(client, *replacement))
                break;
            // After a replacement, the server reply's Connection header is not consulted, and the
            // client connection stays open.
            continue;
        }
        // A server reply carrying "Connection: close" ends the loop, and both sockets are closed
        // below.
        if (!sendAll(client, *reply) || lowerText(headerValue(replyHead, "connection")) == "close")
            break;
    }
    closeSocket(server);
    closeSocket(client);
}

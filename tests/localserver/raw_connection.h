#pragma once

// A raw loopback client for the server's tests of its connections: what an ordinary client library would not send,
// from a loopback address of the test's choosing, read as slowly as the test likes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace localserver::testing {

class RawConnection {
public:
    // From `from` (any 127.x.y.z; the server counts each address on its own); `receiveBuffer` > 0 keeps the
    // socket's receive buffer that small, as a client that reads slowly.
    explicit RawConnection(int port, const char *from = "127.0.0.1", int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        timeval timeout{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return m_connected; }
    bool send(const std::string &bytes) { return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // One reply with a Content-Length body; empty when the connection closed or timed out first.
    std::string readReply()
    {
        while (true) {
            const std::size_t headerEnd = m_buffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string lower = m_buffer.substr(0, headerEnd);
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                const std::size_t at = lower.find("content-length:");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 15));
                if (m_buffer.size() >= headerEnd + 4 + length) {
                    std::string reply = m_buffer.substr(0, headerEnd + 4 + length);
                    m_buffer.erase(0, reply.size());
                    return reply;
                }
            }
            char chunk[65536];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return {};
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Reads (and drops) whatever comes until the server closes the connection: true when it did within `within`.
    // The bytes read are counted in received().
    bool closedWithin(std::chrono::milliseconds within)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd watched{m_fd, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[65536];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return true;
            if (got > 0)
                m_received += static_cast<std::size_t>(got);
        }
    }
    // Waits, reading nothing, until the server has sent something: true when it has within `within`.
    bool sentWithin(std::chrono::milliseconds within)
    {
        pollfd watched{m_fd, POLLIN, 0};
        return ::poll(&watched, 1, static_cast<int>(within.count())) > 0;
    }
    // Bytes closedWithin read, besides what the buffer of readReply still holds.
    std::size_t received() const { return m_received + m_buffer.size(); }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_buffer;
    std::size_t m_received = 0;
};

// The status of a raw reply; 0 when none came.
inline int statusOf(const std::string &reply)
{
    return reply.starts_with("HTTP/1.1 ") ? std::atoi(reply.c_str() + 9) : 0;
}

// The body of a raw reply.
inline std::string bodyOf(const std::string &reply)
{
    const std::size_t headerEnd = reply.find("\r\n\r\n");
    return headerEnd == std::string::npos ? std::string() : reply.substr(headerEnd + 4);
}

// A request as written on the wire: `headers` are whole lines, a POST carries `body` as JSON.
inline std::string wireRequest(const std::string &method, const std::string &target, const std::string &token,
                               const std::string &body = {}, const std::string &headers = {})
{
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!token.empty())
        request += "Authorization: Bearer " + token + "\r\n";
    if (method != "GET")
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

inline std::string versionRequest()
{
    return "POST /varnell/_api/common/getSoftwareVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
}

// The longest request line the server reads (method, target and version, without the line end); a longer one is
// refused with 414.
inline constexpr std::size_t requestLineLimit = 8192;

} // namespace localserver::testing

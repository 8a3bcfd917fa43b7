#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace localserver {

// What a request head (its request line and header lines, up to the empty line) may be, as nginx bounds it with
// client_header_timeout and large_client_header_buffers.
struct HeadLimits {
    int headTimeoutSeconds = 10;      // the whole head, from the connection (or its first byte after a keep-alive
                                      // pause), however slowly it comes; not restarted by each byte
    int keepAliveTimeoutSeconds = 5;  // idle between two requests of one connection
    std::size_t maxHeadBytes = 32768; // request line and header lines together
    std::size_t maxHeaderLines = 100; // header lines
    std::size_t maxRequestLineBytes = 8192;
    std::size_t maxConnections = 512; // open at once; more are closed as they come
};

// What the bytes received so far of a head say.
struct HeadScan {
    enum class State {
        Incomplete,  // more is needed
        Complete,    // `length` bytes are the whole head, its empty line included
        LineTooLong, // a request line over its limit: 414
        TooLarge,    // more header lines or bytes than allowed: 431
    };
    State state = State::Incomplete;
    std::size_t length = 0;
};
// Reads a head as its bytes arrive, each byte once however many pieces it comes in.
class HeadScanner {
public:
    HeadScan feed(std::string_view received, const HeadLimits &limits);

private:
    std::size_t m_scanned = 0;
    std::size_t m_lines = 0;
    std::size_t m_lineStart = 0;
};
// The same for bytes received at once.
HeadScan scanHead(std::string_view received, const HeadLimits &limits);

// A header the client sent with a blank value is dropped by the HTTP library as if it had not been sent. Where the
// blank value itself is the fault (an Idempotency-Key of nothing), it is replaced in the head by a byte no value
// may hold, so that the key's own check refuses it.
// Returns the head's length after the change.
std::size_t markBlankIdempotencyKey(std::string &head, std::size_t headLength);

} // namespace localserver

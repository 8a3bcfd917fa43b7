#pragma once

#include "http/exchange.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace localserver::http {

// What a request head may be, as nginx bounds it with large_client_header_buffers.
struct FramingLimits {
    std::size_t maxHeadBytes = 32 * 1024;   // request line and header lines together, line ends included
    std::size_t maxHeaderLines = 100;       // header lines
    std::size_t maxRequestLineBytes = 8192; // method, target and version, without the line end
};

// Frames the requests of one connection from its bytes, one request after another, with Boost.Beast's HTTP/1.1
// parser: the head, then the body by its Content-Length or its chunks, so that where one request ends and the next
// begins is decided here alone. Beyond the parser's own checks, a head is refused as RFC 9112 asks of a server that
// must not be confused about framing: Transfer-Encoding with Content-Length, or naming anything but "chunked"; two
// different lengths, or one that is not all digits; a header line without a colon, folded onto the next line
// (obs-fold), or holding a NUL or a bare CR: each 400, and the connection must close. Past the limits: a request line
// over maxRequestLineBytes 414, a head over maxHeadBytes or maxHeaderLines 431, each refused as soon as it is seen;
// a body over its limit 413.
//
// The caller reads from its connection into a buffer and gives the framer what the buffer holds; the framer takes
// what it can (put returns how many bytes) and the caller drops those and reads more when the framer needs more.
// No byte is looked at twice, and what is left after a request is the start of the next.
class RequestFramer {
public:
    enum class State {
        Head,     // reading a head
        HeadDone, // the head is whole: the caller says how to take the body (takeBody)
        Body,     // reading the body
        Done,     // the request is whole
        Refused,  // refused with refusal(); the connection must be closed after the refusal
    };

    explicit RequestFramer(FramingLimits limits = {});
    ~RequestFramer();
    RequestFramer(const RequestFramer &) = delete;
    RequestFramer &operator=(const RequestFramer &) = delete;

    // Starts the connection's next request.
    void start();
    // Takes what it can of `bytes` (the connection's bytes not yet taken) and returns how many it took; in Head and
    // Body, a call that takes nothing wants more bytes.
    std::size_t put(std::string_view bytes);
    State state() const { return m_state; }
    // The status of a refusal: 400, 413, 414 or 431.
    int refusal() const { return m_refusal; }

    // From HeadDone on: the request's head (method, target, path, headers) and, once Done, the body kept.
    Request &request() { return m_request; }
    // From HeadDone on: whether a body follows the head, and its length when it was announced.
    bool hasBody() const;
    std::optional<std::uint64_t> announcedLength() const;
    bool keepAlive() const;
    bool expectsContinue() const;
    int version() const; // 10 or 11

    // In HeadDone: the body is kept (keep) or only read and dropped, at most `limit` bytes; a body announced or sent
    // longer is refused (413). Done at once when no body follows.
    void takeBody(std::size_t limit, bool keep);
    // Body bytes received so far of this request.
    std::uint64_t bodyBytes() const;

private:
    struct Parser;
    void refuse(int status);
    void headDone();
    void finish();

    FramingLimits m_limits;
    std::unique_ptr<Parser> m_parser;
    State m_state = State::Head;
    int m_refusal = 0;
    std::size_t m_headBytes = 0;    // taken by the parser
    std::size_t m_checkedBytes = 0; // of the bytes the parser left, those looked at for bare line feeds
    Request m_request;
};

} // namespace localserver::http

#include "http/request_framer.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>

namespace localserver::http {
namespace {

namespace beasthttp = boost::beast::http;

// A body kept as text, or only counted while it is read and dropped. Not reserved ahead from the announced length:
// a client announcing megabytes and sending a byte a second holds only what it has sent.
struct DroppableBody {
    struct value_type {
        std::string text;
        bool keep = true;
        std::uint64_t seen = 0;
    };

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(beasthttp::header<isRequest, Fields> &, value_type &body)
            : m_body(body)
        {}
        void init(const boost::optional<std::uint64_t> &, boost::beast::error_code &error) { error = {}; }
        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence &buffers, boost::beast::error_code &error)
        {
            std::size_t taken = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                if (m_body.keep)
                    m_body.text.append(static_cast<const char *>(buffer.data()), buffer.size());
                taken += buffer.size();
            }
            m_body.seen += taken;
            error = {};
            return taken;
        }
        void finish(boost::beast::error_code &error) { error = {}; }

    private:
        value_type &m_body;
    };
};

std::string_view view(boost::beast::string_view text)
{
    return {text.data(), text.size()};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A line break followed by a blank inside a head the parser took whole is a header line folded onto the next
// (obs-fold): the parser joins such lines, RFC 9112 lets a server refuse them, and a proxy in front may not join
// them the same way.
bool holdsFold(std::string_view headBytes)
{
    for (std::size_t at = headBytes.find('\n'); at != std::string_view::npos; at = headBytes.find('\n', at + 1)) {
        if (at + 1 < headBytes.size() && (headBytes[at + 1] == ' ' || headBytes[at + 1] == '\t'))
            return true;
    }
    return false;
}

} // namespace

struct RequestFramer::Parser {
    beasthttp::request_parser<DroppableBody> parser;
};

RequestFramer::RequestFramer(FramingLimits limits)
    : m_limits(limits)
{
    start();
}

RequestFramer::~RequestFramer() = default;

void RequestFramer::start()
{
    m_parser = std::make_unique<Parser>();
    auto &parser = m_parser->parser;
    parser.header_limit(static_cast<std::uint32_t>(m_limits.maxHeadBytes));
    // The body's limit is the route's, set once the head is known (takeBody); a length announced past it is refused
    // there. (No limit, boost::none, would compare below every length.)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.eager(false);
    m_state = State::Head;
    m_refusal = 0;
    m_headBytes = 0;
    m_checkedBytes = 0;
    m_request = Request{};
}

void RequestFramer::refuse(int status)
{
    m_state = State::Refused;
    m_refusal = status;
}

std::size_t RequestFramer::put(std::string_view bytes)
{
    auto &parser = m_parser->parser;
    if (m_state == State::Head) {
        boost::beast::error_code error;
        const std::size_t taken = parser.put(boost::asio::const_buffer(bytes.data(), bytes.size()), error);
        const std::string_view headBytes = bytes.substr(0, taken);
        m_headBytes += taken;
        if (taken > 0)
            m_checkedBytes = 0;
        if (holdsFold(headBytes)) {
            refuse(400);
            return taken;
        }
        if (error == beasthttp::error::need_more) {
            // The parser looks at a head again only once its empty line has come, which a head of bare line
            // feeds never sends: a line feed without its carriage return is refused as it comes.
            const std::string_view waiting = bytes.substr(taken);
            for (std::size_t at = std::max<std::size_t>(m_checkedBytes, 1); at < waiting.size(); ++at) {
                if (waiting[at] == '\n' && waiting[at - 1] != '\r') {
                    refuse(400);
                    return taken;
                }
            }
            m_checkedBytes = waiting.size();
            if (!waiting.empty() && waiting.front() == '\n') {
                refuse(400);
                return taken;
            }
            // The request line is taken only once it is whole: until then, every byte received is of it.
            if (m_headBytes == 0 &&
                bytes.substr(0, m_limits.maxRequestLineBytes + 2).find("\r\n") == std::string_view::npos &&
                bytes.size() >= m_limits.maxRequestLineBytes + 2)
                refuse(414);
            else if (m_headBytes + (bytes.size() - taken) > m_limits.maxHeadBytes)
                refuse(431);
            return taken;
        }
        if (error == beasthttp::error::header_limit) {
            refuse(m_headBytes == 0 &&
                           bytes.substr(0, m_limits.maxRequestLineBytes + 2).find("\r\n") == std::string_view::npos
                       ? 414
                       : 431);
            return taken;
        }
        if (error) {
            refuse(400);
            return taken;
        }
        if (!parser.is_header_done())
            return taken;
        headDone();
        return taken;
    }
    if (m_state != State::Body || bytes.empty())
        return 0;
    boost::beast::error_code error;
    const std::size_t taken = parser.put(boost::asio::const_buffer(bytes.data(), bytes.size()), error);
    if (error == beasthttp::error::need_more)
        return taken;
    if (error == beasthttp::error::body_limit) {
        refuse(413);
        return taken;
    }
    if (error) {
        refuse(400);
        return taken;
    }
    if (parser.is_done())
        finish();
    return taken;
}

void RequestFramer::headDone()
{
    auto &parser = m_parser->parser;
    const auto &head = parser.get();
    if (m_headBytes > m_limits.maxHeadBytes)
        return refuse(431);
    // method SP target SP HTTP/1.x, as the parser took it (one space each, no other blank).
    const std::string_view method = view(head.method_string());
    const std::string_view target = view(head.target());
    if (method.size() + 1 + target.size() + 1 + 8 > m_limits.maxRequestLineBytes)
        return refuse(414);
    std::size_t lines = 0;
    bool otherCoding = false;
    for (const auto &field : head) {
        ++lines;
        // The parser frames a body as chunked when "chunked" ends the list, and one of any other coding as no body
        // at all: its bytes would be read as the next request. No coding but chunked is taken.
        if (field.name() == beasthttp::field::transfer_encoding && !equalsIgnoringCase(view(field.value()), "chunked"))
            otherCoding = true;
    }
    if (lines > m_limits.maxHeaderLines)
        return refuse(431);
    if (otherCoding || (head.find(beasthttp::field::transfer_encoding) != head.end() && !parser.chunked()))
        return refuse(400);

    m_request.method = std::string(method);
    m_request.target = std::string(target);
    m_request.path = std::string(target.substr(0, target.find('?')));
    m_request.headers.reserve(lines);
    for (const auto &field : head)
        m_request.headers.push_back(Header{std::string(view(field.name_string())), std::string(view(field.value()))});
    m_state = State::HeadDone;
}

bool RequestFramer::hasBody() const
{
    return !m_parser->parser.is_done();
}

std::optional<std::uint64_t> RequestFramer::announcedLength() const
{
    const auto length = m_parser->parser.content_length();
    return length ? std::optional<std::uint64_t>(*length) : std::nullopt;
}

bool RequestFramer::keepAlive() const
{
    return m_parser->parser.keep_alive();
}

bool RequestFramer::expectsContinue() const
{
    const auto &head = m_parser->parser.get();
    const auto expect = head.find(beasthttp::field::expect);
    return expect != head.end() && equalsIgnoringCase(view(expect->value()), "100-continue");
}

int RequestFramer::version() const
{
    return static_cast<int>(m_parser->parser.get().version());
}

void RequestFramer::takeBody(std::size_t limit, bool keep)
{
    if (m_state != State::HeadDone)
        return;
    auto &parser = m_parser->parser;
    if (parser.is_done())
        return finish();
    if (const auto length = parser.content_length(); length && *length > limit)
        return refuse(413);
    parser.get().body().keep = keep;
    parser.body_limit(limit);
    parser.eager(true);
    m_state = State::Body;
}

void RequestFramer::finish()
{
    m_request.body = std::move(m_parser->parser.get().body().text);
    m_state = State::Done;
}

std::uint64_t RequestFramer::bodyBytes() const
{
    return m_parser->parser.get().body().seen;
}

} // namespace localserver::http

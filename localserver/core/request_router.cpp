#include "core/request_router.h"

#include "core/api_error.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace localserver {
namespace {

constexpr std::string_view apiRoutePrefix = "/varnell/_api/";
constexpr std::string_view mediaRoutePrefix = "/varnell/_media/";

// A body past its limit is still read (and dropped) up to this many times the limit, so the client gets to read the
// refusal; a longer one has its connection dropped.
constexpr std::size_t bodyDrainFactor = 16;

// Of a request's method and path, the log keeps this many bytes.
constexpr std::size_t loggedMethodBytes = 16;
constexpr std::size_t loggedPathBytes = 160;

// A body announced longer than the limit is skipped by the library before any of it reaches a handler.
bool announcedTooLarge(const httplib::Request &req, std::size_t limit)
{
    const std::string length = req.get_header_value("Content-Length");
    return !length.empty() && std::strtoull(length.c_str(), nullptr, 10) > limit;
}

bool takesBody(std::string_view method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// What beforeRouting decided for the request now served on this thread, while the library routes it under
// RequestRouter::bodyRoute; and the path it came with, for the log.
struct NotedRequest {
    Route route;
    std::string path;
    std::string contentType;
};
thread_local NotedRequest notedRequest;

Route refusal(int status, std::string message)
{
    Route route;
    route.status = status;
    route.message = std::move(message);
    return route;
}

void sendRefusal(httplib::Response &res, const Route &route)
{
    // Both texts are ours (no client text): the JSON is written as it is.
    res.status = route.status;
    res.set_content("{\"message\":\"" + route.message + "\"}", "application/json; charset=utf-8");
}

// `text` with each control byte as \xNN, cut to `limit` bytes (its whole length said after the cut).
std::string loggable(std::string_view text, std::size_t limit)
{
    std::string out;
    std::size_t i = 0;
    for (; i < text.size() && out.size() < limit; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += text[i];
        }
    }
    if (i < text.size())
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace

Route routeOf(std::string_view method, std::string_view path)
{
    if (path.size() > maxPathBytes)
        return refusal(414, "Request path too long");
    Route route;
    if (path.starts_with(apiRoutePrefix) && (method == "POST" || method == "PUT")) {
        route.kind = Route::Kind::Api;
        route.rest = path.substr(apiRoutePrefix.size());
    } else if (path.starts_with(mediaRoutePrefix) && (method == "GET" || method == "HEAD")) {
        route.kind = Route::Kind::Media;
        route.rest = path.substr(mediaRoutePrefix.size());
    }
    return route;
}

std::optional<std::string> readBody(const httplib::Request &req, const httplib::ContentReader &reader,
                                    std::size_t limit)
{
    std::string body;
    std::size_t seen = 0;
    bool tooLarge = announcedTooLarge(req, limit);
    const bool read = reader([&](const char *data, std::size_t length) {
        seen += length;
        if (seen > limit) {
            tooLarge = true;
            body.clear();
            body.shrink_to_fit();
            return seen <= limit * bodyDrainFactor;
        }
        body.append(data, length);
        return true;
    });
    if (tooLarge)
        return std::nullopt;
    if (!read)
        throw badRequest("The request body could not be read");
    return body;
}

std::string loggedRequest(const httplib::Request &req)
{
    const std::string &path =
        req.path == RequestRouter::bodyRoute && !notedRequest.path.empty() ? notedRequest.path : req.path;
    return loggable(req.method, loggedMethodBytes) + " " + loggable(path, loggedPathBytes);
}

RequestRouter::RequestRouter(Handlers handlers, std::size_t maxBodyBytes)
    : m_handlers(std::move(handlers))
    , m_maxBodyBytes(maxBodyBytes)
{}

bool RequestRouter::beforeRouting(const httplib::Request &req, httplib::Response &res) const
{
    notedRequest = {};
    Route route = routeOf(req.method, req.path);
    // The library's request is not const: only its handlers see it so. Only a media file is served in ranges
    // (which its handler fits to the file); every other reply goes whole.
    auto &request = const_cast<httplib::Request &>(req);
    if (route.kind != Route::Kind::Media)
        request.ranges.clear();
    if (route.kind == Route::Kind::Media) {
        m_handlers.media(route.rest, req, res);
        return true;
    }
    if (!takesBody(req.method)) {
        sendRefusal(res, route);
        return true;
    }
    // The library hands a body only to the handler of a route it matched, and it matches by std::regex; under the
    // one literal route the match is as long as that route, whatever the client sent.
    notedRequest.route = std::move(route);
    notedRequest.path = std::move(request.path);
    request.path = bodyRoute;
    notedRequest.contentType = request.get_header_value("Content-Type");
    request.headers.erase("Content-Type");
    request.headers.emplace("Content-Type", "application/octet-stream");
    return false;
}

void RequestRouter::serveWithBody(const httplib::Request &req, httplib::Response &res,
                                  const httplib::ContentReader &reader) const
{
    const Route &route = notedRequest.route;
    switch (route.kind) {
    case Route::Kind::Api:
        m_handlers.api(route.rest, notedRequest.contentType, req, res, reader);
        return;
    case Route::Kind::Media:
    case Route::Kind::Refused:
        break;
    }
    // The body is read (and dropped) first, so that the connection can serve the client's next request; the
    // refusal is the route's, whatever the body.
    try {
        readBody(req, reader, m_maxBodyBytes);
    } catch (const ApiError &) {
    }
    sendRefusal(res, route);
}

} // namespace localserver

namespace localserver {

bool readRangeHeader(std::string_view s, ByteRanges &ranges)
{
    ranges.clear();
    constexpr std::string_view unit = "bytes=";
    if (!s.starts_with(unit))
        return false;
    const auto digits = [&](std::size_t &at, ssize_t &number) {
        number = -1;
        for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) {
            const ssize_t digit = s[at] - '0';
            const ssize_t before = number < 0 ? 0 : number;
            if (before > (std::numeric_limits<ssize_t>::max() - digit) / 10)
                return false;
            number = before * 10 + digit;
        }
        return true;
    };
    std::size_t at = unit.size();
    std::size_t count = 0;
    bool first = true;
    for (;;) {
        if (!first) {
            while (at < s.size() &&
                   (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\v' || s[at] == '\f' || s[at] == '\r'))
                ++at;
        }
        ssize_t from = -1;
        ssize_t to = -1;
        if (!digits(at, from) || at == s.size() || s[at] != '-')
            return false;
        ++at;
        if (!digits(at, to))
            return false;
        if (from != -1 && to != -1 && from > to)
            return false;
        // Past the limit the ranges are read on (a malformed header is still refused) but no longer kept.
        if (++count <= maxRanges)
            ranges.emplace_back(from, to);
        if (at == s.size()) {
            if (count > maxRanges)
                ranges.clear();
            return true;
        }
        if (s[at] != ',')
            return false;
        ++at;
        first = false;
    }
}

bool fitRanges(ByteRanges &ranges, std::size_t size)
{
    if (ranges.empty())
        return true;
    if (ranges.size() > maxRanges) {
        ranges.clear();
        return true;
    }
    const auto length = static_cast<ssize_t>(size);
    ByteRanges exact;
    for (const auto &[from, to] : ranges) {
        ssize_t first = from;
        ssize_t last = to;
        if (first == -1 && last == -1)
            continue;
        if (first == -1) { // the last `to` bytes
            if (last == 0)
                continue;
            first = std::max<ssize_t>(0, length - last);
            last = length - 1;
        } else if (last == -1 || last >= length) {
            last = length - 1;
        }
        if (first >= length)
            continue;
        exact.emplace_back(first, last);
    }
    if (exact.empty())
        return false;
    ByteRanges sorted = exact;
    std::sort(sorted.begin(), sorted.end());
    ssize_t total = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        total += sorted[i].second - sorted[i].first + 1;
        if ((i > 0 && sorted[i].first <= sorted[i - 1].second) || total > length) {
            ranges.clear();
            return true;
        }
    }
    ranges = std::move(exact);
    return true;
}

} // namespace localserver

// The HTTP library reads the Range header of every request before any handler of ours runs, with std::regex, which
// recurses once per character (some 600 bytes of stack each): a header line of a few kilobytes of digits overflows a
// worker's stack and ends the process. The library calls its parser through the dynamic linker, so this definition,
// in the program that serves requests (this file is linked wherever the router is), is the one every request meets:
// readRangeHeader's loop, which also keeps no more than a few ranges.
namespace httplib::detail {

bool parse_range_header(const std::string &s, Ranges &ranges)
{
    return localserver::readRangeHeader(s, ranges);
}

} // namespace httplib::detail

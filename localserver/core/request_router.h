#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace httplib {
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

namespace localserver {

// Longest path the server routes; a longer one is refused with 414 before any routing. The server's own paths are
// a few dozen bytes, the longest media path under 200.
inline constexpr std::size_t maxPathBytes = 1024;

// Stack of each worker that serves connections. A thread's stack is reserved whole (glibc's default is 8 MB), so 64
// workers would hold half a gigabyte of address space, and under a memory limit that reservation, not use, would
// refuse requests. Nothing a worker runs recurses on a client's text: routes are told apart by their prefix, a Range
// header and an upload are read by our own loops, not by the HTTP library's std::regex (which recurses once per
// character, some 600 bytes of stack each, so that an 8 KiB header needs about 5 MB). The deepest path is then a
// request's own work: bodies at most 64 levels deep, queries bounded. The sanitizers' frames are several times
// larger, and they get room in proportion.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t workerStackBytes = 4u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::size_t workerStackBytes = 4u << 20;
#else
inline constexpr std::size_t workerStackBytes = 1u << 20;
#endif
#else
inline constexpr std::size_t workerStackBytes = 1u << 20;
#endif

// What a request is, decided from its method and the prefix of its path alone.
struct Route {
    enum class Kind {
        Api,    // POST or PUT below /varnell/_api/: `rest` is the endpoint ("common/getAll", "common/media/documents")
        Media,  // GET or HEAD below /varnell/_media/: `rest` is "<tenant>/<folder>/<file>"
        Refused // anything else: answered with `status` and `message`
    };
    Kind kind = Kind::Refused;
    std::string rest;
    int status = 404;
    std::string message = "Not Found";
};

Route routeOf(std::string_view method, std::string_view path);

// Byte ranges as the HTTP library keeps them: first and last byte, -1 where the header left one out.
using ByteRanges = std::vector<std::pair<ssize_t, ssize_t>>;
// Most ranges one request may ask for; a request for more is served the whole body, as nginx's max_ranges does.
inline constexpr std::size_t maxRanges = 5;

// Reads a Range header ("bytes=" then "first-last" ranges separated by commas, spaces allowed after a comma, each
// number optional) by a loop. False (416) for anything else, a number too large, or a range whose first byte comes
// after its last; a header of more than maxRanges ranges reads as none.
bool readRangeHeader(std::string_view header, ByteRanges &ranges);

// The ranges of a body of `size` bytes made exact (first and last byte, the last cut to the body): false when none
// of them holds a byte of it (416). They are dropped, and the whole body served, when they are more than maxRanges,
// overlap or together are longer than the body, so that no reply is ever larger than the body and a little framing.
bool fitRanges(ByteRanges &ranges, std::size_t size);

// The whole body of a request, however it is sent, up to `limit` bytes; nullopt when it is longer. A longer body is
// still read (and dropped) up to 16 times the limit, so that the client gets to read the refusal; past that the
// connection is dropped. Throws ApiError 400 when the body cannot be read.
std::optional<std::string> readBody(const httplib::Request &req, const httplib::ContentReader &reader,
                                    std::size_t limit);

// The method and path of a request as the log shows them (the path as the client sent it, also once the router has
// set it to its body route): each cut to a bounded length, control bytes escaped, so that no client text is logged
// at length or can forge a line of its own.
std::string loggedRequest(const httplib::Request &req);

// Dispatches every request by the prefix of its path, with no pattern matching on the client's text. The HTTP
// library matches its routes with std::regex; so the server registers a single route, bodyRoute, whose text is
// literal, and this router answers everything before the library's routing runs, except the requests with a body,
// whose route it notes and hands on under bodyRoute (the library reads bodies only for a route's handler).
// The library runs both steps of one request on one worker thread, in this order:
//   beforeRouting (the pre-routing handler) then, when it leaves the request to the library, serveWithBody (the
//   handler of bodyRoute for POST, PUT, PATCH and DELETE).
class RequestRouter {
public:
    // contentType: the request's Content-Type as the client sent it (see beforeRouting).
    using ApiHandler =
        std::function<void(const std::string &rest, const std::string &contentType, const httplib::Request &,
                           httplib::Response &, const httplib::ContentReader &)>;
    using MediaHandler = std::function<void(const std::string &rest, const httplib::Request &, httplib::Response &)>;
    struct Handlers {
        ApiHandler api;
        MediaHandler media;
    };

    // The path a request with a body is given for the library's routing: no client path (they start with "/").
    static constexpr const char *bodyRoute = "varnell-body";

    // maxBodyBytes: the body a refused request may send and still get its refusal read (see readBody).
    RequestRouter(Handlers handlers, std::size_t maxBodyBytes);

    // Answers the request (a refusal, a media file) and returns true, or notes its route, sets its path to
    // bodyRoute and returns false. A body sent as multipart/form-data is then read as plain bytes: the library's own
    // multipart reader matches each part's headers by std::regex (readUploadForm reads uploads instead), so the
    // Content-Type the library sees says no more than "application/octet-stream"; the handler gets it as sent.
    bool beforeRouting(const httplib::Request &req, httplib::Response &res) const;
    // The request noted by beforeRouting on this thread: its handler, or its refusal once its body is read.
    void serveWithBody(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) const;

private:
    Handlers m_handlers;
    std::size_t m_maxBodyBytes;
};

} // namespace localserver

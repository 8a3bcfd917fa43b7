#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace localserver {

// Longest path the server routes; a longer one is refused with 414 before any routing. The server's own paths are
// a few dozen bytes, the longest media path under 200.
inline constexpr std::size_t maxPathBytes = 1024;

// What a request is, decided from its method and the prefix of its path alone, with no pattern matching on the
// client's text (nothing a worker runs recurses on it).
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

// Byte ranges: first and last byte, -1 where the header left one out.
using ByteRanges = std::vector<std::pair<ssize_t, ssize_t>>;
// Most ranges one request may ask for; a request for more is served the whole body, as nginx's max_ranges does.
inline constexpr std::size_t maxRanges = 5;

// Reads a Range header ("bytes=" then "first-last" ranges separated by commas, spaces allowed after a comma, each
// number optional) by a loop. False (416 for a media file; an API request ignores the header) for anything else, a
// number too large, or a range whose first byte comes after its last; a header of more than maxRanges ranges reads
// as none.
bool readRangeHeader(std::string_view header, ByteRanges &ranges);

// The ranges of a body of `size` bytes made exact (first and last byte, the last cut to the body): false when none
// of them holds a byte of it (416). They are dropped, and the whole body served, when they are more than maxRanges,
// overlap or together are longer than the body, so that no reply is ever larger than the body and a little framing.
bool fitRanges(ByteRanges &ranges, std::size_t size);

} // namespace localserver

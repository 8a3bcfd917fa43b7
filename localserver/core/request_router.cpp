/*
 * Decides what a request is from its method and path prefix, and reads and fits the Range header
 * of a media reply. readRangeHeader only checks the syntax and keeps the numbers as sent.
 * fitRanges then turns them into exact byte positions for one body's size, so it runs after
 * readRangeHeader, once that size is known.
 */
#include "core/request_router.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace localserver {
namespace {

constexpr std::string_view apiRoutePrefix = "/varnell/_api/";
constexpr std::string_view mediaRoutePrefix = "/varnell/_media/";

Route refusal(int status, std::string message)
{
    Route route;
    route.status = status;
    route.message = std::move(message);
    return route;
}

} // namespace

Route routeOf(std::string_view method, std::string_view path)
{
    // Checked before anything else, so an overlong path is refused with 414 whatever its method.
    if (path.size() > maxPathBytes)
        return refusal(414, "Request path too long");
    // A default Route is the refusal 404 Not Found, which every method and prefix pair other than
    // the two below keeps.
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

bool readRangeHeader(std::string_view s, ByteRanges &ranges)
{
    ranges.clear();
    constexpr std::string_view unit = "bytes=";
    if (!s.starts_with(unit))
        return false;
    // Leaves `number` at -1 when no digit stands at `at`. It returns false when the next digit
    // would take the number past the largest ssize_t, checked before multiplying so the sum never
    // overflows.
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
        // Whitespace is skipped only after a comma, never right after bytes= or around the dash.
        if (!first) {
            while (at < s.size() &&
                   (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\v' || s[at] == '\f' || s[at] == '\r'))
                ++at;
        }
        ssize_t from = -1;
        ssize_t to = -1;
        // Each range needs its dash, but both numbers may be missing, so "-" alone reads as (-1,
        // -1).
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
        // Example: "bytes=0-99, 500-" ends here with (0, 99) and (500, -1). A trailing comma fails
        // on the next pass, because no dash follows it.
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
        // A range with neither number holds no byte and is skipped.
        if (first == -1 && last == -1)
            continue;
        if (first == -1) { // the last `to` bytes
            if (last == 0)
                continue;
            // Example: a suffix of 200 on a 1000-byte body gives bytes 800 to 999; a suffix longer
            // than the body gives the whole body.
            first = std::max<ssize_t>(0, length - last);
            last = length - 1;
        } else if (last == -1 || last >= length) {
            last = length - 1;
        }
        // A first byte at or past the end holds nothing; for a body of 0 bytes, every range ends
        // here and the result is false.
        if (first >= length)
            continue;
        exact.emplace_back(first, last);
    }
    if (exact.empty())
        return false;
    // Overlap and total length are checked on a sorted copy, while the ranges kept stay in the
    // client's order. Ranges that only touch, such as 0-99 and 100-199, do not count as
    // overlapping.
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

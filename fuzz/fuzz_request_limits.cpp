// Feeds any bytes to what bounds a request before its handler: the Range header parser with the ranges made exact
// against a body, the scanner of request heads (whole or byte by byte, which must agree) with the marking of a blank
// Idempotency-Key, and the body parser with its limits. Each must end with an answer (a refusal is one: ApiError
// 400 from the body parser); a sanitizer report, an exception of another kind, a hang or a disagreement is a crash.
//
// Input: its first byte chooses the piece (0: ranges, 1: head, 2: body), the rest is the piece's text; for ranges the
// next two bytes give the body's size.

#include "core/api_error.h"
#include "core/request_body.h"
#include "core/request_head.h"
#include "core/request_router.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void ranges(std::string_view input)
{
    if (input.size() < 2)
        return;
    const std::size_t size = static_cast<unsigned char>(input[0]) * 256u + static_cast<unsigned char>(input[1]);
    localserver::ByteRanges read;
    if (!localserver::readRangeHeader(input.substr(2), read))
        return;
    if (read.size() > localserver::maxRanges)
        fault("more ranges kept than allowed");
    if (!localserver::fitRanges(read, size))
        return;
    std::size_t total = 0;
    for (const auto &[first, last] : read) {
        if (first < 0 || last < first || static_cast<std::size_t>(last) >= size)
            fault("a range outside the body");
        total += static_cast<std::size_t>(last - first + 1);
    }
    if (total > size)
        fault("ranges longer than the body");
}

void head(std::string_view input)
{
    const localserver::HeadLimits limits{10, 5, 2048, 8, 512, 16};
    const localserver::HeadScan whole = localserver::scanHead(input, limits);
    localserver::HeadScanner scanner;
    localserver::HeadScan piecewise;
    for (std::size_t i = 1; i <= input.size() && piecewise.state == localserver::HeadScan::State::Incomplete; i += 7)
        piecewise = scanner.feed(input.substr(0, i), limits);
    if (piecewise.state == localserver::HeadScan::State::Incomplete)
        piecewise = scanner.feed(input, limits);
    if (whole.state != piecewise.state || whole.length != piecewise.length)
        fault("a head read in pieces differs from the head read whole");
    if (whole.state == localserver::HeadScan::State::Complete) {
        std::string text(input);
        const std::size_t length = localserver::markBlankIdempotencyKey(text, whole.length);
        if (length < whole.length || text.substr(length) != input.substr(whole.length))
            fault("the marking changed what follows the head");
    }
}

void body(std::string_view input)
{
    try {
        if (!localserver::parseRequestBody(input).is_object())
            fault("a body parsed as other than an object");
    } catch (const localserver::ApiError &error) {
        if (error.status() != 400)
            fault("a refusal other than 400");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        ranges(input);
        break;
    case 1:
        head(input);
        break;
    default:
        body(input);
        break;
    }
    return 0;
}

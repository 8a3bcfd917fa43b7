// Feeds any bytes to what bounds a request before its handler: the Range header parser with the ranges made exact
// against a body, and the body parser with its limits. Each must end with an answer (a refusal is one: ApiError 400
// from the body parser); a sanitizer report, an exception of another kind or a hang is a crash. (Heads are framed by
// the HTTP layer, fuzzed by fuzz_request_router.)
//
// Input: its first byte chooses the piece (0: ranges, anything else: body), the rest is the piece's text; for ranges
// the next two bytes give the body's size.

#include "core/api_error.h"
#include "core/request_body.h"
#include "core/request_router.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    if (data[0] == 0)
        ranges(input);
    else
        body(input);
    return 0;
}

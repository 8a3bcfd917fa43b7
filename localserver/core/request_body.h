#pragma once

#include "core/json.h"

#include <cstddef>
#include <string_view>

namespace localserver {

// What a request body may hold; a body past any of them is refused with 400 before it is built whole.
struct BodyLimits {
    int maxDepth = 64;
    std::size_t maxKeysPerObject = 2000;
    std::size_t maxTextBytes = 64 * 1024; // of one text value once decoded
};

// Parses a JSON body in one pass, in time proportional to its size whatever its shape: each key of an object is
// found through an index of that object's keys, and the limits are checked as each value arrives, so a body
// nested too deeply, an object too wide or a text too long is refused as soon as it is seen. An empty body reads
// as {}. Throws ApiError 400 ("Malformed JSON body", or naming the limit) for anything else than a JSON object.
Json parseRequestBody(std::string_view text, const BodyLimits &limits = {});

} // namespace localserver

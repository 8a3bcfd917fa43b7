// The pieces that meet a request before any handler: the route told from its method and path prefix, the Range
// header and uploads read by loops, the bounded log line, bodies parsed in linear time.
#include "core/api_error.h"
#include "core/json.h"
#include "core/request_body.h"
#include "core/request_router.h"
#include "core/upload_form.h"
#include "http/exchange.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace localserver::testing {
namespace {

TEST(RequestRouterTest, RouteIsToldByMethodAndPathPrefix)
{
    struct Case {
        const char *method;
        std::string path;
        Route::Kind kind;
        std::string rest;
        int status; // of a refusal
    };
    // "/varnell/_media/" is 16 bytes, so this path is exactly maxPathBytes long and still routes;
    // one more byte gives 414.
    const std::string mediaAtLimit = "/varnell/_media/" + std::string(maxPathBytes - 16, 'm');
    // Only POST and PUT reach the API prefix and only GET and HEAD the media prefix; any other
    // method, a prefix without its trailing slash, or a prefix with more letters is 404. rest is
    // the path after the prefix.
    const std::vector<Case> cases = {
        {"POST", "/varnell/_api/common/getAll", Route::Kind::Api, "common/getAll", 0},
        {"PUT", "/varnell/_api/common/updateOne", Route::Kind::Api, "common/updateOne", 0},
        {"POST", "/varnell/_api/common/media/documents", Route::Kind::Api, "common/media/documents", 0},
        {"POST", "/varnell/_api/", Route::Kind::Api, "", 0},
        {"GET", "/varnell/_api/common/getAll", Route::Kind::Refused, "", 404},
        {"DELETE", "/varnell/_api/common/getAll", Route::Kind::Refused, "", 404},
        {"POST", "/varnell/_api", Route::Kind::Refused, "", 404},
        {"POST", "/varnell/_apix/common/getAll", Route::Kind::Refused, "", 404},
        {"GET", "/varnell/_media/shop/documents/a.jpg", Route::Kind::Media, "shop/documents/a.jpg", 0},
        {"HEAD", "/varnell/_media/shop/documents/a.jpg", Route::Kind::Media, "shop/documents/a.jpg", 0},
        {"POST", "/varnell/_media/shop/documents/a.jpg", Route::Kind::Refused, "", 404},
        {"GET", "/", Route::Kind::Refused, "", 404},
        {"OPTIONS", "/varnell/_api/common/getAll", Route::Kind::Refused, "", 404},
        {"GET", mediaAtLimit, Route::Kind::Media, mediaAtLimit.substr(16), 0},
        {"GET", mediaAtLimit + "m", Route::Kind::Refused, "", 414},
        {"POST", "/varnell/_api/" + std::string(maxPathBytes, 'a'), Route::Kind::Refused, "", 414},
        {"GET", "/" + std::string(8000, '/'), Route::Kind::Refused, "", 414},
    };
    for (const Case &c : cases) {
        // Only the first 60 bytes of each path go into the trace, plus its full length, to keep
        // failure output short.
        SCOPED_TRACE(std::string(c.method) + " " + c.path.substr(0, 60) + " (" + std::to_string(c.path.size()) + ")");
        const Route route = routeOf(c.method, c.path);
        EXPECT_EQ(route.kind, c.kind);
        EXPECT_EQ(route.rest, c.rest);
        if (c.kind == Route::Kind::Refused) {
            EXPECT_EQ(route.status, c.status);
            // A refusal's message follows its status: 414 says the path is too long, 404 says Not
            // Found.
            EXPECT_EQ(route.message, c.status == 414 ? "Request path too long" : "Not Found");
        }
    }
}

TEST(RequestLogTest, LoggedRequestIsBoundedAndOnOneLine)
{
    // Line breaks in the path are written as \x0a and \x0d escapes, so a crafted path cannot start
    // a second log line.
    EXPECT_EQ(http::loggedRequest("GET", "/varnell/_media/a\nGET /forged 200 1ms\r"),
              "GET /varnell/_media/a\\x0aGET /forged 200 1ms\\x0d");
    struct Case {
        std::string method;
        std::string path;
        const char *lengths; // as the log says them
    };
    // An over-long method or path is written with its byte count and a cut prefix; a path of 1000
    // control bytes after "/" is given as "(1001 bytes)".
    const std::vector<Case> cases = {
        {std::string(5000, 'M'), "/" + std::string(8000, 'p'), "(5000 bytes) /ppp"},
        {"GET", "/" + std::string(1000, '\x16'), "(1001 bytes)"},
    };
    for (const Case &c : cases) {
        const std::string logged = http::loggedRequest(c.method, c.path);
        // Whatever the input size, the line stays under 250 bytes.
        EXPECT_LT(logged.size(), 250u) << logged;
        EXPECT_NE(logged.find(c.lengths), std::string::npos) << logged;
    }
}

// Given Range headers of every shape, they are read as a well-kept HTTP library reads them (its grammar, minus its
// std::regex), with numbers that overflow refused.
TEST(RangeHeaderTest, RangesAreReadAsAnHttpLibraryReadsThem)
{
    struct Case {
        std::string header;
        bool valid;
        ByteRanges ranges; // when valid
    };
    // A leading -1 marks a suffix range ("last 500 bytes") and a trailing -1 an open end. Leading
    // zeros are read as decimal. Spaces or tabs are allowed after a comma, but not after "=", at
    // the end, or in place of a comma.
    const std::vector<Case> cases = {
        {"bytes=0-99", true, {{0, 99}}},
        {"bytes=-500", true, {{-1, 500}}},
        {"bytes=9500-", true, {{9500, -1}}},
        {"bytes=-", true, {{-1, -1}}},
        {"bytes=0-0,-1", true, {{0, 0}, {-1, 1}}},
        {"bytes=0-1, 5-6,\t7-8", true, {{0, 1}, {5, 6}, {7, 8}}},
        {"bytes=007-0010", true, {{7, 10}}},
        {"bytes=9223372036854775807-", true, {{9223372036854775807, -1}}},
        {"bytes=9223372036854775808-", false, {}},
        {"bytes=" + std::string(40, '9') + "-", false, {}},
        {"bytes=1-0", false, {}},
        {"bytes=0-1,3-2", false, {}},
        {"bytes=", false, {}},
        {"bytes=5", false, {}},
        {"bytes= 0-1", false, {}},
        {"bytes=0-1 ", false, {}},
        {"bytes=0-1,", false, {}},
        {"bytes=0-1,,2-3", false, {}},
        {"bytes=0-1;2-3", false, {}},
        {"bytes=a-b", false, {}},
        {"Bytes=0-1", false, {}},
        {"items=0-1", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        ByteRanges ranges;
        const bool valid = readRangeHeader(c.header, ranges);
        EXPECT_EQ(valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(ranges, c.ranges);
        }
        // The library the tests' clients use reads the same.
        httplib::Ranges libraryRanges;
        // The same header goes through httplib's own parser, and both the verdict and the parsed
        // ranges must agree.
        EXPECT_EQ(httplib::detail::parse_range_header(c.header, libraryRanges), valid);
        if (valid) {
            EXPECT_EQ(libraryRanges, ranges);
        }
    }
    // A header as long as a head may hold is read in one pass, on a worker's own stack.
    ByteRanges ranges;
    // 30000 leading zeros still read as 0; a parser that recursed per character could overrun a
    // thread's stack on input like this.
    EXPECT_TRUE(readRangeHeader("bytes=" + std::string(30000, '0') + "-", ranges));
}

TEST(UploadFormTest, FilePartIsReadFromWellFormedBodiesOnly)
{
    // Every case uses the boundary "b0und"; the part helper opens each part with "--b0und" and
    // closes its content with CRLF.
    const std::string type = "multipart/form-data; boundary=b0und";
    const auto part = [](const std::string &headers, const std::string &content) {
        return "--b0und\r\n" + headers + "\r\n\r\n" + content + "\r\n";
    };
    const std::string file = R"(Content-Disposition: form-data; name="mediaFile"; filename="a.jpg")";
    const std::string end = "--b0und--\r\n";
    struct Case {
        const char *name;
        std::string contentType;
        std::string body;
        bool wellFormed;
        bool found;
        std::string filename;
        std::string content;
        bool tooLarge;
    };
    // The last argument, 100, is the file size limit: 101 bytes are reported as found and too
    // large with no content kept, while exactly 100 bytes are kept. A boundary of 71 characters, a
    // body with no delimiter, or a part or headers that never end make the whole form unreadable.
    const std::vector<Case> cases = {
        {"one file part", type, part(file + "\r\nContent-Type: image/jpeg", "JPEG") + end, true, true, "a.jpg", "JPEG",
         false},
        {"after another part and a preamble", type,
         "preamble\r\n" + part(R"(Content-Disposition: form-data; name="note")", "hi") + part(file, "JPEG") + end, true,
         true, "a.jpg", "JPEG", false},
        {"content with line breaks and dashes", type, part(file, "a\r\n--b0un\r\n-d") + end, true, true, "a.jpg",
         "a\r\n--b0un\r\n-d", false},
        {"quoted boundary among other parameters", R"(multipart/form-data; charset=utf-8; boundary="b0und")",
         part(file, "JPEG") + end, true, true, "a.jpg", "JPEG", false},
        {"header names in any case, unquoted name, escaped quote", type,
         part(R"(content-disposition: form-data; name=mediaFile; filename="a\"b.jpg")", "J") + end, true, true,
         "a\"b.jpg", "J", false},
        {"the first of two file parts", type, part(file, "first") + part(file, "second") + end, true, true, "a.jpg",
         "first", false},
        {"an empty file", type, part(file, "") + end, true, true, "a.jpg", "", false},
        {"a file over the limit", type, part(file, std::string(101, 'x')) + end, true, true, "a.jpg", "", true},
        {"a file at the limit", type, part(file, std::string(100, 'x')) + end, true, true, "a.jpg",
         std::string(100, 'x'), false},
        {"no file part", type, part(R"(Content-Disposition: form-data; name="other")", "x") + end, true, false, "", "",
         false},
        {"no parts", type, end, true, false, "", "", false},
        {"no boundary", "multipart/form-data", part(file, "x") + end, false, false, "", "", false},
        {"a boundary of 71 characters", "multipart/form-data; boundary=" + std::string(71, 'b'),
         "--" + std::string(71, 'b') + "\r\n" + file + "\r\n\r\nx\r\n--" + std::string(71, 'b') + "--\r\n", false,
         false, "", "", false},
        {"no delimiter", type, "just bytes", false, false, "", "", false},
        {"a file part that does not end", type, part(file, "JPEG"), false, false, "", "", false},
        {"headers that do not end", type, "--b0und\r\n" + file + "\r\nJPEG", false, false, "", "", false},
        {"a delimiter not followed by a line break", type, "--b0undX" + file, false, false, "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // nullopt means the body is not a well-formed form; a well-formed body may still hold no
        // file part.
        const std::optional<UploadForm> form = readUploadForm(c.contentType, c.body, 100);
        ASSERT_EQ(form.has_value(), c.wellFormed);
        if (!form)
            continue;
        EXPECT_EQ(form->found, c.found);
        EXPECT_EQ(form->filename, c.filename);
        EXPECT_EQ(form->content, c.content);
        EXPECT_EQ(form->fileTooLarge, c.tooLarge);
    }
}

// Given more ranges than a request may ask for, the header reads as none (the whole body); a few ranges are made
// exact against the body's size, and any that overlap or add up to more than the body give the whole body.
TEST(RangeHeaderTest, FewRangesAreKeptAndMadeExact)
{
    ByteRanges many;
    // Six ranges are more than one request may ask for, so the header is accepted but kept as no
    // ranges, meaning the whole body.
    EXPECT_TRUE(readRangeHeader("bytes=0-0,1-1,2-2,3-3,4-4,5-5", many));
    EXPECT_TRUE(many.empty());
    // Adding a bad seventh range makes the header invalid, so parsing does not stop once the limit
    // is passed.
    EXPECT_FALSE(readRangeHeader("bytes=0-0,1-1,2-2,3-3,4-4,5-5,x", many)) << "still read to its end";

    struct Case {
        const char *what;
        ByteRanges asked;
        bool satisfiable;
        ByteRanges served; // empty: the whole body
    };
    // For a body of 100 bytes: {90,-1} ends at byte 99; {-1,30} starts at 100 - 30 = 70; {-1,500}
    // is capped at byte 0. Overlapping or shared bytes, or two ranges summing to 200 bytes, give
    // the whole body; ranges starting past the end are dropped, and if none is left, or a suffix
    // asks for 0 bytes, the request is unsatisfiable.
    const std::vector<Case> cases = {
        {"one range", {{10, 19}}, true, {{10, 19}}},
        {"open at its end", {{90, -1}}, true, {{90, 99}}},
        {"past the end, cut", {{90, 500}}, true, {{90, 99}}},
        {"the last bytes", {{-1, 30}}, true, {{70, 99}}},
        {"more last bytes than the body", {{-1, 500}}, true, {{0, 99}}},
        {"two apart, kept in their order", {{50, 59}, {0, 9}}, true, {{50, 59}, {0, 9}}},
        {"overlapping", {{0, 50}, {40, 60}}, true, {}},
        {"touching the same byte", {{0, 10}, {10, 20}}, true, {}},
        {"the whole body twice", {{0, -1}, {-1, 100}}, true, {}},
        {"one past the end among others", {{0, 9}, {200, 300}}, true, {{0, 9}}},
        {"all past the end", {{100, -1}, {150, 160}}, false, {}},
        {"no byte", {{-1, 0}}, false, {}},
        {"six", {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ByteRanges ranges = c.asked;
        // fitRanges rewrites the ranges in place; they are compared only when it reports them
        // satisfiable.
        EXPECT_EQ(fitRanges(ranges, 100), c.satisfiable);
        if (c.satisfiable) {
            EXPECT_EQ(ranges, c.served);
        }
    }
}

// Given bodies of any shape within the limits, they are parsed in time proportional to their size (four times the
// size takes about four times as long, not sixteen), and the limits are kept.
TEST(RequestBodyTest, BodiesParseInLinearTimeWithinTheirLimits)
{
    // Each builder takes a size in rough units: wideObjects(20000) is 10 objects of 2000 keys, and
    // nestedArrays(20000) is 333 groups 60 deep.
    const auto arrayOfObjects = [](std::size_t count) {
        std::string out = R"({"x":[)";
        for (std::size_t i = 0; i < count; ++i)
            out += i ? ",{}" : "{}";
        return out + "]}";
    };
    const auto wideObjects = [](std::size_t count) {
        std::string object = "{";
        for (int k = 0; k < 2000; ++k)
            object += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
        object += "}";
        std::string out = R"({"x":[)";
        for (std::size_t i = 0; i < count / 2000; ++i)
            out += (i ? "," : "") + object;
        return out + "]}";
    };
    const auto nestedArrays = [](std::size_t count) {
        const std::string nest = std::string(60, '[') + std::string(60, ']');
        std::string out = R"({"x":[)";
        for (std::size_t i = 0; i < count / 60; ++i)
            out += (i ? "," : "") + nest;
        return out + "]}";
    };
    // Each size is timed five times, the two sizes in turn, and the best of each is compared: a busy machine slows
    // some rounds of both, not one size only.
    const auto millisToParse = [](const std::string &text) {
        const auto start = std::chrono::steady_clock::now();
        const Json body = parseRequestBody(text);
        EXPECT_TRUE(body.is_object());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const std::vector<std::pair<const char *, std::function<std::string(std::size_t)>>> shapes = {
        {"an array of empty objects", arrayOfObjects},
        {"objects of 2,000 keys", wideObjects},
        {"arrays nested 60 deep", nestedArrays},
    };
    for (const auto &[what, shape] : shapes) {
        SCOPED_TRACE(what);
        const std::string small = shape(20000);
        const std::string large = shape(80000);
        double smallMillis = 1e9;
        double largeMillis = 1e9;
        for (int round = 0; round < 5; ++round) {
            smallMillis = std::min(smallMillis, millisToParse(small));
            largeMillis = std::min(largeMillis, millisToParse(large));
        }
        // Four times the size is allowed up to 8 times the best small time plus 20 ms; a parser
        // quadratic in size would take about 16 times as long. The 20 ms absorbs fixed costs on
        // tiny timings.
        EXPECT_LT(largeMillis, 8 * smallMillis + 20) << small.size() << " bytes: " << smallMillis << " ms; "
                                                     << large.size() << " bytes: " << largeMillis << " ms";
    }

    std::string escapedLineBreaks;
    for (int i = 0; i < 40000; ++i)
        escapedLineBreaks += "\\n";
    struct Case {
        const char *what;
        std::string text;
        const char *refusal; // a part of the message; null: parsed
    };
    // {"a": plus 63 brackets nests 64 levels counting the outer object, which parses; one more is
    // refused. Text longer than 65536 bytes is refused, while 80000 bytes of escapes decode to
    // 40000 and pass, so the limit applies to the decoded text.
    const std::vector<Case> cases = {
        {"64 levels", R"({"a":)" + std::string(63, '[') + std::string(63, ']') + "}", nullptr},
        {"65 levels", R"({"a":)" + std::string(64, '[') + std::string(64, ']') + "}", "nested too deeply"},
        {"2,001 keys", wideObjects(2000).replace(7, 0, R"("extra":1,)"), "more than 2000 keys"},
        {"a text over 64 KiB", R"({"a":")" + std::string(65537, 't') + R"("})", "longer than 65536 bytes"},
        {"80,000 bytes of escapes that read as 40,000", R"({"a":")" + escapedLineBreaks + R"("})", nullptr},
        {"an array at the top", "[1]", "must be a JSON object"},
        {"a second value", R"({"a":1}{"b":2})", "Malformed"},
        {"cut off", R"({"a":[1,2)", "Malformed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_TRUE(parseRequestBody(c.text).is_object());
            continue;
        }
        // Each refusal must raise ApiError with status 400 and a message containing the expected
        // fragment; returning normally is a failure.
        try {
            parseRequestBody(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const ApiError &error) {
            EXPECT_EQ(error.status(), 400);
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
        }
    }
    // A key sent twice keeps its first place and its last value, as the library's own parser keeps it; empty is {}.
    EXPECT_EQ(parseRequestBody(R"({"a":1,"b":2,"a":3})").dump(), Json::parse(R"({"a":1,"b":2,"a":3})").dump());
    EXPECT_EQ(parseRequestBody("").dump(), "{}");
}

} // namespace
} // namespace localserver::testing

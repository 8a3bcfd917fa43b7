// The server's own JSON writer gives the bytes dumpJson gives, whatever the text: records are stored and answered
// with it.
#include "core/json_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// Checks jsonText and jsonTextSize against dumpJson over well-formed text, malformed byte
// sequences, numbers and nesting, so the size function must count exactly the bytes the writer
// emits.
TEST(JsonTextTest, GivenAnyValueWhenWrittenThenTheBytesAreDumpJsons)
{
    // All 32 bytes from 0x00 to 0x1F, each of which has to be escaped.
    std::string controls;
    for (int c = 0; c < 0x20; ++c)
        controls += static_cast<char>(c);
    struct Case {
        const char *name;
        Json value;
    };
    const std::vector<Case> cases = {
        {"plain text", "Samsung Galaxy S24 / 256 GB"},
        {"empty text", ""},
        {"quotes and backslashes", "a \"quoted\" C:\\path\\"},
        {"every control character", controls},
        {"delete and slash", "\x7f/"},
        {"Devanagari", "नमस्ते दुकान"},
        {"four-byte characters", "📱 \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf"},
        {"the last of the first plane", "\xef\xbf\xbf"},
        {"a lone continuation byte", "a\x80z"},
        {"an overlong slash", "\xc0\xaf"},
        {"an overlong three-byte form", "\xe0\x80\x80"},
        {"a surrogate", "\xed\xa0\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80"},
        {"a byte no text has", "\xff\xf5"},
        {"a character cut short", "ok\xe0\xa4"},
        {"numbers", Json::array({0, -7, 42u, 9007199254740993LL, 1.5, -0.1, 1e300, 18446744073709551615ULL})},
        {"flags and null", Json::array({true, false, nullptr})},
        {"empty containers", Json{{"a", Json::object()}, {"b", Json::array()}}},
        {"nested record", Json{{"_id", "65a1b2c3d4e5f60718293a4b"},
                               {"key \"with\" quotes\n", {{"list", Json::array({"x", 1, Json{{"deep", "\t"}}})}}},
                               {"remarks", std::string(70000, 'r')}}},
    };
    for (const Case &c : cases) {
        // Names the failing case in the gtest output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jsonText(c.value), dumpJson(c.value));
        EXPECT_EQ(jsonTextSize(c.value), dumpJson(c.value).size());
    }
}

// A fuzz check of appendJsonString against dumpJson over 5000 random strings.
TEST(JsonTextTest, GivenRandomBytesWhenWrittenAsTextThenTheBytesAreDumpJsons)
{
    // Bytes drawn mostly from where the writer decides: ASCII, escapes, lead and continuation bytes.
    const std::string alphabet =
        std::string("aZ \"\\/\x7f\x01\x1f\n", 10) + "\x80\xbf\xc2\xdf\xe0\xed\xef\xf0\xf4\xa0\x9f";
    // A fixed seed makes every run draw the same strings, so the round number in a failure message
    // points to a reproducible input.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Lengths 0 to 40 include the empty string.
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i)
            text += alphabet[pick(random)];
        const Json value(text);
        std::string written;
        // appendJsonString appends to its target; since written starts empty, it holds exactly the
        // quoted text.
        appendJsonString(written, text);
        ASSERT_EQ(written, dumpJson(value)) << "round " << round;
    }
}

} // namespace
} // namespace localserver::testing

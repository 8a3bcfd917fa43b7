#include "core/json_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace localserver {
namespace {

constexpr std::uint64_t everyByte(unsigned char byte)
{
    return 0x0101010101010101ULL * byte;
}

// Whether any of the 8 bytes of `word` needs a look of its own: a control character, a quote, a backslash or a byte
// of a character beyond ASCII. (Each test may also flag a byte after a true one, never miss one.)
bool needsALook(std::uint64_t word)
{
    constexpr std::uint64_t high = everyByte(0x80);
    const auto hasZero = [](std::uint64_t v) { return (v - everyByte(0x01)) & ~v & high; };
    const std::uint64_t below0x20 = (word - everyByte(0x20)) & ~word & high;
    return ((word & high) | below0x20 | hasZero(word ^ everyByte('"')) | hasZero(word ^ everyByte('\\'))) != 0;
}

// The length of the well-formed UTF-8 character that starts at `at` (its first byte 0x80 or more): 2 to 4, or 0 when
// the bytes there are no such character (an overlong form, a surrogate, past U+10FFFF, cut short). The library writes
// well-formed text unchanged but for its escapes, anything else with replacement characters.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(at + k) < 0x80 || byte(at + k) > 0xbf)
            return 0;
    }
    return length;
}

// In place of the text, a count of its bytes: the size of a text is known without writing it.
class ByteCount {
public:
    ByteCount &operator+=(char) { return ++m_bytes, *this; }
    ByteCount &operator+=(std::string_view text) { return m_bytes += text.size(), *this; }
    void append(std::string_view, std::size_t, std::size_t count) { m_bytes += count; }
    std::size_t size() const { return m_bytes; }
    void resize(std::size_t bytes) { m_bytes = bytes; }

private:
    std::size_t m_bytes = 0;
};

template <class Out>
void appendEscape(Out &out, unsigned char byte)
{
    switch (byte) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\b':
        out += "\\b";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\f':
        out += "\\f";
        break;
    case '\r':
        out += "\\r";
        break;
    default: {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
        out += std::string_view(escaped);
    }
    }
}

template <class Out>
void writeString(Out &out, std::string_view text)
{
    const std::size_t start = out.size();
    out += '"';
    std::size_t run = 0; // the first byte not yet written
    std::size_t at = 0;
    while (at < text.size()) {
        // Eight plain bytes at a time.
        std::uint64_t word;
        while (at + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if (needsALook(word))
                break;
            at += sizeof word;
        }
        if (at >= text.size())
            break;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const std::size_t length = characterLength(text, at);
            if (length == 0) {
                out.resize(start);
                out += std::string_view(dumpJson(Json(std::string(text))));
                return;
            }
            at += length;
        } else if (byte < 0x20 || byte == '"' || byte == '\\') {
            out.append(text, run, at - run);
            appendEscape(out, byte);
            run = ++at;
        } else {
            ++at;
        }
    }
    out.append(text, run, text.size() - run);
    out += '"';
}

template <class Out>
void writeValue(Out &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += std::string_view("null");
        return;
    case Json::value_t::boolean:
        out += std::string_view(value.get<bool>() ? "true" : "false");
        return;
    case Json::value_t::number_integer:
        out += std::string_view(std::to_string(value.get<std::int64_t>()));
        return;
    case Json::value_t::number_unsigned:
        out += std::string_view(std::to_string(value.get<std::uint64_t>()));
        return;
    case Json::value_t::string:
        writeString(out, value.get_ref<const std::string &>());
        return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &item : value) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, item);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto &[key, item] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            writeValue(out, item);
        }
        out += '}';
        return;
    }
    default:
        // Fractions (the library's shortest form) and anything else.
        out += std::string_view(dumpJson(value));
        return;
    }
}

} // namespace

void appendJsonString(std::string &out, std::string_view text)
{
    writeString(out, text);
}

void appendJsonText(std::string &out, const Json &value)
{
    writeValue(out, value);
}

std::size_t jsonTextSize(const Json &value)
{
    ByteCount count;
    writeValue(count, value);
    return count.size();
}

std::string jsonText(const Json &value)
{
    // Written into one buffer of the right size: a record near the limit would otherwise be copied as it grows.
    std::string out;
    out.reserve(jsonTextSize(value));
    writeValue(out, value);
    return out;
}

} // namespace localserver

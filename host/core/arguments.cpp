#include "host/core/arguments.h"

#include <cstddef>

namespace host {

namespace {

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;

bool isHighSurrogate(char32_t unit)
{
    return unit >= kHighSurrogateFirst && unit <= kHighSurrogateLast;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast;
}

void appendUtf8(std::string &out, char32_t codePoint)
{
    const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(static_cast<unsigned char>(value))); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at the start of text, or 0 when it is not well formed. The ranges of the
// second byte are what rule out overlong forms, surrogates and code points past U+10FFFF.
std::size_t wellFormedSequenceLength(std::string_view text)
{
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return i < text.size() && (at(i) & 0xC0) == 0x80; };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < secondMin || at(1) > secondMax)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!continuation(i))
            return 0;
    }
    return length;
}

} // namespace

std::string WideToUtf8(const char16_t *text)
{
    if (text == nullptr)
        return {};
    return WideToUtf8(std::u16string_view(text));
}

std::string WideToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        if (isHighSurrogate(codePoint)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            codePoint = 0x10000 + ((codePoint - kHighSurrogateFirst) << 10) + (text[i + 1] - kLowSurrogateFirst);
            ++i;
        } else if (isLowSurrogate(codePoint)) {
            return {};
        }
        appendUtf8(out, codePoint);
    }
    return out;
}

std::string nativeToUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wellFormedSequenceLength(text.substr(i));
        if (length == 0)
            return {};
        i += length;
    }
    return std::string(text);
}

std::vector<std::string> CollectArguments(const std::optional<std::vector<NativeArgument>> &commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine || commandLine->empty())
        return arguments;
    arguments.reserve(commandLine->size() - 1);
    for (std::size_t i = 1; i < commandLine->size(); ++i) {
        const NativeArgument &argument = (*commandLine)[i];
        if (const auto *wide = std::get_if<std::u16string>(&argument))
            arguments.push_back(WideToUtf8(*wide));
        else
            arguments.push_back(nativeToUtf8(std::get<std::string>(argument)));
    }
    return arguments;
}

} // namespace host

#include "host/core/arguments.h"

#include <cstddef>

namespace host {

namespace {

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

std::vector<std::string> CollectArguments(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    if (argc <= 1 || argv == nullptr)
        return arguments;
    arguments.reserve(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i] != nullptr ? nativeToUtf8(argv[i]) : std::string());
    return arguments;
}

} // namespace host

// The HTTP library reads the Range header of every request before any handler of ours runs, with std::regex, which
// recurses once per character (some 600 bytes of stack each): a header line of a few kilobytes of digits overflows a
// worker's stack and ends the process. The library calls its parser through the dynamic linker, so this definition,
// in the server program itself, is the one every request meets: the same grammar, read by a loop.
#include <httplib.h>

#include <limits>
#include <string_view>

namespace httplib::detail {

// "bytes=" then ranges "first-last" separated by commas (spaces allowed after a comma), each number optional;
// false (the library answers 416) for anything else, a number too large, or a range whose first byte comes after
// its last.
bool parse_range_header(const std::string &s, Ranges &ranges)
{
    constexpr std::string_view unit = "bytes=";
    if (!std::string_view(s).starts_with(unit))
        return false;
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
    bool first = true;
    for (;;) {
        if (!first) {
            while (at < s.size() &&
                   (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\v' || s[at] == '\f' || s[at] == '\r'))
                ++at;
        }
        ssize_t from = -1;
        ssize_t to = -1;
        if (!digits(at, from) || at == s.size() || s[at] != '-')
            return false;
        ++at;
        if (!digits(at, to))
            return false;
        if (from != -1 && to != -1 && from > to)
            return false;
        ranges.emplace_back(from, to);
        if (at == s.size())
            return true;
        if (s[at] != ',')
            return false;
        ++at;
        first = false;
    }
}

} // namespace httplib::detail

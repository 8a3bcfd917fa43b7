/*
 * Finds where a request head ends as its bytes arrive, checking the head limits on the way, and
 * marks a blank Idempotency-Key value in a head already received. A HeadScanner keeps its place
 * between calls, so each feed must be given the same buffer grown by the new bytes. scanHead is
 * one feed of a fresh scanner. markBlankIdempotencyKey works only on the bytes up to the length
 * the scan reported.
 */
#include "core/request_head.h"

#include <algorithm>
#include <cctype>

namespace localserver {

HeadScan HeadScanner::feed(std::string_view received, const HeadLimits &limits)
{
    // A limit crossed while no line has ended yet is the request line's (414); once one line has
    // ended, it is the head's (431).
    const auto refused = [&] {
        return HeadScan{m_lines == 0 ? HeadScan::State::LineTooLong : HeadScan::State::TooLarge, 0};
    };
    for (std::size_t at = m_scanned; at < received.size(); ++at) {
        if (at >= limits.maxHeadBytes)
            return refused();
        if (received[at] != '\n') {
            if (m_lines == 0 && at - m_lineStart >= limits.maxRequestLineBytes)
                return refused();
            continue;
        }
        const std::size_t length = at - m_lineStart;
        // A line of nothing, or of a lone CR, is the empty line that ends the head, so a bare LF
        // ending a line is taken as well as CRLF.
        if (length == 0 || (length == 1 && received[m_lineStart] == '\r')) {
            m_scanned = at + 1;
            return HeadScan{HeadScan::State::Complete, at + 1};
        }
        // The request line and then at most maxHeaderLines header lines.
        if (++m_lines > limits.maxHeaderLines + 1)
            return HeadScan{HeadScan::State::TooLarge, 0};
        m_lineStart = at + 1;
    }
    // Everything seen so far lies inside an unfinished line, so the next feed resumes here instead
    // of rescanning.
    m_scanned = received.size();
    return HeadScan{};
}

HeadScan scanHead(std::string_view received, const HeadLimits &limits)
{
    HeadScanner scanner;
    return scanner.feed(received, limits);
}

std::size_t markBlankIdempotencyKey(std::string &head, std::size_t headLength)
{
    constexpr std::string_view name = "idempotency-key";
    // Starts at the end of the request line, so only header lines are looked at; each pass steps
    // onto the first byte of the next line.
    std::size_t lineStart = head.find('\n');
    while (lineStart != std::string::npos && lineStart + 1 < headLength) {
        ++lineStart;
        const std::size_t lineEnd = head.find('\n', lineStart);
        if (lineEnd == std::string::npos || lineEnd >= headLength)
            break;
        const std::size_t colon = head.find(':', lineStart);
        // The name must fill the whole text before the colon, with no space before it, matched
        // without regard to case. The value is blank when it holds only spaces and tabs, or
        // nothing, leaving out a trailing CR.
        if (colon < lineEnd && colon - lineStart == name.size() &&
            std::equal(name.begin(), name.end(), head.begin() + static_cast<std::ptrdiff_t>(lineStart),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            std::size_t valueEnd = lineEnd;
            if (valueEnd > colon + 1 && head[valueEnd - 1] == '\r')
                --valueEnd;
            bool blank = true;
            for (std::size_t i = colon + 1; i < valueEnd; ++i)
                blank = blank && (head[i] == ' ' || head[i] == '\t');
            if (blank) {
                head.insert(colon + 1, 1, '\x7f');
                ++headLength;
            }
        }
        // Searched again from the line's start because an insertion moved its newline one byte on;
        // a newline at or past the head's end stops the loop.
        lineStart = head.find('\n', lineStart) < headLength ? head.find('\n', lineStart) : std::string::npos;
    }
    return headLength;
}

} // namespace localserver

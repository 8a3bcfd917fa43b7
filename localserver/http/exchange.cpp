#include "http/exchange.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace localserver::http {
namespace {

// Of a request's method and path, the log keeps this many bytes.
constexpr std::size_t loggedMethodBytes = 16;
constexpr std::size_t loggedPathBytes = 160;

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// `text` with each control byte as \xNN, cut to `limit` bytes (its whole length said after the cut).
std::string loggable(std::string_view text, std::size_t limit)
{
    std::string out;
    std::size_t i = 0;
    for (; i < text.size() && out.size() < limit; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += text[i];
        }
    }
    if (i < text.size())
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace

const std::string *Request::header(std::string_view name) const
{
    for (const Header &header : headers) {
        if (sameIgnoringCase(header.name, name))
            return &header.value;
    }
    return nullptr;
}

void Response::json(int code, std::string text)
{
    status = code;
    contentType = "application/json; charset=utf-8";
    body = std::move(text);
}

std::string loggedRequest(std::string_view method, std::string_view path)
{
    return loggable(method, loggedMethodBytes) + " " + loggable(path, loggedPathBytes);
}

} // namespace localserver::http

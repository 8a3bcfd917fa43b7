/*
 * Finds the first part named "mediaFile" in a multipart/form-data body by scanning for its
 * boundary. readUploadForm takes the boundary from the Content-Type through parameter() and
 * headerParameters(), walks the parts one delimiter at a time, and reads each part's
 * Content-Disposition header to decide whether it is the file. It stops at that part, so nothing
 * after it is checked. The returned content is a view into `body`, which must outlive the form.
 */
#include "core/upload_form.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace localserver {
namespace {

// Longest boundary a multipart body may use.
constexpr std::size_t maxBoundaryBytes = 70;

// Only spaces and tabs are trimmed: header lines are already split at CRLF before they get here.
std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The parameters of a header value such as `form-data; name="mediaFile"; filename="a.jpg"`: each name (in lower
// case) with its value, a quoted value unquoted (a backslash keeps the character after it).
std::vector<std::pair<std::string, std::string>> headerParameters(std::string_view value)
{
    std::vector<std::pair<std::string, std::string>> parameters;
    // Parameters start after the first ';', so the leading value ("form-data",
    // "multipart/form-data") is never read as one.
    std::size_t at = value.find(';');
    while (at != std::string_view::npos && at < value.size()) {
        ++at;
        const std::size_t equals = value.find_first_of("=;", at);
        // A segment without '=' is skipped. For "form-data; flag; name=x", "flag" is passed over
        // and scanning resumes at the ';' before "name".
        if (equals == std::string_view::npos || value[equals] == ';') {
            at = equals;
            continue;
        }
        std::string name(trimmed(value.substr(at, equals - at)));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        at = equals + 1;
        while (at < value.size() && (value[at] == ' ' || value[at] == '\t'))
            ++at;
        std::string text;
        if (at < value.size() && value[at] == '"') {
            // A quoted value runs to the next unescaped quote. `filename="a\"b.jpg"` yields
            // a"b.jpg, and an unclosed quote takes the rest of the value.
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                text += value[at];
            }
            // Anything between the closing quote and the next ';' is ignored.
            at = value.find(';', at);
        } else {
            const std::size_t end = value.find(';', at);
            text = trimmed(value.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            at = end;
        }
        parameters.emplace_back(std::move(name), std::move(text));
    }
    return parameters;
}

std::optional<std::string> parameter(std::string_view value, std::string_view name)
{
    // The first parameter of that name wins. `name` must be lower case, since the keys were
    // lowered.
    for (auto &[key, text] : headerParameters(value)) {
        if (key == name)
            return std::move(text);
    }
    return std::nullopt;
}

} // namespace

std::optional<UploadForm> readUploadForm(std::string_view contentType, std::string_view body, std::size_t fileLimit)
{
    const std::optional<std::string> boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > maxBoundaryBytes)
        return std::nullopt;
    const std::string delimiter = "--" + *boundary;
    // A delimiter only counts at the start of a line, so "--boundary" in the middle of a line of
    // content stays content.
    const std::string partEnd = "\r\n" + delimiter;

    // The first delimiter opens the body or a line of its own after a preamble.
    std::size_t at = delimiter.size();
    if (!body.starts_with(delimiter)) {
        const std::size_t found = body.find(partEnd);
        if (found == std::string_view::npos)
            return std::nullopt;
        at = found + partEnd.size();
    }

    UploadForm form;
    for (;;) {
        // After a delimiter: "--" closes the body, else (past any padding) a line break opens a part.
        if (body.substr(at).starts_with("--"))
            return form;
        // Padding after a delimiter is allowed before its line break.
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t'))
            ++at;
        if (!body.substr(at).starts_with("\r\n"))
            return std::nullopt;
        at += 2;
        // A part with no headers starts with its blank line at once. headersEnd is then `at`, and
        // its content starts two bytes later (see contentStart).
        const std::size_t headersEnd = body.substr(at).starts_with("\r\n") ? at : body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos)
            return std::nullopt;
        bool isFile = false;
        std::string filename;
        for (std::size_t line = at; line < headersEnd;) {
            std::size_t lineEnd = body.find("\r\n", line);
            // The last header line ends at headersEnd, not at the CRLF that opens the blank line.
            if (lineEnd == std::string_view::npos || lineEnd > headersEnd)
                lineEnd = headersEnd;
            const std::string_view header = body.substr(line, lineEnd - line);
            const std::size_t colon = header.find(':');
            if (colon != std::string_view::npos &&
                sameLetters(trimmed(header.substr(0, colon)), "Content-Disposition")) {
                const std::string_view value = header.substr(colon + 1);
                // Set again for each Content-Disposition line, so the last one in a part decides.
                isFile = parameter(value, "name") == "mediaFile";
                filename = parameter(value, "filename").value_or(std::string());
            }
            line = lineEnd + 2;
        }
        // For example, with headers at 10..29, headersEnd is 30 and the content starts at 34, past
        // "\r\n\r\n".
        const std::size_t contentStart = headersEnd == at ? at + 2 : headersEnd + 4;
        const std::size_t contentEnd = body.find(partEnd, contentStart);
        if (contentEnd == std::string_view::npos)
            return std::nullopt;
        // Parts that are not the file, and later "mediaFile" parts, are stepped over.
        if (isFile && !form.found) {
            form.found = true;
            form.filename = std::move(filename);
            const std::size_t length = contentEnd - contentStart;
            form.fileTooLarge = length > fileLimit;
            if (!form.fileTooLarge)
                form.content = body.substr(contentStart, length);
            // The rest of the body is of no use.
            return form;
        }
        at = contentEnd + partEnd.size();
    }
}

} // namespace localserver

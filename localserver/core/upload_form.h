#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

// The part "mediaFile" of an upload sent as multipart/form-data.
struct UploadForm {
    bool found = false;        // the body has a part named "mediaFile" (the first one counts)
    bool fileTooLarge = false; // its content is longer than the limit (and is then left empty)
    std::string filename;      // as the client named it, never used as a name on disk
    std::string_view content;  // a view into the body read
};

// The part "mediaFile" of `body`, sent with the Content-Type `contentType` (whose boundary parameter separates the
// parts); nullopt when the body is not well formed as such (no boundary of 1 to 70 characters, no delimiter, a part
// whose headers or content do not end). Read by plain scanning, in time linear in the body: the HTTP library's own
// multipart reader matches each part's headers with std::regex, which recurses once per character.
std::optional<UploadForm> readUploadForm(std::string_view contentType, std::string_view body, std::size_t fileLimit);

} // namespace localserver

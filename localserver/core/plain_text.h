#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Stored texts on their way into the records and out to a mail, a message or the invoice PDF.
namespace localserver::plain_text {

// The first character of `text` (UTF-8) that a field may not hold, as "U+0009"; nullopt when there is none. No field
// holds a control character (U+0000–U+001F, U+007F–U+009F); a one-line field holds no line break either (U+2028,
// U+2029 too), while a multi-line one keeps its line feeds, carriage returns and tabs.
std::optional<std::string> refusedCharacter(std::string_view text, bool multiline);

// `text` (UTF-8) for one line of a mail header or a message: every control character and line break becomes a
// space, so a stored value never starts a header or a line of its own.
std::string oneLine(std::string_view text);

// A value set beside other text: wrapped in U+2068 FIRST STRONG ISOLATE … U+2069 POP DIRECTIONAL ISOLATE when it
// holds right-to-left letters or direction controls (a U+202E in a customer's name), so it cannot turn its
// neighbours around; an isolate it pops without opening is dropped and one it leaves open is closed. Any other value
// comes back as it is.
QString isolated(const QString &value);
std::string isolated(const std::string &value);

} // namespace localserver::plain_text

/*
 * Checks and rewrites stored UTF-8 texts. refusedCharacter and oneLine walk the bytes code point
 * by code point through codePointAt, judging each with isControl and isLineBreak. isolated works
 * on UTF-16 QStrings: it first scans with turnsDirection and wraps only when needed, balancing the
 * value's own isolates. No state is shared; the std::string overload converts through QString.
 */
#include "core/plain_text.h"

#include <cstdio>

namespace localserver::plain_text {
namespace {

// The code point starting at `at` of UTF-8 (the JSON reader takes valid UTF-8 only), and its length in bytes; a
// sequence cut short by the end of the text reads as its first byte.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t &length)
{
    const auto byte = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(text[at + i])); };
    const char32_t first = byte(0);
    // The lead byte sets the length: "é" is C3 A9, and 0xC3 < 0xE0 gives 2, decoding to (0x03 <<
    // 6) | 0x29 = 0xE9.
    length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    // A sequence cut short falls to the default branch and reads as its first byte alone.
    if (at + length > text.size())
        length = 1;
    switch (length) {
    case 2:
        return ((first & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((first & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
        return ((first & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default:
        return first;
    }
}

bool isControl(char32_t c)
{
    // This covers C0 controls, DEL and the C1 range.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isLineBreak(char32_t c)
{
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// The code point at `at` of `value`, moving `at` past it; a lone surrogate reads as itself.
char32_t nextCodePoint(const QString &value, qsizetype &at)
{
    const QChar first = value.at(at++);
    // A surrogate pair is joined so that a right-to-left letter outside the BMP gets its real
    // direction.
    if (first.isHighSurrogate() && at < value.size() && value.at(at).isLowSurrogate())
        return QChar::surrogateToUcs4(first, value.at(at++));
    return first.unicode();
}

bool opensIsolate(QChar::Direction direction)
{
    return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

bool turnsDirection(const QString &value)
{
    for (qsizetype at = 0; at < value.size();) {
        // One right-to-left letter, Arabic digit or embedding, override or isolate control is
        // enough to need wrapping.
        switch (QChar::direction(nextCodePoint(value, at))) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> refusedCharacter(std::string_view text, bool multiline)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t c = codePointAt(text, at, length);
        // A multi-line field lets these five through, but every other control is still refused.
        const bool allowed = multiline && (c == '\n' || c == '\r' || c == '\t' || c == 0x2028 || c == 0x2029);
        if (!allowed && (isControl(c) || isLineBreak(c))) {
            char name[16];
            // A tab in a one-line field gives "U+0009", since %04X pads to at least four hex
            // digits.
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
            return std::string(name);
        }
        at += length;
    }
    return std::nullopt;
}

std::string oneLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t c = codePointAt(text, at, length);
        // A multi-byte break such as U+2028 (three bytes) becomes one space, so the output can be
        // shorter than the input.
        if (isControl(c) || isLineBreak(c))
            out += ' ';
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

QString isolated(const QString &value)
{
    if (!turnsDirection(value))
        return value;
    QString out;
    out.reserve(value.size() + 4);
    out += QChar(char16_t(0x2068));
    // This counts the isolates the value opened and has not yet closed.
    int open = 0;
    for (qsizetype at = 0; at < value.size();) {
        const qsizetype start = at;
        const char32_t c = nextCodePoint(value, at);
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirPDI) {
            // A pop with nothing of the value's own to pop would end the wrapping early.
            if (open == 0)
                continue;
            --open;
        } else if (opensIsolate(direction)) {
            ++open;
        }
        // The whole span is copied, so a surrogate pair stays intact.
        out += QStringView(value).sliced(start, at - start);
    }
    // Each isolate the value left open is closed before the outer U+2069, so the outer pop closes
    // the outer FSI.
    for (; open > 0; --open)
        out += QChar(char16_t(0x2069));
    out += QChar(char16_t(0x2069));
    return out;
}

std::string isolated(const std::string &value)
{
    return isolated(QString::fromStdString(value)).toStdString();
}

} // namespace localserver::plain_text

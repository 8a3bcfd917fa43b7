/*
 * Decides whether a string can reorder the text beside it and, when it can, wraps it in a
 * first-strong isolate and a pop. turnsDirection walks the code points and stops at the first
 * right-to-left or explicit direction class. isolated uses the same walk to copy the value,
 * counting the value's own isolate openers and closers so the isolates in the result balance.
 */
#include "toolkit/text_direction.h"

namespace toolkit {

namespace {

constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;

// The code point at `at` of `value`, moving `at` past it; a lone surrogate reads as itself.
char32_t nextCodePoint(const QString &value, qsizetype &at)
{
    const QChar first = value.at(at++);
    // A high surrogate followed by a low one forms a single code point and moves `at` past both
    // units. A surrogate without its partner falls through to the line below.
    if (first.isHighSurrogate() && at < value.size() && value.at(at).isLowSurrogate())
        return QChar::surrogateToUcs4(first, value.at(at++));
    return first.unicode();
}

bool opensIsolate(QChar::Direction direction)
{
    return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

} // namespace

bool turnsDirection(const QString &value)
{
    for (qsizetype at = 0; at < value.size();) {
        // DirAN (Arabic numbers) counts here, while European digits and left-to-right letters fall
        // to the default branch.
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

QString isolated(const QString &value)
{
    if (!turnsDirection(value))
        return value;
    QString out;
    // The reserve leaves room for the wrapping pair and two closers; a longer result just grows
    // the string.
    out.reserve(value.size() + 4);
    out += QChar(char16_t(firstStrongIsolate));
    int open = 0;
    for (qsizetype at = 0; at < value.size();) {
        const qsizetype start = at;
        const char32_t c = nextCodePoint(value, at);
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirPDI) {
            // A pop with nothing of the value's own to pop would close the wrapping.
            if (open == 0)
                continue;
            --open;
        } else if (opensIsolate(direction)) {
            ++open;
        }
        // The original code units are copied, so surrogate pairs and lone surrogates pass through
        // unchanged.
        out += QStringView(value).sliced(start, at - start);
    }
    // Each isolate the value left open is closed before the outer pop. For example, a value with
    // one stray RLI becomes FSI, value, PDI, PDI.
    for (; open > 0; --open)
        out += QChar(char16_t(popDirectionalIsolate));
    out += QChar(char16_t(popDirectionalIsolate));
    return out;
}

} // namespace toolkit

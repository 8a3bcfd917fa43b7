#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include "toolkit/icon_family.h"

namespace toolkit {

// Icon fonts installed by the system's font packages, drawn by code point. Each family is loaded into the
// application's font database on first use; a family whose file is missing draws nothing (its font falls back to
// the default family, which lacks the code points), and available() says so.
class IconFont {
public:
    using Family = IconFamily;

    // Loads the family if needed; false when its file could not be found or read.
    static bool available(Family family);
    // The family's font at `pixelSize`.
    static QFont font(Family family, int pixelSize);
    // The text that draws one symbol.
    static QString glyph(char32_t codePoint);
    // The symbol as an icon of any size, drawn in `colour` (the palette's text colour when invalid). The code point
    // goes through resolve() first.
    static QIcon icon(Family family, char32_t codePoint, const QColor &colour = {});
    // Whether the installed font of the family draws `codePoint`.
    static bool supports(Family family, char32_t codePoint);
    // The code point to draw for `codePoint`. The system's Material Design Icons font is of the generation that
    // numbered its symbols U+F001 onwards; later generations moved the same symbols to U+F0001 onwards (a 0 after
    // the F). Such a code point the installed font lacks is mapped back, so both numberings draw. Symbols added
    // after the installed generation stay missing.
    static char32_t resolve(Family family, char32_t codePoint);
    // The font files searched for a family, in order.
    static QStringList candidateFiles(Family family);
};

} // namespace toolkit

#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace toolkit {

// Icon fonts installed by the system's font packages, drawn by code point. Each family is loaded into the
// application's font database on first use; a family whose file is missing draws nothing (its font falls back to
// the default family, which lacks the code points), and available() says so.
class IconFont {
public:
    enum class Family {
        FontAwesome,         // Font Awesome 4
        MaterialDesignIcons, // the community Material Design Icons
        MaterialIcons,       // Google's Material icons
    };

    // Loads the family if needed; false when its file could not be found or read.
    static bool available(Family family);
    // The family's font at `pixelSize`.
    static QFont font(Family family, int pixelSize);
    // The text that draws one symbol.
    static QString glyph(char32_t codePoint);
    // The symbol as an icon of any size, drawn in `colour` (the palette's text colour when invalid).
    static QIcon icon(Family family, char32_t codePoint, const QColor &colour = {});
    // The font files searched for a family, in order.
    static QStringList candidateFiles(Family family);
};

} // namespace toolkit

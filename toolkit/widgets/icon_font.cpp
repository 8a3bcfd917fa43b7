/*
 * Loads icon fonts from fixed font files on first use and turns their code points into QIcons
 * drawn as text. available() searches a family's candidate files once and keeps the family name
 * the font database reports; font(), supports() and resolve() all rely on that name. A failed
 * search leaves the name empty, so later calls report the family unavailable without searching
 * again. GlyphIconEngine keeps only family, code point and colour and draws the glyph at paint
 * time, sized to the requested rectangle.
 */
#include "toolkit/widgets/icon_font.h"

#include <map>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QRawFont>

namespace toolkit {

namespace {

// Load state of one family; tried keeps the file search to a single attempt per run, even when no
// file loads.
struct LoadedFamily {
    bool tried = false;
    QString name; // empty when loading failed
};

LoadedFamily &loaded(IconFont::Family family)
{
    static std::map<IconFont::Family, LoadedFamily> families;
    // operator[] creates an entry that is not tried and has no name the first time a family is
    // looked up.
    return families[family];
}

// Paints one code point of an icon font centred in the requested rectangle, so the icon stays sharp at any size.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(IconFont::Family family, char32_t codePoint, QColor colour)
        : m_family(family)
        , m_codePoint(codePoint)
        , m_colour(std::move(colour))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // An invalid colour makes the icon take the palette's window text colour at each paint, so
        // a palette change recolours it.
        QColor colour = m_colour.isValid() ? m_colour : QApplication::palette().color(QPalette::WindowText);
        if (mode == QIcon::Disabled)
            colour.setAlphaF(0.38F);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The pixel size is the smaller side, at least 1: a 24×16 rectangle gets a 16 px glyph,
        // and an empty one still gets a valid size.
        painter->setFont(IconFont::font(m_family, qMax(1, qMin(rect.width(), rect.height()))));
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignCenter, IconFont::glyph(IconFont::resolve(m_family, m_codePoint)));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Filled transparent first, so only the glyph shows when the pixmap is drawn over other
        // content.
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_family, m_codePoint, m_colour); }

private:
    IconFont::Family m_family;
    char32_t m_codePoint;
    QColor m_colour;
};

} // namespace

QStringList IconFont::candidateFiles(Family family)
{
    switch (family) {
    case Family::FontAwesome:
        return {QStringLiteral("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"),
                QStringLiteral("/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"),
                QStringLiteral("/usr/share/fonts/opentype/font-awesome/FontAwesome.otf")};
    case Family::MaterialDesignIcons:
        return {QStringLiteral("/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"),
                QStringLiteral("/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf")};
    case Family::MaterialIcons:
        return {QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")};
    }
    return {};
}

bool IconFont::available(Family family)
{
    LoadedFamily &entry = loaded(family);
    if (!entry.tried) {
        entry.tried = true;
        for (const QString &file : candidateFiles(family)) {
            if (!QFile::exists(file))
                continue;
            // addApplicationFont gives a negative id on failure; the first file yielding a family
            // name wins and the rest are skipped.
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (!names.isEmpty()) {
                entry.name = names.first();
                break;
            }
        }
    }
    return !entry.name.isEmpty();
}

QFont IconFont::font(Family family, int pixelSize)
{
    available(family);
    QFont result(loaded(family).name);
    result.setPixelSize(pixelSize);
    result.setStyleStrategy(QFont::NoFontMerging); // a missing glyph must not be drawn from another font
    return result;
}

QString IconFont::glyph(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

bool IconFont::supports(Family family, char32_t codePoint)
{
    // available() is checked first, so the raw font is only built for a family whose file loaded.
    return available(family) && QRawFont::fromFont(font(family, 16)).supportsCharacter(codePoint);
}

char32_t IconFont::resolve(Family family, char32_t codePoint)
{
    constexpr char32_t newFirst = 0xF0000;
    constexpr char32_t newLast = 0xF0FFF;
    constexpr char32_t oldFirst = 0xF000;
    // Only MaterialDesignIcons code points inside newFirst..newLast are remapped; everything else
    // is returned as given.
    if (family != Family::MaterialDesignIcons || codePoint < newFirst || codePoint > newLast)
        return codePoint;
    // Icons repaint often; the font is asked once per code point.
    static QHash<char32_t, char32_t> resolved;
    const auto known = resolved.constFind(codePoint);
    if (known != resolved.constEnd())
        return *known;
    // When the font lacks the code point it shifts to the older range: 0xF0123 becomes 0xF000 +
    // 0x123 = 0xF123. Either outcome is cached for the rest of the run.
    const char32_t drawn = supports(family, codePoint) ? codePoint : oldFirst + (codePoint - newFirst);
    resolved.insert(codePoint, drawn);
    return drawn;
}

QIcon IconFont::icon(Family family, char32_t codePoint, const QColor &colour)
{
    // QIcon owns the engine; clone() copies its three fields for each copy of the icon that needs
    // one.
    return QIcon(new GlyphIconEngine(family, codePoint, colour));
}

} // namespace toolkit

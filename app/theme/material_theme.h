#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

#include "toolkit/widgets/form_field.h"

class QApplication;

enum class Brightness { Light, Dark };

// The Material 3 colour roles of one theme. Screens take every colour from these roles (through
// MaterialTheme::active()), never from literals, so that a theme switch recolours them all.
struct ColorScheme {
    Brightness brightness = Brightness::Light;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor primaryFixed;
    QColor primaryFixedDim;
    QColor onPrimaryFixed;
    QColor onPrimaryFixedVariant;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor secondaryFixed;
    QColor secondaryFixedDim;
    QColor onSecondaryFixed;
    QColor onSecondaryFixedVariant;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor tertiaryFixed;
    QColor tertiaryFixedDim;
    QColor onTertiaryFixed;
    QColor onTertiaryFixedVariant;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor inverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;
};

// One text style of the text theme: size in logical pixels, weight, letter spacing and colour.
struct TextStyle {
    int pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    qreal letterSpacing = 0;
    QColor color;

    // `base` (the application's font family) at this size, weight and spacing.
    QFont font(const QFont &base) const;
};

// The Material 3 type scale, the toolkit's default text styles.
struct TextTheme {
    TextStyle displayLarge{57, QFont::Normal, -0.25, {}};
    TextStyle displayMedium{45, QFont::Normal, 0, {}};
    TextStyle displaySmall{36, QFont::Normal, 0, {}};
    TextStyle headlineLarge{32, QFont::Normal, 0, {}};
    TextStyle headlineMedium{28, QFont::Normal, 0, {}};
    TextStyle headlineSmall{24, QFont::Normal, 0, {}};
    TextStyle titleLarge{22, QFont::Normal, 0, {}};
    TextStyle titleMedium{16, QFont::Medium, 0.15, {}};
    TextStyle titleSmall{14, QFont::Medium, 0.1, {}};
    TextStyle bodyLarge{16, QFont::Normal, 0.5, {}};
    TextStyle bodyMedium{14, QFont::Normal, 0.25, {}};
    TextStyle bodySmall{12, QFont::Normal, 0.4, {}};
    TextStyle labelLarge{14, QFont::Medium, 0.1, {}};
    TextStyle labelMedium{12, QFont::Medium, 0.5, {}};
    TextStyle labelSmall{11, QFont::Medium, 0.5, {}};

    // The same styles, every one in `color`.
    TextTheme withColor(const QColor &color) const;
};

// Everything one theme gives the running application.
struct AppTheme {
    ColorScheme colorScheme;
    TextTheme textTheme;
    QFont font;       // the application font: body text
    QPalette palette; // the scheme mapped onto the palette roles that Qt's widgets draw with
    toolkit::FieldDecoration inputDecoration;

    bool isDark() const { return colorScheme.brightness == Brightness::Dark; }
};

class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void themeChanged();
};

// Builds the light and the dark theme of the application and makes one of them the running look.
//
// Widgets that draw with roles the palette lacks (tertiary, containers, error) read them from active() and follow a
// switch through the palette-change event every widget receives, or through MaterialTheme::notifier().
class MaterialTheme {
public:
    explicit MaterialTheme(TextTheme textTheme = {});

    const TextTheme &textTheme() const { return m_textTheme; }

    AppTheme light() const;
    AppTheme dark() const;
    AppTheme theme(const ColorScheme &colorScheme) const;

    static ColorScheme lightScheme();
    static ColorScheme darkScheme();

    // Makes `theme` the look of the running application: style, font, field decoration and palette are replaced at
    // once on every open window, without reopening anything. A switch between the two themes only recolours and
    // repaints: the application carries no style sheet, and what the palette cannot say (cards, tool tips) is drawn
    // by MaterialStyle from active(). Needs a QApplication.
    static void apply(const AppTheme &theme);
    // apply(), seen as a cross-fade: every visible window shows its old look over the new one, fading out over
    // switchDurationMs. The new colours are in place at once; the cover only hides the change while it fades, and
    // lets every click through.
    static void switchTo(const AppTheme &theme);
    static constexpr int switchDurationMs = 200;
    // The theme last applied; the dark theme before any was applied, as the application starts dark by default.
    static const AppTheme &active();
    // Emits themeChanged() after each apply().
    static ThemeNotifier *notifier();

private:
    TextTheme m_textTheme;
};

#include "theme/material_theme.h"

#include <cstdint>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStyle>
#include <QToolTip>

#include "theme/material_style.h"

namespace {

QColor rgb(std::uint32_t value)
{
    return QColor::fromRgb(QRgb(0xFF000000u | value));
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// `color` at `alpha` laid on the opaque `under`.
QColor blended(const QColor &color, qreal alpha, const QColor &under)
{
    const auto mix = [alpha](int top, int bottom) { return qRound(top * alpha + bottom * (1 - alpha)); };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

QPalette paletteFor(const ColorScheme &s)
{
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surface);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Button, s.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::BrightText, s.surfaceContainerLowest);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::LinkVisited, s.tertiary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.surface);
    // Bevels and frames: Dark is also the outline of every form field.
    p.setColor(QPalette::Light, s.surfaceBright);
    p.setColor(QPalette::Midlight, s.surfaceContainerHigh);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, s.shadow);

    // Disabled content is the on-surface colour at 38 %, disabled containers at 12 %.
    const QColor disabledContent = withAlpha(s.onSurface, 0.38);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, disabledContent);
    // A disabled button's face is that container laid on the surface already: the style works its bevel and
    // gradient out of an opaque colour, and a translucent one came out as a face of the text's own colour (a
    // dialog's disabled "Open" was blank).
    const QColor disabledFace = blended(s.onSurface, 0.12, s.surface);
    p.setColor(QPalette::Disabled, QPalette::Button, disabledFace);
    // Its caption dimmed, yet still read at 3:1 against that face.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, blended(s.onSurface, 0.5, disabledFace));
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(s.onSurface, 0.12));
    return p;
}

// A widget drawn under a style sheet (its own or an ancestor's) holds the palette it had when it was polished, so
// those widgets are polished again, parents before children, to take the new one; every other widget follows the
// application's palette by itself.
void repolishStyleSheetWidgets(QWidget *widget, const QStyle *applicationStyle)
{
    QStyle *style = widget->style();
    if (style != applicationStyle) {
        style->unpolish(widget);
        style->polish(widget);
        widget->update();
    }
    for (QObject *child : widget->children())
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            repolishStyleSheetWidgets(childWidget, applicationStyle);
}

AppTheme &activeTheme()
{
    static AppTheme theme = MaterialTheme().dark();
    return theme;
}

} // namespace

QFont TextStyle::font(const QFont &base) const
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

TextTheme TextTheme::withColor(const QColor &color) const
{
    TextTheme t = *this;
    for (TextStyle *style : {&t.displayLarge, &t.displayMedium, &t.displaySmall, &t.headlineLarge, &t.headlineMedium,
                             &t.headlineSmall, &t.titleLarge, &t.titleMedium, &t.titleSmall, &t.bodyLarge,
                             &t.bodyMedium, &t.bodySmall, &t.labelLarge, &t.labelMedium, &t.labelSmall})
        style->color = color;
    return t;
}

MaterialTheme::MaterialTheme(TextTheme textTheme)
    : m_textTheme(std::move(textTheme))
{}

ColorScheme MaterialTheme::lightScheme()
{
    ColorScheme s;
    s.brightness = Brightness::Light;
    s.primary = rgb(0x00687B);
    s.onPrimary = rgb(0xFFFFFF);
    s.primaryContainer = rgb(0xAEECFF);
    s.onPrimaryContainer = rgb(0x001F26);
    s.primaryFixed = rgb(0xAEECFF);
    s.primaryFixedDim = rgb(0x85D2E7);
    s.onPrimaryFixed = rgb(0x001F26);
    s.onPrimaryFixedVariant = rgb(0x004E5D);
    s.secondary = rgb(0x4B6269);
    s.onSecondary = rgb(0xFFFFFF);
    s.secondaryContainer = rgb(0xCEE7EF);
    s.onSecondaryContainer = rgb(0x061F25);
    s.secondaryFixed = rgb(0xCEE7EF);
    s.secondaryFixedDim = rgb(0xB2CBD3);
    s.onSecondaryFixed = rgb(0x061F25);
    s.onSecondaryFixedVariant = rgb(0x344A51);
    s.tertiary = rgb(0x575C7E);
    s.onTertiary = rgb(0xFFFFFF);
    s.tertiaryContainer = rgb(0xDEE1FF);
    s.onTertiaryContainer = rgb(0x141937);
    s.tertiaryFixed = rgb(0xDEE1FF);
    s.tertiaryFixedDim = rgb(0xBFC4EB);
    s.onTertiaryFixed = rgb(0x141937);
    s.onTertiaryFixedVariant = rgb(0x3F4565);
    s.error = rgb(0xBA1A1A);
    s.onError = rgb(0xFFFFFF);
    s.errorContainer = rgb(0xFFDAD6);
    s.onErrorContainer = rgb(0x410002);
    s.surface = rgb(0xF5FAFC);
    s.onSurface = rgb(0x171C1E);
    s.surfaceDim = rgb(0xD5DBDD);
    s.surfaceBright = rgb(0xF5FAFC);
    s.surfaceContainerLowest = rgb(0xFFFFFF);
    s.surfaceContainerLow = rgb(0xEFF4F7);
    s.surfaceContainer = rgb(0xE9EFF1);
    s.surfaceContainerHigh = rgb(0xE4E9EB);
    s.surfaceContainerHighest = rgb(0xDEE3E6);
    s.onSurfaceVariant = rgb(0x3F484B);
    s.outline = rgb(0x70797C);
    s.outlineVariant = rgb(0xBFC8CB);
    s.shadow = rgb(0x000000);
    s.scrim = rgb(0x000000);
    s.inverseSurface = rgb(0x2C3133);
    s.inversePrimary = rgb(0x85D2E7);
    s.surfaceTint = rgb(0x00687B);
    return s;
}

ColorScheme MaterialTheme::darkScheme()
{
    ColorScheme s;
    s.brightness = Brightness::Dark;
    s.primary = rgb(0x85D2E7);
    s.onPrimary = rgb(0x003641);
    s.primaryContainer = rgb(0x004E5D);
    s.onPrimaryContainer = rgb(0xAEECFF);
    s.primaryFixed = rgb(0xAEECFF);
    s.primaryFixedDim = rgb(0x85D2E7);
    s.onPrimaryFixed = rgb(0x001F26);
    s.onPrimaryFixedVariant = rgb(0x004E5D);
    s.secondary = rgb(0xB2CBD3);
    s.onSecondary = rgb(0x1D343A);
    s.secondaryContainer = rgb(0x344A51);
    s.onSecondaryContainer = rgb(0xCEE7EF);
    s.secondaryFixed = rgb(0xCEE7EF);
    s.secondaryFixedDim = rgb(0xB2CBD3);
    s.onSecondaryFixed = rgb(0x061F25);
    s.onSecondaryFixedVariant = rgb(0x344A51);
    s.tertiary = rgb(0xBFC4EB);
    s.onTertiary = rgb(0x292E4D);
    s.tertiaryContainer = rgb(0x3F4565);
    s.onTertiaryContainer = rgb(0xDEE1FF);
    s.tertiaryFixed = rgb(0xDEE1FF);
    s.tertiaryFixedDim = rgb(0xBFC4EB);
    s.onTertiaryFixed = rgb(0x141937);
    s.onTertiaryFixedVariant = rgb(0x3F4565);
    s.error = rgb(0xFFB4AB);
    s.onError = rgb(0x690005);
    s.errorContainer = rgb(0x93000A);
    s.onErrorContainer = rgb(0xFFDAD6);
    s.surface = rgb(0x0F1416);
    s.onSurface = rgb(0xDEE3E6);
    s.surfaceDim = rgb(0x0F1416);
    s.surfaceBright = rgb(0x343A3C);
    s.surfaceContainerLowest = rgb(0x090F11);
    s.surfaceContainerLow = rgb(0x171C1E);
    s.surfaceContainer = rgb(0x1B2022);
    s.surfaceContainerHigh = rgb(0x252B2D);
    s.surfaceContainerHighest = rgb(0x303638);
    s.onSurfaceVariant = rgb(0xBFC8CB);
    s.outline = rgb(0x899295);
    s.outlineVariant = rgb(0x3F484B);
    s.shadow = rgb(0x000000);
    s.scrim = rgb(0x000000);
    s.inverseSurface = rgb(0xDEE3E6);
    s.inversePrimary = rgb(0x00687B);
    s.surfaceTint = rgb(0x85D2E7);
    return s;
}

AppTheme MaterialTheme::light() const
{
    return theme(lightScheme());
}

AppTheme MaterialTheme::dark() const
{
    return theme(darkScheme());
}

AppTheme MaterialTheme::theme(const ColorScheme &colorScheme) const
{
    AppTheme t;
    t.colorScheme = colorScheme;
    t.textTheme = m_textTheme.withColor(colorScheme.onSurface);
    t.font = QFont();
    t.font.setPixelSize(m_textTheme.bodyMedium.pixelSize);
    t.palette = paletteFor(colorScheme);
    t.inputDecoration.errorColor = colorScheme.error;
    // Every input field is outlined in black. On the dark theme's surface black would leave a field without a visible
    // edge, so there the outline takes the scheme's outline colour.
    t.inputDecoration.outlineColor =
        colorScheme.brightness == Brightness::Light ? QColor(Qt::black) : colorScheme.outline;
    t.inputDecoration.cornerRadius = 5;
    t.inputDecoration.labelGap = 4;
    t.inputDecoration.dense = true;
    return t;
}

void MaterialTheme::apply(const AppTheme &theme)
{
    activeTheme() = theme;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Native styles (Windows' in particular) draw many controls without the palette; Fusion honours every role, so
    // the dark theme really is dark everywhere, and MaterialStyle draws from the scheme what Fusion shades from the
    // window colour. Set once per application: it reads the active scheme whenever it paints.
    static QPointer<QStyle> installed;
    if (!installed) {
        auto *style = new MaterialStyle;
        QApplication::setStyle(style);
        installed = style;
    }
    // The fields read their decoration when the palette change reaches them, so it goes first.
    toolkit::FormField::setDecoration(theme.inputDecoration);
    // Both themes share the font: setting it again would relayout every widget for nothing.
    if (QApplication::font() != theme.font)
        QApplication::setFont(theme.font);
    // A switch changes colours only: the palette, and what MaterialStyle reads from the active scheme when it
    // paints (cards, tool tips, check boxes, text box frames). No application style sheet is set, as setting one
    // re-polishes every open widget, which took over a second on a full dashboard; only the widgets under a style
    // sheet of their own are polished again.
    QApplication::setPalette(theme.palette);
    QToolTip::setPalette(theme.palette);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Each window, hidden ones included, resolves its palette now and hands it down to its children.
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &changed);
        repolishStyleSheetWidgets(window, QApplication::style());
    }
    emit notifier()->themeChanged();
}

void MaterialTheme::switchTo(const AppTheme &theme)
{
    // Each window's old look, taken before anything changes.
    QList<QLabel *> covers;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->size().isEmpty())
                continue;
            auto *cover = new QLabel(window);
            cover->setObjectName(QStringLiteral("themeSwitchCover"));
            cover->setAttribute(Qt::WA_TransparentForMouseEvents);
            cover->setPixmap(window->grab());
            cover->setGeometry(window->rect());
            cover->hide();
            covers << cover;
        }
    }
    apply(theme);
    for (QLabel *cover : covers) {
        auto *opacity = new QGraphicsOpacityEffect(cover);
        opacity->setOpacity(1);
        cover->setGraphicsEffect(opacity);
        cover->show();
        cover->raise();
        auto *fade = new QPropertyAnimation(opacity, "opacity", cover);
        fade->setDuration(switchDurationMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
        fade->start();
    }
}

const AppTheme &MaterialTheme::active()
{
    return activeTheme();
}

ThemeNotifier *MaterialTheme::notifier()
{
    static ThemeNotifier instance;
    return &instance;
}

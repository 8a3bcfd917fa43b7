#include "theme/material_theme.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/icon_font.h"

namespace {

QRgb opaque(QRgb value)
{
    return 0xFF000000u | value;
}

TEST(MaterialTheme, SchemesCarryEveryColourRole)
{
    const struct {
        const char *role;
        QColor ColorScheme::*member;
        QRgb light;
        QRgb dark;
    } cases[] = {
        {"primary", &ColorScheme::primary, 0x00687B, 0x85D2E7},
        {"onPrimary", &ColorScheme::onPrimary, 0xFFFFFF, 0x003641},
        {"primaryContainer", &ColorScheme::primaryContainer, 0xAEECFF, 0x004E5D},
        {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 0x001F26, 0xAEECFF},
        {"primaryFixed", &ColorScheme::primaryFixed, 0xAEECFF, 0xAEECFF},
        {"primaryFixedDim", &ColorScheme::primaryFixedDim, 0x85D2E7, 0x85D2E7},
        {"onPrimaryFixed", &ColorScheme::onPrimaryFixed, 0x001F26, 0x001F26},
        {"onPrimaryFixedVariant", &ColorScheme::onPrimaryFixedVariant, 0x004E5D, 0x004E5D},
        {"secondary", &ColorScheme::secondary, 0x4B6269, 0xB2CBD3},
        {"onSecondary", &ColorScheme::onSecondary, 0xFFFFFF, 0x1D343A},
        {"secondaryContainer", &ColorScheme::secondaryContainer, 0xCEE7EF, 0x344A51},
        {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, 0x061F25, 0xCEE7EF},
        {"secondaryFixed", &ColorScheme::secondaryFixed, 0xCEE7EF, 0xCEE7EF},
        {"secondaryFixedDim", &ColorScheme::secondaryFixedDim, 0xB2CBD3, 0xB2CBD3},
        {"onSecondaryFixed", &ColorScheme::onSecondaryFixed, 0x061F25, 0x061F25},
        {"onSecondaryFixedVariant", &ColorScheme::onSecondaryFixedVariant, 0x344A51, 0x344A51},
        {"tertiary", &ColorScheme::tertiary, 0x575C7E, 0xBFC4EB},
        {"onTertiary", &ColorScheme::onTertiary, 0xFFFFFF, 0x292E4D},
        {"tertiaryContainer", &ColorScheme::tertiaryContainer, 0xDEE1FF, 0x3F4565},
        {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, 0x141937, 0xDEE1FF},
        {"tertiaryFixed", &ColorScheme::tertiaryFixed, 0xDEE1FF, 0xDEE1FF},
        {"tertiaryFixedDim", &ColorScheme::tertiaryFixedDim, 0xBFC4EB, 0xBFC4EB},
        {"onTertiaryFixed", &ColorScheme::onTertiaryFixed, 0x141937, 0x141937},
        {"onTertiaryFixedVariant", &ColorScheme::onTertiaryFixedVariant, 0x3F4565, 0x3F4565},
        {"error", &ColorScheme::error, 0xBA1A1A, 0xFFB4AB},
        {"onError", &ColorScheme::onError, 0xFFFFFF, 0x690005},
        {"errorContainer", &ColorScheme::errorContainer, 0xFFDAD6, 0x93000A},
        {"onErrorContainer", &ColorScheme::onErrorContainer, 0x410002, 0xFFDAD6},
        {"surface", &ColorScheme::surface, 0xF5FAFC, 0x0F1416},
        {"onSurface", &ColorScheme::onSurface, 0x171C1E, 0xDEE3E6},
        {"surfaceDim", &ColorScheme::surfaceDim, 0xD5DBDD, 0x0F1416},
        {"surfaceBright", &ColorScheme::surfaceBright, 0xF5FAFC, 0x343A3C},
        {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest, 0xFFFFFF, 0x090F11},
        {"surfaceContainerLow", &ColorScheme::surfaceContainerLow, 0xEFF4F7, 0x171C1E},
        {"surfaceContainer", &ColorScheme::surfaceContainer, 0xE9EFF1, 0x1B2022},
        {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh, 0xE4E9EB, 0x252B2D},
        {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, 0xDEE3E6, 0x303638},
        {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, 0x3F484B, 0xBFC8CB},
        {"outline", &ColorScheme::outline, 0x70797C, 0x899295},
        {"outlineVariant", &ColorScheme::outlineVariant, 0xBFC8CB, 0x3F484B},
        {"shadow", &ColorScheme::shadow, 0x000000, 0x000000},
        {"scrim", &ColorScheme::scrim, 0x000000, 0x000000},
        {"inverseSurface", &ColorScheme::inverseSurface, 0x2C3133, 0xDEE3E6},
        {"inversePrimary", &ColorScheme::inversePrimary, 0x85D2E7, 0x00687B},
        {"surfaceTint", &ColorScheme::surfaceTint, 0x00687B, 0x85D2E7},
    };
    const ColorScheme light = MaterialTheme::lightScheme();
    const ColorScheme dark = MaterialTheme::darkScheme();
    EXPECT_EQ(light.brightness, Brightness::Light);
    EXPECT_EQ(dark.brightness, Brightness::Dark);
    for (const auto &c : cases) {
        EXPECT_EQ((light.*c.member).rgba(), opaque(c.light)) << "light " << c.role;
        EXPECT_EQ((dark.*c.member).rgba(), opaque(c.dark)) << "dark " << c.role;
    }
}

TEST(MaterialTheme, ThemeMapsRolesOntoPaletteTextAndFields)
{
    const MaterialTheme material;
    for (const AppTheme &theme : {material.light(), material.dark()}) {
        const ColorScheme &s = theme.colorScheme;
        const QPalette &p = theme.palette;
        SCOPED_TRACE(theme.isDark() ? "dark" : "light");
        // Screen backgrounds in surface, text in onSurface, focus and selection in primary.
        EXPECT_EQ(p.color(QPalette::Window), s.surface);
        EXPECT_EQ(p.color(QPalette::Base), s.surface);
        EXPECT_EQ(p.color(QPalette::WindowText), s.onSurface);
        EXPECT_EQ(p.color(QPalette::Text), s.onSurface);
        EXPECT_EQ(p.color(QPalette::Highlight), s.primary);
        EXPECT_EQ(p.color(QPalette::HighlightedText), s.onPrimary);
        EXPECT_EQ(p.color(QPalette::PlaceholderText), s.onSurfaceVariant);
        EXPECT_EQ(p.color(QPalette::Dark), s.outline);
        // Body and display texts (and every other style) in onSurface.
        EXPECT_EQ(theme.textTheme.bodyMedium.color, s.onSurface);
        EXPECT_EQ(theme.textTheme.displayLarge.color, s.onSurface);
        EXPECT_EQ(theme.textTheme.labelSmall.color, s.onSurface);
        // Tool tips in the inverse surface.
        EXPECT_EQ(p.color(QPalette::ToolTipBase), s.inverseSurface);
        EXPECT_EQ(p.color(QPalette::ToolTipText), s.surface);
        // Dense outlined fields, corner radius 5, gap 4 around the floating label, errors in the error role.
        EXPECT_TRUE(theme.inputDecoration.dense);
        EXPECT_EQ(theme.inputDecoration.cornerRadius, 5);
        EXPECT_EQ(theme.inputDecoration.labelGap, 4);
        EXPECT_EQ(theme.inputDecoration.errorColor, s.error);
        // Outlined in black; on the dark surface, where black would not show, in the outline colour.
        EXPECT_EQ(theme.inputDecoration.outlineColor, theme.isDark() ? s.outline : QColor(Qt::black));
    }
}

TEST(MaterialTheme, SwitchRecoloursOpenWidgetsWithoutReopening)
{
    const MaterialTheme material;
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Text"), &window);
    auto *field = new toolkit::FormField(&window);
    window.show();
    QSignalSpy changed(MaterialTheme::notifier(), &ThemeNotifier::themeChanged);

    MaterialTheme::apply(material.light());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), MaterialTheme::lightScheme().onSurface);
    EXPECT_EQ(window.palette().color(QPalette::Window), MaterialTheme::lightScheme().surface);
    EXPECT_EQ(toolkit::FormField::decoration().errorColor, MaterialTheme::lightScheme().error);
    EXPECT_FALSE(MaterialTheme::active().isDark());

    MaterialTheme::apply(material.dark());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), MaterialTheme::darkScheme().onSurface);
    EXPECT_EQ(field->palette().color(QPalette::Highlight), MaterialTheme::darkScheme().primary);
    EXPECT_EQ(toolkit::FormField::decoration().errorColor, MaterialTheme::darkScheme().error);
    EXPECT_TRUE(MaterialTheme::active().isDark());
    EXPECT_EQ(changed.count(), 2);
}

// Counts the style changes (a re-polish) a widget goes through.
class StyleChanges : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

TEST(MaterialTheme, SwitchRecoloursCardsTipsAndStyleSheetWidgetsWithoutRepolishingTheRest)
{
    // Given a themed window holding a card
    const MaterialTheme material;
    MaterialTheme::apply(material.light());
    QWidget window;
    auto *card = new QFrame(&window);
    card->setProperty("materialRole", QStringLiteral("card"));
    card->setGeometry(0, 0, 120, 80);
    // and a button under a style sheet of its own, which freezes the palette it is polished with
    auto *tab = new QToolButton(&window);
    tab->setStyleSheet(QStringLiteral("QToolButton { border-bottom: 3px solid palette(highlight); }"));
    tab->setGeometry(0, 80, 40, 40);
    window.resize(120, 120);
    window.show();
    StyleChanges changes;
    card->installEventFilter(&changes);
    const struct {
        AppTheme theme;
        ColorScheme scheme;
    } cases[] = {{material.dark(), MaterialTheme::darkScheme()}, {material.light(), MaterialTheme::lightScheme()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme.isDark() ? "to dark" : "to light");
        // When the theme switches
        MaterialTheme::apply(c.theme);
        QCoreApplication::processEvents();

        // Then the card is filled with the new scheme's highest container, rounded at its corners
        const QImage image = card->grab().toImage();
        EXPECT_EQ(image.pixelColor(60, 40), c.scheme.surfaceContainerHighest);
        EXPECT_NE(image.pixelColor(0, 0), c.scheme.surfaceContainerHighest);
        // and the button under its own sheet takes the new palette too
        EXPECT_EQ(tab->palette().color(QPalette::Button), c.scheme.surfaceContainerHigh);
        EXPECT_EQ(tab->palette().color(QPalette::Highlight), c.scheme.primary);
        // and tool tips take the new inverse surface
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), c.scheme.inverseSurface);
    }
    // and the card was not polished again: the switch only recoloured it
    EXPECT_EQ(changes.count, 0);
}

TEST(MaterialTheme, FieldsShowTheSurfaceTheySitOn)
{
    // Given the themed application and a field on a card-coloured panel
    MaterialTheme::apply(MaterialTheme().light());
    const QColor card = MaterialTheme::lightScheme().surfaceContainerHighest;
    QWidget panel;
    QPalette cardPalette = panel.palette();
    cardPalette.setColor(QPalette::Window, card);
    panel.setPalette(cardPalette);
    panel.setAutoFillBackground(true);
    auto *field = new toolkit::FormField(&panel);
    field->setLabel(QStringLiteral("Name"));
    field->resize(300, field->sizeHint().height());
    panel.resize(300, 100);
    panel.show();

    // Then the editor paints no background of its own over the card
    const QImage image = panel.grab().toImage();
    const QRect editor = field->lineEdit()->geometry();
    EXPECT_EQ(image.pixelColor(editor.right() - 4, editor.center().y()), card);
}

// Given a field and a list's search box at rest, in each theme, then their outline is the one the theme gives input
// fields: black on the light theme, the outline colour on the dark one; inside it the search box is filled with the
// highest surface container, the field is not.
TEST(MaterialTheme, InputFieldsAtRestAreOutlinedInTheThemesFieldColour)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        const QColor expected = dark ? theme.colorScheme.outline : QColor(Qt::black);
        QWidget page;
        page.setAutoFillBackground(true);
        auto *field = new toolkit::FormField(&page);
        field->setLabel(QStringLiteral("Name"));
        field->setGeometry(10, 10, 240, field->sizeHint().height());
        // Their look at rest: a focused field is drawn in the focus colour.
        field->lineEdit()->setFocusPolicy(Qt::NoFocus);
        auto *search = new QLineEdit(&page);
        search->setProperty("materialRole", QStringLiteral("filledField"));
        search->setFocusPolicy(Qt::NoFocus);
        search->setGeometry(10, 100, 240, 30);
        page.resize(260, 140);
        page.show();
        QApplication::processEvents();

        const QImage image = page.grab().toImage();
        // The first thing drawn on each left edge, halfway down, away from labels and text.
        const auto leftEdge = [&image](int y) {
            const QColor background = image.pixelColor(0, y);
            for (int x = 1; x < 40; ++x) {
                if (image.pixelColor(x, y) != background)
                    return image.pixelColor(x, y);
            }
            return background;
        };
        EXPECT_EQ(leftEdge(field->geometry().center().y()), expected) << "form field";
        EXPECT_EQ(leftEdge(search->geometry().center().y()), expected) << "search box";
        const auto inside = [&image](const QWidget *box) {
            return image.pixelColor(box->geometry().right() - 6, box->geometry().center().y());
        };
        EXPECT_EQ(inside(search), theme.colorScheme.surfaceContainerHighest) << "the search box is filled";
        EXPECT_NE(inside(field), theme.colorScheme.surfaceContainerHighest) << "a form field is not";
    }
    MaterialTheme::apply(MaterialTheme().dark());
}

// Given a floating action button in each theme, then it is filled with the tertiary colour and its symbol, whatever
// colour the icon was made in, is drawn in the on-tertiary colour; disabled, it is neither.
TEST(MaterialTheme, FloatingActionButtonsAreTertiaryWithOnTertiarySymbols)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        QWidget page;
        auto *button = new QToolButton(&page);
        button->setProperty("materialRole", QStringLiteral("floatingAction"));
        // An icon drawn in the page's text colour, as the screens make them.
        button->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE145));
        button->setIconSize({28, 28});
        // At rest: focused or hovered (the pointer rests at the screen's corner), a layer of the symbol's colour lies
        // over the container.
        button->setGeometry(40, 40, 56, 56);
        button->setFocusPolicy(Qt::NoFocus);
        page.resize(100, 100);
        page.show();
        QApplication::processEvents();

        const auto colours = [button] {
            QMap<QRgb, int> count;
            const QImage image = button->grab().toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ++count[image.pixelColor(x, y).rgba()];
            return count;
        };
        QMap<QRgb, int> drawn = colours();
        EXPECT_GT(drawn.value(theme.colorScheme.tertiary.rgba()), 56 * 20) << "the container";
        EXPECT_GT(drawn.value(theme.colorScheme.onTertiary.rgba()), 20) << "the symbol";
        EXPECT_EQ(drawn.value(theme.colorScheme.onSurface.rgba()), 0) << "no symbol in the text colour";

        button->setEnabled(false);
        drawn = colours();
        EXPECT_EQ(drawn.value(theme.colorScheme.tertiary.rgba()), 0);
        EXPECT_EQ(drawn.value(theme.colorScheme.onTertiary.rgba()), 0);
    }
    MaterialTheme::apply(MaterialTheme().dark());
}

// Given a shown window in the dark theme, when the theme is switched, then the new colours are in place at once
// while the old look covers the window and fades out over 200 ms, letting clicks through; then the cover is gone.
TEST(MaterialTheme, SwitchFadesTheOldLookOutOverTwoHundredMilliseconds)
{
    MaterialTheme::apply(MaterialTheme().dark());
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(120, 80);
    window.show();
    QApplication::processEvents();

    MaterialTheme::switchTo(MaterialTheme().light());
    EXPECT_EQ(window.palette().color(QPalette::Window), MaterialTheme::lightScheme().surface);
    auto *cover = window.findChild<QLabel *>(QStringLiteral("themeSwitchCover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(cover->geometry(), window.rect());
    EXPECT_EQ(cover->pixmap().toImage().pixelColor(60, 40), MaterialTheme::darkScheme().surface);

    // Still there part way through, gone once the fade is over.
    QTest::qWait(MaterialTheme::switchDurationMs / 2);
    EXPECT_NE(window.findChild<QLabel *>(QStringLiteral("themeSwitchCover")), nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&window] { return window.findChild<QLabel *>(QStringLiteral("themeSwitchCover")) == nullptr; },
                        MaterialTheme::switchDurationMs * 3));
    MaterialTheme::apply(MaterialTheme().dark());
}

} // namespace

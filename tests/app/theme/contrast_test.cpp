#include <algorithm>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/stock_lines.h"
#include "modules/homePage/widgets/home_widgets.h"
#include "theme/colour_pairs.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/bar_chart.h"

using colour_pairs::contrastRatio;
using colour_pairs::graphicMinimum;
using colour_pairs::textMinimum;

namespace {

struct Theme {
    const char *name;
    ColorScheme scheme;
};

const Theme themes[] = {{"light", MaterialTheme::lightScheme()}, {"dark", MaterialTheme::darkScheme()}};

// A pair the screens draw, and whether the colours the theme's table prescribes for it fall short. A known shortfall
// is kept as the table gives it; the test says so, and fails once the colours no longer fall short, so the entry
// is then moved back among the pairs that must hold.
struct ScreenPair {
    ColourPair pair;
    const char *knownShortfall = nullptr; // why the table's colours are kept
};

const ScreenPair screenPairs[] = {
    // Pages, forms and cards (the palette the theme gives every widget).
    {{"body text on a page", &ColorScheme::onSurface, &ColorScheme::surface, textMinimum}},
    {{"hint and placeholder text", &ColorScheme::onSurfaceVariant, &ColorScheme::surface, textMinimum}},
    {{"text on a card", &ColorScheme::onSurface, &ColorScheme::surfaceContainerHighest, textMinimum}},
    {{"form field outline on a page", &ColorScheme::outline, &ColorScheme::surface, graphicMinimum}},
    {{"form field outline on a card", &ColorScheme::outline, &ColorScheme::surfaceContainerHighest, graphicMinimum}},
    {{"field error text", &ColorScheme::error, &ColorScheme::surface, textMinimum}},
    {{"field error text on a card", &ColorScheme::error, &ColorScheme::surfaceContainerHighest, textMinimum}},
    {{"button text", &ColorScheme::onSurface, &ColorScheme::surfaceContainerHigh, textMinimum}},
    {{"selected text", &ColorScheme::onPrimary, &ColorScheme::primary, textMinimum}},
    {{"link", &ColorScheme::primary, &ColorScheme::surface, textMinimum}},
    {{"tooltip", &ColorScheme::surface, &ColorScheme::inverseSurface, textMinimum}},
    {{"floating action button", &ColorScheme::onTertiary, &ColorScheme::tertiary, graphicMinimum}},
    {{"edit icon of a list row", &ColorScheme::primary, &ColorScheme::surface, graphicMinimum}},
    // Check boxes of the item form, the billing panel and the invoice edit form.
    {colour_pairs::checkBoxOutlineOnCard},
    {colour_pairs::checkBoxOutline},
    {colour_pairs::checkBoxFillOnCard},
    {colour_pairs::checkBoxFill},
    {colour_pairs::checkMark},
    // List screens: the tab bar on the secondary colour, the selected tab on a tertiary box.
    {{"tab caption", &ColorScheme::onSecondary, &ColorScheme::secondary, textMinimum}},
    {{"selected tab caption", &ColorScheme::onTertiary, &ColorScheme::tertiary, textMinimum}},
    {{"selected tab box on the tab bar", &ColorScheme::tertiary, &ColorScheme::secondary, graphicMinimum},
     "the tab bar is the secondary colour and the selected tab's box the tertiary one; both are of the same "
     "lightness in either theme, so the box stands apart by hue alone (its caption keeps its contrast)"},
    // Dashboard: the side menu, the card titles, the dialogs and sheets on their containers.
    {colour_pairs::sideMenuEntry},
    {colour_pairs::sideMenuSelectedEntry},
    {colour_pairs::sideMenuSelectedTile},
    {colour_pairs::sideMenuFooter},
    // Dashboard: the menu and date chip in primary on the top bar, the notification tabs' captions on the drawer,
    // the staff member's name on the settings panel, the top bar's symbols.
    {{"top bar primary symbol", &ColorScheme::primary, &ColorScheme::secondaryContainer, graphicMinimum}},
    {{"top bar tab symbol", &ColorScheme::onSecondaryContainer, &ColorScheme::secondaryContainer, graphicMinimum}},
    {{"notification tab caption", &ColorScheme::primary, &ColorScheme::surface, textMinimum}},
    {{"settings staff name", &ColorScheme::primary, &ColorScheme::surfaceContainerHighest, textMinimum}},
    {{"card title", &ColorScheme::onSecondaryContainer, &ColorScheme::surfaceContainerHighest, textMinimum}},
    {{"dialog on the secondary container", &ColorScheme::onSecondaryContainer, &ColorScheme::secondaryContainer,
      textMinimum}},
    {{"change-password sheet", &ColorScheme::onPrimaryContainer, &ColorScheme::primaryContainer, textMinimum}},
    {{"progress button symbol", &ColorScheme::secondaryContainer, &ColorScheme::secondary, graphicMinimum}},
    // Home page.
    {colour_pairs::chartAxisLabels},
    {colour_pairs::infoCardSymbol},
    {{"info card text", &ColorScheme::onSurface, &ColorScheme::secondaryContainer, textMinimum}},
    // Print page and Current Stock.
    {colour_pairs::printHeaderToggle},
    {colour_pairs::stockAgeBadge},
    {colour_pairs::demoStockAgeBadge},
    // Cards of pre-owned units.
    {colour_pairs::filledDateBadge},
    {colour_pairs::filledButton},
};

} // namespace

TEST(Contrast, RatiosFollowTheWcagFormula)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::red, Qt::blue), contrastRatio(Qt::blue, Qt::red));
}

// Given each pair the screens draw, in each theme, its contrast is at least its minimum, except the documented
// shortfalls of the theme's own table.
// The stock status words ("In-Stock", "Sold Out", ...) are small bold text on pages and on cards.
TEST(Contrast, StockStatusWordsReadOnPagesAndCardsInBothThemes)
{
    for (const Theme &theme : themes) {
        for (const char *status : {"inStock", "soldOut", "returned", "exchangedOut", "onHold"}) {
            const QColor colour = StockCurrentStatus::statusColour(QString::fromLatin1(status), theme.scheme);
            for (const QColor &background : {theme.scheme.surface, theme.scheme.surfaceContainerHighest})
                EXPECT_GE(contrastRatio(colour, background), textMinimum)
                    << theme.name << " " << status << " on " << background.name().toStdString();
        }
    }
}

TEST(Contrast, EveryPairTheScreensDrawKeepsItsMinimumInBothThemes)
{
    for (const Theme &theme : themes) {
        for (const ScreenPair &entry : screenPairs) {
            const ColourPair &pair = entry.pair;
            const double ratio = contrastRatio(pair.foreground(theme.scheme), pair.background(theme.scheme));
            SCOPED_TRACE(std::string(theme.name) + ": " + pair.name + ", " + std::to_string(ratio));
            if (entry.knownShortfall)
                EXPECT_LT(ratio, pair.minimum) << "no longer short: " << entry.knownShortfall;
            else
                EXPECT_GE(ratio, pair.minimum);
        }
    }
}

namespace {

class DrawnContrast : public ::testing::Test {
protected:
    void TearDown() override { MaterialTheme::apply(MaterialTheme().dark()); }

    // The highest contrast any mostly opaque pixel of `area` keeps against `background`.
    static double strongestContrast(const QImage &image, const QRect &area, const QColor &background)
    {
        double best = 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() >= 128)
                    best = std::max(best, contrastRatio(pixel, background));
            }
        }
        return best;
    }
};

} // namespace

// Given a check box on a card and one on a page, in each theme, unchecked and checked, then its outline or its fill
// stands out from the surface behind it by at least 3:1.
TEST_F(DrawnContrast, CheckBoxesStandOutOnCardsAndPagesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        for (const bool onCard : {true, false}) {
            for (const bool checked : {false, true}) {
                SCOPED_TRACE(std::string(dark ? "dark" : "light") + (onCard ? ", card" : ", page") +
                             (checked ? ", checked" : ", unchecked"));
                const QColor surface = onCard ? theme.colorScheme.surfaceContainerHighest : theme.colorScheme.surface;
                QFrame holder;
                QPalette palette = holder.palette();
                palette.setColor(QPalette::Window, surface);
                holder.setPalette(palette);
                holder.setAutoFillBackground(true);
                auto *box = new QCheckBox(QStringLiteral("Hide SKU"), &holder);
                box->setChecked(checked);
                auto *layout = new QVBoxLayout(&holder);
                layout->addWidget(box);
                holder.resize(200, 60);
                holder.show();
                QApplication::processEvents();

                const QImage image = holder.grab().toImage();
                QStyleOptionButton option;
                option.initFrom(box);
                QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                indicator.translate(box->pos());
                EXPECT_GE(strongestContrast(image, indicator, surface), graphicMinimum);
            }
        }
    }
}

// Given a search box on a page, in each theme, then its frame stands out from the page by at least 3:1.
TEST_F(DrawnContrast, TextBoxFramesStandOutInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        QFrame page;
        page.setAutoFillBackground(true);
        auto *search = new QLineEdit(&page);
        search->setPlaceholderText(QStringLiteral("Search..."));
        search->setGeometry(10, 10, 200, 30);
        // Its look at rest: a focused box is drawn in the focus colour.
        search->setFocusPolicy(Qt::NoFocus);
        page.resize(220, 50);
        page.show();
        QApplication::processEvents();
        const QImage image = page.grab().toImage();
        // The box's left edge, away from its text.
        EXPECT_GE(strongestContrast(image, QRect(10, 20, 2, 10), theme.colorScheme.surface), graphicMinimum);
    }
}

// Given the home page's chart in each theme, its labels and bars are drawn in colours that stand out on its card.
TEST_F(DrawnContrast, ChartAxesOfTheHomePageAreReadableInBothThemes)
{
    QList<VisitGraph> graph;
    for (int day = 8; day <= 14; ++day)
        graph.append(VisitGraph{*records::DateTimeValue::fromUtcFields(2026, 12, day), 1000 * day});
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        BarChartUsers chart(graph);
        ASSERT_NE(chart.chartView(), nullptr);
        const QColor card = colour_pairs::chartAxisLabels.background(theme.colorScheme);
        EXPECT_GE(contrastRatio(chart.chartView()->look().labels, card), textMinimum);
        EXPECT_GE(contrastRatio(chart.chartView()->look().bar, card), graphicMinimum);
    }
}

// Given an info card in each theme, its symbol is drawn in the colour meant for the round primary badge.
TEST_F(DrawnContrast, InfoCardSymbolsStandOutOnTheirBadge)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        // The card draws the symbol it is given itself; whatever colour the font draws it in, the badge's own colour
        // must win, as it does on the home page after a theme switch.
        AnalyticInfoCard card(AnalyticInfo{QStringLiteral("Today's Collection"), QStringLiteral("0"),
                                           toolkit::IconFamily::MaterialIcons, 0xE161});
        auto *badge = card.findChild<QLabel *>(QStringLiteral("symbol"));
        ASSERT_NE(badge, nullptr);
        const QImage symbol = badge->pixmap().toImage();
        EXPECT_GE(strongestContrast(symbol, symbol.rect(), theme.colorScheme.primary), graphicMinimum);
    }
}

// Given the print page's header toggle, shown and hidden, in each theme, then its symbol stands out from the top
// bar by at least 3:1 (it was drawn dark on the dark theme's bar).
TEST_F(DrawnContrast, PrintHeaderToggleStandsOutInBothThemes)
{
    for (const bool dark : {false, true}) {
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + (shown ? ", shown" : ", hidden"));
            const QColor bar = theme.colorScheme.surface;
            QImage image(36, 36, QImage::Format_ARGB32);
            image.fill(bar);
            QPainter painter(&image);
            print_page::headerToggleIcon(shown).paint(&painter, image.rect());
            painter.end();
            EXPECT_GE(strongestContrast(image, image.rect(), bar), graphicMinimum);
        }
    }
}

// Given a unit of Current Stock (and of a stock audit), a demo one and a sold-from-stock one, in each theme, then
// the age badge's words read on the badge by at least 4.5:1.
TEST_F(DrawnContrast, StockAgeBadgesReadInBothThemes)
{
    for (const bool dark : {false, true}) {
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        for (const bool audit : {false, true}) {
            for (const bool demo : {false, true}) {
                SCOPED_TRACE(std::string(dark ? "dark" : "light") + (audit ? ", audit" : ", current stock") +
                             (demo ? ", demo" : ""));
                StockLineRow::Look look;
                look.auditColours = audit;
                StockLineRow row(look);
                NowStock unit;
                unit.id = QStringLiteral("u1");
                unit.sku = QStringLiteral("354000111222333");
                unit.isDemo = demo;
                unit.purchaseDate = *records::DateTimeValue::fromUtcFields(2026, 12, 1);
                row.showUnit(unit, QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
                row.resize(400, 70);
                row.show();
                QApplication::processEvents();
                const QImage image = row.badge()->grab().toImage();
                // The badge's own colour is the pixel most common at its centre line's ends.
                const QColor fill = image.pixelColor(image.width() / 2, 1);
                QRect words = row.badgeAge()->geometry();
                EXPECT_GE(strongestContrast(image, words, fill), textMinimum) << "fill " << fill.name().toStdString();
            }
        }
    }
}

// Given a dialog's buttons, the default one and another, enabled and disabled (a file dialog's "Open" before a file is
// chosen), in each theme, then each caption stands out from its button's face by at least 3:1: a disabled button
// is dimmed, never blank.
TEST_F(DrawnContrast, DialogButtonCaptionsReadEnabledOrNotInBothThemes)
{
    for (const bool dark : {false, true}) {
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        for (const bool isDefault : {true, false}) {
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(std::string(dark ? "dark" : "light") + (isDefault ? ", default" : ", other") +
                             (enabled ? ", enabled" : ", disabled"));
                QDialog dialog;
                auto *button = new QPushButton(QStringLiteral("Open"), &dialog);
                button->setDefault(isDefault);
                button->setEnabled(enabled);
                button->setFixedSize(120, 36);
                auto *layout = new QVBoxLayout(&dialog);
                layout->addWidget(button);
                dialog.show();
                QApplication::processEvents();

                const QImage image = button->grab().toImage();
                // The face beside the caption, and the caption across the middle.
                const QColor face = image.pixelColor(8, image.height() / 2);
                const QRect caption(20, image.height() / 3, image.width() - 40, image.height() / 3);
                EXPECT_GE(strongestContrast(image, caption, face), graphicMinimum);
            }
        }
    }
}

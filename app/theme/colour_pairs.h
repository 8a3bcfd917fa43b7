#pragma once

#include <QColor>

#include "theme/material_theme.h"

// A foreground colour role drawn on a background colour role of the scheme, and the least contrast ratio the pair
// keeps in both themes (WCAG AA: 4.5 for text, 3 for icons, control outlines and state marks). Screens that draw a
// pair by hand take both colours from here, so what they draw is what the contrast test measures.
struct ColourPair {
    const char *name;
    QColor ColorScheme::*foregroundRole;
    QColor ColorScheme::*backgroundRole;
    double minimum;

    QColor foreground(const ColorScheme &scheme) const { return scheme.*foregroundRole; }
    QColor background(const ColorScheme &scheme) const { return scheme.*backgroundRole; }
    QColor foreground() const { return foreground(MaterialTheme::active().colorScheme); }
    QColor background() const { return background(MaterialTheme::active().colorScheme); }
};

namespace colour_pairs {

inline constexpr double textMinimum = 4.5;
inline constexpr double graphicMinimum = 3.0;

// WCAG 2 contrast ratio of two opaque colours, from 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// Home page: the collections chart sits on its card (secondary container).
inline constexpr ColourPair chartAxisLabels{"chart axis labels", &ColorScheme::onSecondaryContainer,
                                            &ColorScheme::secondaryContainer, textMinimum};
// Home page: the symbol inside the round badge of an info card.
inline constexpr ColourPair infoCardSymbol{"info card symbol", &ColorScheme::onPrimary, &ColorScheme::primary,
                                           graphicMinimum};

// Check boxes, on a card (surface container highest) or straight on a page or panel (surface).
inline constexpr ColourPair checkBoxOutlineOnCard{"check box outline on a card", &ColorScheme::onSurfaceVariant,
                                                  &ColorScheme::surfaceContainerHighest, graphicMinimum};
inline constexpr ColourPair checkBoxOutline{"check box outline on a page", &ColorScheme::onSurfaceVariant,
                                            &ColorScheme::surface, graphicMinimum};
inline constexpr ColourPair checkBoxFillOnCard{"checked box on a card", &ColorScheme::primary,
                                               &ColorScheme::surfaceContainerHighest, graphicMinimum};
inline constexpr ColourPair checkBoxFill{"checked box on a page", &ColorScheme::primary, &ColorScheme::surface,
                                         graphicMinimum};
inline constexpr ColourPair checkMark{"check mark", &ColorScheme::onPrimary, &ColorScheme::primary, graphicMinimum};

// Side menu: entries on the menu's secondary colour, the chosen one on a tile of the on-primary colour, the footer's
// buttons on the secondary container.
inline constexpr ColourPair sideMenuEntry{"side menu entry", &ColorScheme::onPrimary, &ColorScheme::secondary,
                                          textMinimum};
inline constexpr ColourPair sideMenuSelectedEntry{"chosen side menu entry", &ColorScheme::primary,
                                                  &ColorScheme::onPrimary, textMinimum};
inline constexpr ColourPair sideMenuSelectedTile{"chosen side menu tile", &ColorScheme::onPrimary,
                                                 &ColorScheme::secondary, graphicMinimum};
inline constexpr ColourPair sideMenuFooter{"side menu footer buttons", &ColorScheme::onSecondaryContainer,
                                           &ColorScheme::secondaryContainer, graphicMinimum};

// The print page: the header toggle's symbol on the page's top bar (the page's surface).
inline constexpr ColourPair printHeaderToggle{"print page header toggle", &ColorScheme::onSurface,
                                              &ColorScheme::surface, graphicMinimum};
// Current Stock: the age badge's words on the badge (the theme's primary colour; tertiary for a demo unit).
inline constexpr ColourPair stockAgeBadge{"stock age badge", &ColorScheme::onPrimary, &ColorScheme::primary,
                                          textMinimum};
inline constexpr ColourPair demoStockAgeBadge{"demo stock age badge", &ColorScheme::onTertiary, &ColorScheme::tertiary,
                                              textMinimum};
// Cards: a date badge filled in the theme's primary colour (the pre-owned units' cards; the palette carries the pair
// as Highlight and HighlightedText), and a filled button (MaterialStyle's "filledButton": a card's price).
inline constexpr ColourPair filledDateBadge{"filled date badge", &ColorScheme::onPrimary, &ColorScheme::primary,
                                            textMinimum};
inline constexpr ColourPair filledButton{"filled button", &ColorScheme::onPrimary, &ColorScheme::primary, textMinimum};

} // namespace colour_pairs

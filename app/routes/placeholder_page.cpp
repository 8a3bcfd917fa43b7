/*
 * Builds a page with a screen's name as a themed headline over a word-wrapped description, both
 * centred horizontally, with equal stretches above and below centring them vertically.
 */
#include "routes/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme/material_theme.h"

PlaceholderPage::PlaceholderPage(const QString &screen, const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(screen, this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    const AppTheme &theme = MaterialTheme::active();
    // The headline font comes from the theme that is active when the page is built.
    title->setFont(theme.textTheme.headlineSmall.font(theme.font));
    auto *text = new QLabel(description, this);
    text->setObjectName(QStringLiteral("placeholderDescription"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
}

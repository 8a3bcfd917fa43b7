#include "routes/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "dynamicFiles/placeholder_controllers.h"
#include "lockedFiles/app_context.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/controller_registry.h"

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
    title->setFont(theme.textTheme.headlineSmall.font(theme.font));
    auto *text = new QLabel(description, this);
    text->setObjectName(QStringLiteral("placeholderDescription"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
}

PlaceholderSplashPage::PlaceholderSplashPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splashPage"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Varnell"), this);
    title->setAlignment(Qt::AlignCenter);
    const AppTheme &theme = MaterialTheme::active();
    title->setFont(theme.textTheme.displaySmall.font(theme.font));
    layout->addWidget(title);

    // Looked up while the splash route is being built, so the controller belongs to that route and goes with it.
    if (AppContext *context = AppContext::current(); context && context->registry)
        context->registry->find<placeholder::SplashController>();
}

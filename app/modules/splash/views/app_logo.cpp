/*
 * Builds the splash logo label: the context's splash picture when it loads, otherwise the
 * application's name in bold display type in the theme's primary colour.
 */
#include "modules/splash/views/app_logo.h"

#include <QLabel>
#include <QPixmap>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/text_label.h"

QWidget *makeAppLogo(const AppContext *context, int maxHeight, QWidget *parent)
{
    auto *logo = new toolkit::TextLabel(parent);
    logo->setObjectName(QStringLiteral("appLogo"));
    logo->setAlignment(Qt::AlignCenter);
    // The asset name starts with the assets folder itself.
    QString asset = common_utils::splashImage(context);
    // Example: "assets/logo.png" becomes "logo.png", since mid(7) drops the seven characters of
    // "assets/" and assetPath supplies that folder.
    if (asset.startsWith(u"assets/"))
        asset = asset.mid(7);
    const QPixmap picture(common_widgets::assetPath(asset));
    if (!picture.isNull()) {
        // Pictures are only scaled down, never up: a 100-pixel picture stays 100 pixels under a
        // 160 limit.
        logo->setPixmap(picture.scaledToHeight(std::min(maxHeight, picture.height()), Qt::SmoothTransformation));
        return logo;
    }
    const AppTheme &theme = MaterialTheme::active();
    QFont font = theme.textTheme.displaySmall.font(theme.font);
    font.setBold(true);
    logo->setFont(font);
    logo->setText(QStringLiteral("Varnell"));
    QPalette palette = logo->palette();
    palette.setColor(QPalette::WindowText, theme.colorScheme.primary);
    logo->setPalette(palette);
    return logo;
}

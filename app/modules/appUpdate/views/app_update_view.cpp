/*
 * Builds the forced-update page. It reads the server's version from the global controller's
 * softwareVersionData and shows it with a "V" prefix above a subtitle and an "Update Now" button,
 * which opens the store link through the context's URL launcher. A footer shows the installed
 * version. Everything is read once in the constructor, so later changes to either version do not
 * reach the page.
 */
#include "modules/appUpdate/views/app_update_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/appUpdate/controllers/app_update_controller.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/text_label.h"

AppUpdateView::AppUpdateView(AppUpdateController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
{
    setObjectName(QStringLiteral("appUpdatePage"));
    const AppTheme &theme = MaterialTheme::active();
    const GlobalController *global = controller ? controller->global() : nullptr;
    QString softVersion;
    // Each level of data.softVersion is checked for the expected type. A missing or differently
    // shaped reply leaves the version empty, so the label reads just "V" instead of the read
    // throwing.
    if (global && global->softwareVersionData.is_object()) {
        const auto data = global->softwareVersionData.find("data");
        if (data != global->softwareVersionData.end() && data->is_object() && data->contains("softVersion") &&
            (*data)["softVersion"].is_string())
            softVersion = QString::fromStdString((*data)["softVersion"].get<std::string>());
    }

    QVBoxLayout *content = column();
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    content->addWidget(divider);
    auto *version = new toolkit::TextLabel(QStringLiteral("V") + softVersion);
    version->setObjectName(QStringLiteral("serverVersion"));
    version->setAlignment(Qt::AlignCenter);
    QFont versionFont = version->font();
    versionFont.setBold(true);
    version->setFont(versionFont);
    QPalette versionPalette = version->palette();
    versionPalette.setColor(QPalette::WindowText, theme.colorScheme.primary);
    version->setPalette(versionPalette);
    content->addWidget(version);
    content->addWidget(entry_page::subtitle(QStringLiteral("To use this app, download the latest version")));
    content->addSpacing(16);
    auto *update = new QPushButton(QStringLiteral("Update Now"));
    update->setObjectName(QStringLiteral("updateNow"));
    update->setCursor(Qt::PointingHandCursor);
    // The button takes its colours from the theme that is active at construction.
    update->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 15px; }")
            .arg(theme.colorScheme.primary.name(), theme.colorScheme.onPrimary.name()));
    // Only the context pointer is captured, so a click does not go back to the controller.
    connect(update, &QPushButton::clicked, this, [context = controller ? controller->context() : nullptr] {
        // A link that cannot be opened is not reported: the screen has nothing else to offer.
        common_utils::launchInBrowser(context ? context->services.urlLauncher : nullptr,
                                      project_constants::windowsStoreInfo().toString());
    });
    content->addWidget(update);
    finishColumn();

    auto *footer = new QWidget(this);
    footer->setFixedHeight(40);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->addStretch();
    footerLayout->addWidget(new toolkit::TextLabel(QStringLiteral("Current Version"), footer));
    // The installed version is the text of a flat button, and it is empty when there is no global
    // controller.
    auto *installed = new QPushButton(global ? global->packageInfo.version : QString(), footer);
    installed->setObjectName(QStringLiteral("installedVersion"));
    installed->setFlat(true);
    footerLayout->addWidget(installed);
    footerLayout->addStretch();
    addFooter(footer);
}

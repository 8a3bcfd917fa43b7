#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include "toolkit/clipboard.h"
#include "toolkit/url_launcher.h"

namespace toolkit {

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString SystemClipboard::text() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace toolkit

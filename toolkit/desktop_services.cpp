#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>

#include "toolkit/clipboard.h"
#include "toolkit/url_launcher.h"

namespace toolkit {

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // A free desktop hands links to xdg-open, which fails out of sight when no application takes the link's scheme
    // (a "tel:" link on a computer without a dialer): only a scheme some application has registered is handed on.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"file" && scheme != u"mailto" &&
        !hasSchemeHandler(scheme))
        return false;
#endif
    return QDesktopServices::openUrl(url);
}

bool hasSchemeHandler(const QString &scheme)
{
    // The freedesktop.org associations: the user's and the system's mimeapps.list (defaults and added ones), and the
    // cache of what the installed applications declare (mimeinfo.cache), each naming desktop files for a MIME type;
    // a link's scheme is the MIME type "x-scheme-handler/<scheme>".
    const QString key = QStringLiteral("x-scheme-handler/") + scheme.toLower() + u'=';
    QStringList files;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << dir + QStringLiteral("/mimeapps.list");
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        files << dir + QStringLiteral("/applications/mimeapps.list");
        files << dir + QStringLiteral("/applications/mimeinfo.cache");
    }
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        bool removed = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(u'['))
                removed = line == u"[Removed Associations]";
            else if (!removed && line.startsWith(key) && !QStringView(line).mid(key.size()).trimmed().isEmpty())
                return true;
        }
    }
    return false;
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

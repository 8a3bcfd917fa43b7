/*
 * Works out the server addresses and extra CA certificates the client uses. It starts from
 * built-in bases, and each one can be replaced by an environment variable that is checked first. A
 * replacement base must be well formed, end with its expected path, and use https or loopback-only
 * http. fromValues stops applying overrides once one is refused, so `error` names the first
 * failure. isUnderBase tells whether a URL lies under a base.
 */
#include "lockedFiles/requests/api_settings.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSsl>

Q_LOGGING_CATEGORY(lcApiSettings, "varnell.api.settings", QtInfoMsg)

namespace {

const QString apiEnding = QStringLiteral("/varnell/_api/");
const QString mediaEnding = QStringLiteral("/varnell/_media/");

} // namespace

namespace api_settings {

bool isAllowedServerUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl parseBaseUrl(const QString &text, const QString &requiredEnding, const QString &settingName, QString *error)
{
    QString normalised = text.trimmed();
    if (!normalised.endsWith(u'/'))
        normalised += u'/';
    const QUrl url(normalised, QUrl::StrictMode);
    // User info would carry a password in the address (and into logs); a query or fragment would end up in the
    // middle of every request URL once a path is appended.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment()) {
        *error = settingName + QStringLiteral(" is not a valid server address");
        return {};
    }
    if (!url.path().endsWith(requiredEnding)) {
        *error = settingName + QStringLiteral(" must end with ") + requiredEnding;
        return {};
    }
    if (!isAllowedServerUrl(url)) {
        *error = settingName + QStringLiteral(" must use https:// (plain http:// only for this computer)");
        return {};
    }
    return url;
}

bool isUnderBase(const QUrl &base, const QUrl &url)
{
    if (!base.isValid() || !url.isValid() || base.isEmpty())
        return false;
    if (base.scheme().compare(url.scheme(), Qt::CaseInsensitive) != 0 ||
        base.host().compare(url.host(), Qt::CaseInsensitive) != 0 || base.port(-1) != url.port(-1))
        return false;
    // The trailing slash keeps a base of /varnell/_api from matching /varnell/_apix/.
    QString prefix = base.path();
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    return url.path().startsWith(prefix);
}

} // namespace api_settings

ApiSettings ApiSettings::builtIn()
{
    ApiSettings settings;
    settings.apiBase = QUrl(QString::fromUtf16(builtInApiBase));
    settings.mediaBase = QUrl(QString::fromUtf16(builtInMediaBase));
    return settings;
}

ApiSettings ApiSettings::fromEnvironment()
{
    const ApiSettings settings =
        fromValues(qEnvironmentVariable("VARNELL_API_BASE"), qEnvironmentVariable("VARNELL_MEDIA_BASE"),
                   qEnvironmentVariable("VARNELL_CA_FILE"));
    if (!settings.isValid())
        qCWarning(lcApiSettings).noquote() << "Server settings refused:" << settings.error;
    return settings;
}

ApiSettings ApiSettings::fromValues(const QString &apiBase, const QString &mediaBase, const QString &caFile)
{
    ApiSettings settings = builtIn();
    // A blank or all-space value keeps the built-in address.
    if (!apiBase.trimmed().isEmpty())
        settings.apiBase =
            api_settings::parseBaseUrl(apiBase, apiEnding, QStringLiteral("VARNELL_API_BASE"), &settings.error);
    // Parsed only when the API setting was accepted.
    if (settings.isValid() && !mediaBase.trimmed().isEmpty())
        settings.mediaBase =
            api_settings::parseBaseUrl(mediaBase, mediaEnding, QStringLiteral("VARNELL_MEDIA_BASE"), &settings.error);
    if (settings.isValid() && !caFile.trimmed().isEmpty()) {
        // Asked for explicitly, so an unreadable file is an error rather than something to skip: skipping it
        // would only turn into puzzling "server not available" failures at the first request.
        settings.extraCaCertificates =
            QSslCertificate::fromPath(caFile.trimmed(), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        // An empty list means the file could not be read or held no PEM certificate.
        if (settings.extraCaCertificates.isEmpty())
            settings.error = QStringLiteral("VARNELL_CA_FILE holds no readable PEM certificate");
    }
    return settings;
}

#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// Where the REST client and the media links point, and which extra certificate authority they trust.
//
// The built-in values are the shop server's. For development and tests they can be overridden from the
// environment:
//   VARNELL_API_BASE    the API base URL, ending in "/varnell/_api/" (a missing trailing slash is added)
//   VARNELL_MEDIA_BASE  the media base URL, ending in "/varnell/_media/"
//   VARNELL_CA_FILE     a PEM file with one or more extra certificate authorities, trusted on top of the
//                       platform's own (for a local server with its own certificate)
// Only https:// addresses are accepted, and plain http:// only for this computer (loopback).
//
// A value that fails these checks does not silently fall back to the built-in server (that would send a
// developer's test traffic, and token, to the real shop); instead `error` says what is wrong and the REST client
// refuses every request with that text.
struct ApiSettings {
    static constexpr const char16_t *builtInApiBase = u"https://api.varnell.example/varnell/_api/";
    static constexpr const char16_t *builtInMediaBase = u"https://api.varnell.example/varnell/_media/";

    QUrl apiBase;
    QUrl mediaBase;
    QList<QSslCertificate> extraCaCertificates;
    // Empty when the settings can be used; otherwise a short text for the user and the log.
    QString error;

    bool isValid() const { return error.isEmpty(); }

    // The built-in values, unchanged by the environment.
    static ApiSettings builtIn();
    // Reads the three environment variables over the built-in values.
    static ApiSettings fromEnvironment();
    // The same checks on given texts; an empty text keeps the built-in value (for the CA file: none).
    static ApiSettings fromValues(const QString &apiBase, const QString &mediaBase, const QString &caFile);
};

namespace api_settings {

// True for https:// URLs with a host, and for http:// URLs whose host is this computer: "localhost", an address in
// 127.0.0.0/8 or ::1. Everything else (other schemes, plain http to any other host) is refused so that the token
// and business data never travel in clear over a network.
bool isAllowedServerUrl(const QUrl &url);

// Checks one base URL text and normalises it (a trailing slash is added when missing). Returns the URL, or an
// invalid QUrl with `error` set.
QUrl parseBaseUrl(const QString &text, const QString &requiredEnding, const QString &settingName, QString *error);

// Whether `url` lies below `base`: same scheme, host and port, and a path that starts with the base's path.
bool isUnderBase(const QUrl &base, const QUrl &url);

} // namespace api_settings

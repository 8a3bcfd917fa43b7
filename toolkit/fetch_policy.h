#pragma once

#include <chrono>
#include <functional>

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>
#include <QtGlobal>

namespace toolkit {

// How a fetch reaches the network, so that every fetch of the application follows one policy: the manager (which
// decides cookies, cache and redirects), the TLS set-up of https addresses (the certificate authorities trusted), the
// time-out and the largest body accepted.
struct FetchPolicy {
    // The manager to fetch with; the fetcher's own when null or gone.
    QPointer<QNetworkAccessManager> network;
    // The TLS set-up for https addresses, asked at each fetch; Qt's default when empty.
    std::function<QSslConfiguration()> sslConfiguration;
    // Longest stretch without any data moving before the fetch is given up.
    std::chrono::milliseconds transferTimeout{60000};
    // Largest body accepted, in bytes: a larger one fails the fetch, which stops receiving it.
    qint64 maxBytes = 20'000'000;
    // The "authorization" header of a fetch of this address, asked at each fetch; none when empty or when it gives
    // an empty value (addresses of other servers never get it).
    std::function<QByteArray(const QUrl &)> authorization;
};

} // namespace toolkit

/*
 * Turns the platform's network information into Connectivity kinds. NetworkConnectivity loads a
 * reachability backend on its first start(), listens for reachability and medium changes, and
 * emits changed() only when the mapped kind differs from the last one reported. FakeConnectivity
 * emits what a test sets, and only after it has started.
 */
#include "toolkit/connectivity.h"

#include <QNetworkInformation>

namespace toolkit {

NetworkConnectivity::NetworkConnectivity(QObject *parent)
    : Connectivity(parent)
{}

void NetworkConnectivity::start()
{
    // A second start() returns here, so the signals are never connected twice.
    if (m_started)
        return;
    m_started = true;
    // A backend loaded elsewhere is reused. If none can be loaded, m_started stays true, nothing
    // is ever reported, and later calls do not try again.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkConnectivity::report);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkConnectivity::report);
    // The first report is the state at start, delivered like any change.
    QMetaObject::invokeMethod(this, &NetworkConnectivity::report, Qt::QueuedConnection);
}

std::optional<Connectivity::Kind> Connectivity::kindFor(QNetworkInformation::Reachability reachability,
                                                        QNetworkInformation::TransportMedium medium, bool namesMedia)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Unknown:
        return std::nullopt;
    case QNetworkInformation::Reachability::Disconnected:
        return Kind::None;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    // Only a connected state reaches this point, so the medium now decides the kind.
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return Kind::Ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return Kind::Wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return Kind::Mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return Kind::Bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    // A backend without media (GNetworkMonitor, say) always answers Unknown: that says nothing about the link.
    return namesMedia ? Kind::Other : Kind::UnknownMedium;
}

std::optional<Connectivity::Kind> NetworkConnectivity::current() const
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return std::nullopt;
    return kindFor(info->reachability(), info->transportMedium(),
                   info->supports(QNetworkInformation::Feature::TransportMedium));
}

void NetworkConnectivity::report()
{
    const std::optional<Kind> now = current();
    // An unknown state is skipped without touching m_last, so the next known state is compared
    // with the last real report: Wifi, unknown, Wifi emits once.
    if (!now || now == m_last)
        return;
    m_last = now;
    emit changed(*now);
}

void FakeConnectivity::start()
{
    if (m_started)
        return;
    m_started = true;
    // A fake with no state set stays silent on start.
    if (m_current)
        emit changed(*m_current);
}

void FakeConnectivity::emitChange(Kind kind)
{
    m_current = kind;
    // Before start() the kind is only stored, and start() reports it then.
    if (m_started)
        emit changed(kind);
}

} // namespace toolkit

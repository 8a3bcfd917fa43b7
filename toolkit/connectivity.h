#pragma once

#include <optional>

#include <QNetworkInformation>
#include <QObject>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// Follows the machine's network connection. After start(), changed() reports the current state once and
// then every change (a repeated state is not reported again).
class TOOLKIT_CORE_EXPORT Connectivity : public QObject {
    Q_OBJECT
public:
    // Other: connected through a medium the platform names but that is none of these (a VPN, say). UnknownMedium:
    // connected, but the platform does not say over what; that is no error, only nothing to name.
    enum class Kind { None, Ethernet, Wifi, Mobile, Bluetooth, Other, UnknownMedium };
    Q_ENUM(Kind)

    using QObject::QObject;

    // Any kind but None has a connection.
    static bool isOnline(Kind kind) { return kind != Kind::None; }

    // What the platform's network information says, as a kind: nothing while it has not said whether the machine
    // is online; None when it is offline; the medium when it names one of ours; Other when it names another one
    // (it tells media apart, `namesMedia`, and the medium is none of ours); UnknownMedium when it does not tell
    // media apart at all.
    static std::optional<Kind> kindFor(QNetworkInformation::Reachability reachability,
                                       QNetworkInformation::TransportMedium medium, bool namesMedia);

    virtual void start() = 0;
    // The state now; nullopt when the platform cannot tell.
    virtual std::optional<Kind> current() const = 0;

signals:
    void changed(toolkit::Connectivity::Kind kind);
};

// QNetworkInformation (reachability and transport medium). Without a backend for this platform it reports
// nothing and current() is nullopt.
class TOOLKIT_CORE_EXPORT NetworkConnectivity final : public Connectivity {
    Q_OBJECT
public:
    explicit NetworkConnectivity(QObject *parent = nullptr);

    void start() override;
    std::optional<Kind> current() const override;

private:
    void report();

    bool m_started = false;
    std::optional<Kind> m_last;
};

// Emits what a test tells it to: start() reports the state set with setCurrent() (none by default) at once,
// emitChange() reports a change.
class FakeConnectivity final : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;

    void start() override;
    std::optional<Kind> current() const override { return m_current; }

    bool isStarted() const { return m_started; }
    // Sets the state and, once started, emits it (repeated states too: a test decides what happens).
    void emitChange(Kind kind);
    void setCurrent(std::optional<Kind> kind) { m_current = kind; }

private:
    bool m_started = false;
    std::optional<Kind> m_current;
};

} // namespace toolkit

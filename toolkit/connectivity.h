#pragma once

#include <optional>

#include <QObject>

namespace toolkit {

// Follows the machine's network connection. After start(), changed() reports the current state once and
// then every change (a repeated state is not reported again).
class Connectivity : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Ethernet, Wifi, Mobile, Bluetooth, Other };
    Q_ENUM(Kind)

    using QObject::QObject;

    // Any kind but None has a connection (Other: connected, the medium unknown).
    static bool isOnline(Kind kind) { return kind != Kind::None; }

    virtual void start() = 0;
    // The state now; nullopt when the platform cannot tell.
    virtual std::optional<Kind> current() const = 0;

signals:
    void changed(toolkit::Connectivity::Kind kind);
};

// QNetworkInformation (reachability and transport medium). Without a backend for this platform it reports
// nothing and current() is nullopt.
class NetworkConnectivity final : public Connectivity {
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

#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

namespace toolkit {
class KeyValueContainer;
}

// One thing the clerk does that writes: an open form, a cart's bill. Its writes share one Idempotency-Key for as long
// as none of them has had a readable answer (WriteKeys), whatever the clerk changes in between, so the server knows a
// Save pressed again after an unknown outcome as the same write even when a field was edited since. A value: copies
// are the same action, each one constructed is a new one.
class WriteAction {
public:
    WriteAction();
    const QByteArray &id() const { return m_id; }

    // While a Scope lives, writes sent without an action of their own belong to `action`: a form page's Save runs
    // its screen's save inside one, so whatever that sends at once is the page's write. UI thread only.
    class Scope {
    public:
        explicit Scope(const WriteAction &action);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QByteArray m_previous;
    };
    // The action of the innermost live Scope ("" outside any).
    static QByteArray current();

private:
    QByteArray m_id;
};

// The Idempotency-Key of each write the REST client sends (api_service.h). A write keeps its key until a readable
// answer of the shop's server comes to it, so that a repeat is known to the server as the same write and answered
// with what the first one was answered instead of being written twice: the network layer's own resend after a lost
// connection (the same request, headers and all), the clerk's Save pressed again after an unknown outcome (the same
// action, with the same values or edited ones), and the same values entered again after the app was restarted. A
// readable answer, a success or a refusal, spends the key; the next write is a new one.
//
// A write is found again by its action (while the form or cart is open) or by what it sends: method, path, sign-in
// token and body. Only a digest of that, keyed with a secret of the installation, is kept (never the body or the
// token), for the last `capacity` writes not yet answered and for as long as the server keeps answers (`keepMs`).
// Kept in a container of the app's data (keepIn), the keys outlive a restart of the app.
class WriteKeys {
public:
    static constexpr int capacity = 64;
    // As long as the server keeps the answer of a keyed write.
    static constexpr qint64 keepMs = 24LL * 60 * 60 * 1000;

    WriteKeys();

    // Reads the secret and the unanswered keys kept in `box` (a first start stores a new secret there) and keeps them
    // there from now on. Without a box they live as long as this object.
    void keepIn(toolkit::KeyValueContainer *box);
    // The clock of the expiry (milliseconds since the epoch); the system's by default.
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }

    // The key of a write: the key of `action`'s write to the same path given up without a readable answer, else the
    // key of the same write sent before and not answered yet (still in flight, or given up), else a new one, 128
    // random bits as 32 hex digits. `action` empty: found by what it sends alone. (A second write of one action while
    // its first is still on its way is not taken for an edit of it.)
    QByteArray keyFor(const QByteArray &method, const QString &path, const QString &token, const QByteArray &body,
                      const QByteArray &action = {});
    // A readable answer came to the write sent with `key`: the key is spent.
    void answered(const QByteArray &key);
    // The write sent with `key` ended without a readable answer: it may have been saved, and its action's next write
    // is the same write.
    void givenUp(const QByteArray &key);
    // Whether `action` has a write sent that no readable answer has come to: it may have been saved.
    bool unanswered(const QByteArray &action) const;
    // Writes whose key is kept for a repeat.
    int pending() const { return static_cast<int>(m_pending.size()); }

private:
    struct Pending {
        QList<QByteArray> identities; // every form the write was sent in
        QByteArray key;
        QString path;
        QByteArray action; // "" once the action is gone (after a restart)
        qint64 sentAtMs = 0;
        bool givenUp = false;
    };

    void forgetExpired();
    void save();

    QByteArray m_secret;
    std::deque<Pending> m_pending; // oldest first
    QPointer<toolkit::KeyValueContainer> m_box;
    std::function<qint64()> m_now;
};

namespace write_keys {

inline constexpr const char *headerName = "Idempotency-Key";

// Whether a request to `path` (below the API base) only reads, and so carries no key: the list, record and value
// reads, the software version, the home page's figures and the reports.
bool isRead(const QString &path);

} // namespace write_keys

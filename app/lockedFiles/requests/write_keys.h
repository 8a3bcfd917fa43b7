#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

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
// connection (the same request, headers and all), and the clerk's Save pressed again on the same form or cart after
// an unknown outcome (the same action, with the same values or edited ones). A readable answer, a success or a
// refusal, spends the key; the next write is a new one.
//
// A write of an action is never taken for the write of another one, nor for one sent before a restart, by what it
// sends alone: two payments of the same amount entered on two forms are two payments. When its values are exactly
// those of a write given up without a readable answer, the clerk is asked first (earlierAlike); only when they say it
// is the same does it take that write's key (adopt). A write without an action (a row's button, an upload) is known by
// what it sends.
//
// What a write sends is kept only as a digest (method, path, sign-in token and body, keyed with a secret of the
// installation), never the body or the token, for the last `capacity` writes not yet answered and for as long as the
// server keeps answers (`keepMs`). Kept in a container of the app's data (keepIn), the writes given up outlive a
// restart of the app.
class WriteKeys {
public:
    static constexpr int capacity = 64;
    // As long as the server keeps the answer of a keyed write.
    static constexpr qint64 keepMs = 24LL * 60 * 60 * 1000;

    // What became of an action's writes.
    enum class State {
        None,     // nothing sent that has not had a readable answer
        OnItsWay, // a write sent and not answered yet
        NoAnswer, // a write ended without a readable answer: it may have been saved
    };

    // A write given up without a readable answer, as the clerk is asked about it.
    struct Earlier {
        QByteArray key;
        qint64 sentAtMs = 0; // when it was first sent (milliseconds since the epoch)
    };

    WriteKeys();

    // Reads the secret and the unanswered keys kept in `box` (a first start stores a new secret there) and keeps them
    // there from now on. Without a box they live as long as this object.
    void keepIn(toolkit::KeyValueContainer *box);
    // The clock of the expiry (milliseconds since the epoch); the system's by default.
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }

    // The key of a write about to be sent: the key of `action`'s write to the same path given up without a readable
    // answer (its Save pressed again, edited or not), else, for a write without an action, the key of the same write
    // sent before and not answered yet, else a new one, 128 random bits as 32 hex digits. A second write of one action
    // while its first is still on its way is not taken for an edit of it. `repeat`, when given, tells whether the key
    // was sent before and given up: an answer kept by the server then belongs to that earlier send.
    QByteArray keyFor(const QByteArray &method, const QString &path, const QString &token, const QByteArray &body,
                      const QByteArray &action = {}, bool *repeat = nullptr);
    // A readable answer came to the write sent with `key`: the key is spent.
    void answered(const QByteArray &key);
    // The write sent with `key` ended without a readable answer: it may have been saved, and its action's next write
    // is the same write.
    void givenUp(const QByteArray &key);

    // Before a write of `action` (not empty) is sent: a write of another action, or of one gone with a restart, given
    // up without a readable answer, that sent exactly the same, unless `action` has a write of its own to that path not
    // answered yet or has declined that one. The clerk says whether this is the same write (adopt) or a new one
    // (decline).
    std::optional<Earlier> earlierAlike(const QByteArray &method, const QString &path, const QString &token,
                                        const QByteArray &body, const QByteArray &action);
    // `action` is the write of `key`: its next write to that path takes the key.
    void adopt(const QByteArray &key, const QByteArray &action);
    // `action` is not the write of `key`: it is not asked about it again.
    void decline(const QByteArray &key, const QByteArray &action);

    // What became of `action`'s writes (None for an empty action).
    State state(const QByteArray &action) const;
    // Whether `action` has a write sent that no readable answer has come to: on its way, or given up.
    bool unanswered(const QByteArray &action) const { return state(action) != State::None; }
    // Writes of any action, or of none, sent and still on their way.
    int onItsWay() const;
    // Writes whose key is kept for a repeat.
    int pending() const { return static_cast<int>(m_pending.size()); }

private:
    struct Pending {
        QList<QByteArray> identities; // every form the write was sent in
        QByteArray key;
        QString path;
        QByteArray action; // "" once the action is gone (after a restart), or for a write sent without one
        qint64 sentAtMs = 0;
        int inFlight = 0; // sends not ended yet
        bool givenUp = false;
        QList<QByteArray> declinedBy; // actions whose clerk said theirs is another write
    };

    QByteArray identityOf(const QByteArray &method, const QString &path, const QString &token,
                          const QByteArray &body) const;
    void forgetExpired();
    void save();

    QByteArray m_secret;
    std::deque<Pending> m_pending; // oldest first
    QPointer<toolkit::KeyValueContainer> m_box;
    std::function<qint64()> m_now;
};

namespace write_keys {

inline constexpr const char *headerName = "Idempotency-Key";
// On a reply, "true" when the server answers with what it kept for an earlier request under the key.
inline constexpr const char *replayedHeaderName = "Idempotent-Replayed";

// Whether a request to `path` (below the API base) only reads, and so carries no key: the list, record and value
// reads, the software version, the home page's figures and the reports.
bool isRead(const QString &path);
// Whether a request to `path` carries no key: the reads, and the sign-out, which ends the session however often it
// is sent (its failure without an answer is "Server Not Available!", never a save that may have been made).
bool takesNoKey(const QString &path);

} // namespace write_keys

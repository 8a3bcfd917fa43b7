#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

// The Idempotency-Key of each write the REST client sends (api_service.h). A write keeps its key while no reply has
// come to it, so that a repeat of the same write is known to the server as the same one and answered with what the
// first was answered instead of being written twice: the network layer's own resend after a lost connection (the same
// request, headers and all) and the user's Save pressed again after "Server Not Available!" (the same values sent
// again). Any reply, a success or a refusal, spends the key; the next identical write is a new one, and a write that
// sends anything else has a key of its own.
//
// A write is known by what it sends: method, path, sign-in token and body. Only a digest of that, keyed with a secret
// of this run, is kept (never the body or the token), for the last `capacity` writes not yet answered.
class WriteKeys {
public:
    static constexpr int capacity = 64;

    WriteKeys();

    // The key of a write: the key of the same write sent before and not answered yet (still in flight, or given up
    // without a reply), else a new one, 128 random bits as 32 hex digits.
    QByteArray keyFor(const QByteArray &method, const QString &path, const QString &token, const QByteArray &body);
    // A reply came to the write sent with `key`: the key is spent.
    void answered(const QByteArray &key);
    // Writes whose key is kept for a repeat.
    int pending() const { return static_cast<int>(m_pending.size()); }

private:
    struct Pending {
        QByteArray identity;
        QByteArray key;
    };

    QByteArray m_secret;
    std::deque<Pending> m_pending; // oldest first
};

namespace write_keys {

inline constexpr const char *headerName = "Idempotency-Key";

// Whether a request to `path` (below the API base) only reads, and so carries no key: the list, record and value
// reads, the software version, the home page's figures and the reports.
bool isRead(const QString &path);

} // namespace write_keys

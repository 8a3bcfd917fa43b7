#pragma once

#include "lockedFiles/requests/api_settings.h"
#include "lockedFiles/requests/write_keys.h"
#include "lockedFiles/values/module_kinds.h"
#include "toolkit/fetch_policy.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// A successful reply (status 200 to 299), or for a write sent again after an unknown outcome the answer of its earlier
// send (savedEarlier(), answeredEarlier()).
//
// The body is kept as bytes: list replies can be megabytes and the record parsers read them straight from the
// bytes. Only the envelope's "message" is decoded up front; envelope() decodes the whole body on first use and is
// meant for small replies.
class ApiReply {
public:
    // Which send of the write the answer is of.
    enum class Send {
        This,               // the answer to this send
        EarlierSame,        // the server's kept answer to an earlier send with the same values
        EarlierOtherValues, // the first answer to an earlier send with other values, which were saved, these not
    };

    ApiReply() = default;
    ApiReply(int status, QByteArray body, QString message, Send send = Send::This);

    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    // The envelope's "message" ("" when the body has none).
    const QString &message() const { return m_message; }
    // The whole envelope, decoded once; null when the body is not JSON.
    const nlohmann::ordered_json &envelope() const;
    // The write had been saved already, by an earlier send of the same action (a form or cart whose Save got no
    // readable answer) with other values: the body is the server's answer to that send, which stands, and the values
    // sent this time were not saved. message() says so.
    bool savedEarlier() const { return m_send == Send::EarlierOtherValues; }
    // The write had been saved already by an earlier send of it whose answer was lost (the clerk's Save pressed again
    // with the same values, or the same write confirmed after a restart): the server answered with what it kept then,
    // nothing was saved now, and message() says so.
    bool answeredEarlier() const { return m_send == Send::EarlierSame; }

private:
    int m_status = 0;
    Send m_send = Send::This;
    QByteArray m_body;
    QString m_message;
    mutable std::optional<nlohmann::ordered_json> m_envelope;
};

// Why a call failed. By the time a caller sees this, the failure has already been reported to the user (or
// deliberately not); callers only reset their busy state and never show `description`.
struct ApiFailure {
    enum class Kind {
        NoReply,        // no HTTP reply: refused, unreachable, connection lost, TLS failure, time-out
        OutcomeUnknown, // a write of a signed-in member without a readable answer of the shop's server: it may have
                        // been saved, and its key is kept so that Save again cannot save it twice
        Withdrawn,      // not sent: asked whether it was an earlier unanswered write, the clerk cancelled
        ServerRefused,  // a reply with a status outside 200 to 299; the toast shows its message
        SessionExpired, // the server rejected the token; the user has been signed out
        Refused,        // not sent: the address is not allowed or the settings are invalid
        SessionEnded,   // the reply belongs to a session that has since ended; dropped without a toast
        NotConfigured,  // no ApiEnvironment installed; nothing shown
    };

    Kind kind = Kind::NoReply;
    int status = 0;      // HTTP status, 0 without a reply
    QString message;     // the text shown to the user ("" when nothing was shown)
    QString description; // for logs
};

using ApiReplyHandler = std::function<void(const ApiReply &)>;
using ApiFailureHandler = std::function<void(const ApiFailure &)>;
// Upload progress in percent, a whole number stored as a double (0 to 100).
using UploadProgressSink = std::function<void(double)>;

// What a write is, in the clerk's words, for the question asked when its values match a write given up without a
// readable answer: "A ₹400 Cash entry for this member" and "entry".
struct WriteDescription {
    QString what = QStringLiteral("A save with these same values");
    QString noun = QStringLiteral("entry");
};

// The question asked before a write whose values are exactly those of an earlier write given up without a readable
// answer (WriteKeys::earlierAlike): it may have been saved, and only the clerk knows whether this is it again.
struct RepeatQuestion {
    WriteDescription write;
    qint64 sentAtMs = 0; // when the earlier write was sent
};
enum class RepeatChoice {
    Cancel,    // nothing is sent
    SameWrite, // sent under the earlier write's key: saved once whatever became of that one
    NewWrite,  // sent as a write of its own
};
using RepeatAsker = std::function<void(const RepeatQuestion &question, std::function<void(RepeatChoice)> answer)>;

// Where failures are shown: the error toast of the toast host.
class ApiFailureSink {
public:
    virtual ~ApiFailureSink() = default;
    virtual void showError(const QString &message) = 0;
};

// What the REST client needs from the rest of the application, created once by the composition root.
//
// It owns the one QNetworkAccessManager of the client. The manager has no cookie jar (cookies are neither stored
// nor sent), no cache, follows no redirects (a 3xx is a failure like any status outside 200 to 299) and never
// answers authentication challenges, so sharing it across requests behaves like a fresh client per request;
// what is shared is the pool of open connections, which saves a TLS handshake per call, and the keys of the writes
// not answered yet (writeKeys()), which make a repeat of such a write the same write.
class ApiEnvironment : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTransferTimeout{60000};

    explicit ApiEnvironment(ApiSettings settings, QObject *parent = nullptr);
    ~ApiEnvironment() override;

    const ApiSettings &settings() const { return m_settings; }

    // The stored sign-in "token" (empty when none). Read at every call; never logged.
    void setTokenSource(std::function<QString()> source);
    // Error toasts. Without one, failures are only logged.
    void setFailureSink(std::shared_ptr<ApiFailureSink> sink);
    // The local sign-out; dynamic_utils::localLogoutAction by default.
    void setSignOutAction(std::function<void(const QString &)> action);
    // Sign-outs so far; dynamic_utils::signOutGeneration by default.
    void setSessionGeneration(std::function<quint64()> generation);
    // Longest stretch without any data moving before a request is given up (and reported as no reply).
    void setTransferTimeout(std::chrono::milliseconds timeout);
    // Asks the clerk about a write whose values match an earlier unanswered one; `answer` may run later. Without one
    // such a write is sent as a new write.
    void setRepeatAsker(RepeatAsker asker) { m_repeatAsker = std::move(asker); }
    const RepeatAsker &repeatAsker() const { return m_repeatAsker; }

    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }
    QNetworkAccessManager *network() const { return m_network; }
    // The Idempotency-Key of every write sent through this environment (see BasicApiProvider).
    WriteKeys &writeKeys() { return m_writeKeys; }
    QString token() const;
    quint64 sessionGeneration() const;
    void signOut(const QString &message) const;
    void showError(const QString &message) const;
    // Made on first use: setting up TLS loads the TLS backend, which a start-up with nothing to send over https
    // (or not yet) should not wait for.
    QSslConfiguration sslConfiguration() const;
    // The policy of the other fetches of the application (media pictures): this client's manager (no cookies, no
    // cache, no redirects), its certificate authorities and time-out, and bodies of at most `maxBytes`. It follows
    // later changes of the time-out only when asked again; once the environment is gone it falls back to Qt's TLS
    // defaults and the fetcher's own manager.
    toolkit::FetchPolicy fetchPolicy(qint64 maxBytes) const;

    // The composition root's environment; not owned. Cleared automatically when it is destroyed.
    static void setCurrent(ApiEnvironment *environment);
    static ApiEnvironment *current();

signals:
    // After a call has been completely handled (handlers run or dropped). For tests and diagnostics.
    void callSettled();
    // A write of `action` (WriteAction::id) ended without a readable answer: it may have been saved, so what lists
    // its records may be out of date. Emitted before the call's failure handler runs, and whether or not its receiver
    // is still there.
    void writeOutcomeUnknown(const QByteArray &action);

private:
    ApiSettings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    mutable std::optional<QSslConfiguration> m_sslConfiguration;
    std::function<QString()> m_tokenSource;
    std::shared_ptr<ApiFailureSink> m_failureSink;
    std::function<void(const QString &)> m_signOutAction;
    std::function<quint64()> m_sessionGeneration;
    std::chrono::milliseconds m_transferTimeout = defaultTransferTimeout;
    WriteKeys m_writeKeys;
    RepeatAsker m_repeatAsker;
};

// The client of the shop's REST server. Cheap to create: make one right before each call.
//
// Calls are asynchronous on the UI thread's event loop and never block. The outcome goes to exactly one of the two
// handlers, always later from the event loop (never from inside the call), and only while `receiver` is alive:
// once the receiver is destroyed its handlers are dropped, so they may capture the receiver freely. A null
// receiver counts as gone. Failures are reported to the user by the client itself (error toast, or sign-out for
// a rejected token) whether or not the receiver is still there. Handlers must not throw. Destroying the
// ApiEnvironment drops the calls still in flight without calling anything.
//
// Writes: every call but the reads (write_keys::isRead: the list, record and value reads, the software version, the
// home page's figures, the reports), uploads included, carries an "Idempotency-Key" header, a random 128-bit value as
// 32 hex digits, which the server keeps with what it answered for a day. A write of a signed-in member counts as
// done only on a readable answer of the shop's server: a success status with its envelope (isEnvelope), or a refusal
// with its JSON "message". Anything else leaves the outcome unknown, for the server may have saved the write before
// the answer was lost: no reply, a time-out, a success whose body is not the envelope (broken JSON, another shape, a
// page), a gateway's 502, 503 or 504, an error page that is not the server's. Then the toast is
// api_failure::outcomeUnknown (api_failure::uploadOutcomeUnknown for an upload), the failure is Kind::OutcomeUnknown,
// the environment emits writeOutcomeUnknown and the key stays (WriteKeys): Qt's network layer sending the request
// again by itself, once, when its connection drops after it went out, and the clerk's Save pressed again on the same
// form or cart (edited or not) are known to the server as the same write and answered with the first answer. When the
// clerk edited the values since, the server refuses the new ones (422) and sends the first answer along
// ("firstAnswer"): it comes to the reply handler as that answer, with savedEarlier() set. When the values are the
// same and the server marks its answer as kept ("Idempotent-Replayed: true"), the reply has answeredEarlier() set.
// A readable answer spends the key. Callers and screens never see a key: WriteKeys in the environment holds them.
//
// A write of an action whose values are exactly those of a write of another action (or of one before a restart) that
// got no readable answer is not sent at once: the environment's RepeatAsker asks the clerk whether it is that write
// again (sent under its key: saved once) or a new one (a key of its own); a cancel fails it as Kind::Withdrawn, with
// nothing shown.
//
// Handlers rather than a QFuture: with Qt 6.4, a continuation attached with QFuture::then(context, ...) whose
// context is destroyed before the reply arrives is not cancelled (it asserts on the dead context), so "the screen
// was closed while loading" would not be safe. A QPointer-guarded receiver is.
//
// Failure path:
//  - a write of a signed-in member without a readable answer (see above): toast api_failure::outcomeUnknown;
//  - no HTTP reply (refused, unreachable, lost, TLS, time-out) to any other call: toast "Server Not Available!";
//  - status outside 200 to 299: the reply's "message"; when it contains "NotAcceptableError: " only the text after
//    its first occurrence, up to a second occurrence, is kept; a missing, empty or non-JSON message gives
//    "Unexpected Server Reply (HTTP <status>)";
//  - "Invalid Login!", "Invalid Token" or the malformed-token error on a call sent with a token: the user is signed
//    out with "Login Session Expired"; on a call without a token (the sign-in) it is an ordinary error toast;
//  - a reply to a token-bearing call that arrives after a sign-out, or after the stored token changed, belongs to
//    an ended session: dropped without toast, the failure handler gets Kind::SessionEnded.
class BasicApiProvider {
public:
    // Calls go to the server of `environment`; null: every call fails as not configured.
    explicit BasicApiProvider(ApiEnvironment *environment);
    // JSON writes sent by this provider belong to `action` (WriteAction); without one they belong to the action of
    // the live WriteAction::Scope, if any. Uploads belong to none: they are known by their file.
    BasicApiProvider(ApiEnvironment *environment, const WriteAction &action);

    // How the clerk is told what this provider's writes are, should one match an earlier unanswered write.
    BasicApiProvider &describedAs(WriteDescription description)
    {
        m_description = std::move(description);
        return *this;
    }

    // `body` is sent as UTF-8 JSON in the order it was built.
    void jsonApi(const QString &path, HttpMethod method, const nlohmann::ordered_json &body, bool withToken,
                 QObject *receiver, ApiReplyHandler onReply, ApiFailureHandler onFailure = {}) const;

    // POSTs `fileBytes` as the one multipart part "mediaFile" (named by upload_names::pictureName, sent as
    // application/octet-stream), always
    // with the token. `progress` (may be empty) receives whole percentages while the body is sent; it is dropped
    // with the receiver like the handlers.
    void formApi(const QString &path, const QByteArray &fileBytes, UploadProgressSink progress, QObject *receiver,
                 ApiReplyHandler onReply, ApiFailureHandler onFailure = {}) const;

private:
    QPointer<ApiEnvironment> m_environment;
    QByteArray m_action;
    WriteDescription m_description;
};

namespace upload_names {

// The file name an upload is sent under, by what the bytes are: the server keeps the name's extension, so a PNG sent
// as "picture.jpg" would be stored and served as a JPEG it is not. "picture.png", "picture.gif", "picture.webp" and
// "document.pdf" for those; anything else (JPEG included) "picture.jpg".
QString pictureName(const QByteArray &bytes);

} // namespace upload_names

namespace api_failure {

// The texts the failure path shows.
inline constexpr const char16_t *serverNotAvailable = u"Server Not Available!";
inline constexpr const char16_t *sessionExpired = u"Login Session Expired";
inline constexpr const char16_t *insecureAddress = u"Insecure Server Address Refused!";
// Every screen's word after a write whose outcome is unknown.
inline constexpr const char16_t *outcomeUnknown =
    u"No readable answer came from the server: this may have been saved. Save again will not save it twice.";
// The same after an upload, whose retry is picking the file again.
inline constexpr const char16_t *uploadOutcomeUnknown =
    u"No readable answer came from the server: this file may have been stored. Pick it again to retry; it will not "
    u"be stored twice.";

// The word for the server's kept answer to an earlier send of the same write: `firstMessage` after a note that it was
// saved then, not now.
QString answeredEarlier(const QString &firstMessage);

// The question before a write whose values match an earlier unanswered write: "A ₹400 Cash entry for this member got
// no answer at 14:02 and may have been saved." (the day too when it was not today, in `now`'s time zone), and the
// texts of its two choices.
QString repeatQuestion(const RepeatQuestion &question, const QDateTime &now);
QString sameWriteChoice(const WriteDescription &write);
QString newWriteChoice(const WriteDescription &write);

// The word for a reply that is the first answer to a write sent again with other values: `firstMessage` (the
// server's text of that answer) after a note that the values sent since were not saved.
QString savedEarlier(const QString &firstMessage);

// Whether a body is the server's envelope: a JSON object with a text "message" (its "data" is each call's own).
bool isEnvelope(const nlohmann::ordered_json &body);

// The "message" text of a reply body, stopping as soon as the top-level key has been read (the rest of a large
// body is not decoded). Numbers and booleans give their JSON text; null, objects, arrays and non-JSON bodies give
// nothing.
std::optional<QString> envelopeMessage(const QByteArray &body);

// Keeps the text after the first "NotAcceptableError: " up to a second one; unchanged without it.
QString stripNotAcceptable(const QString &message);

// The three server answers that mean the token is no longer valid.
bool isTokenError(const QString &message);

} // namespace api_failure

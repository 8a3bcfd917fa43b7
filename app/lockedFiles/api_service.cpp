#include "lockedFiles/api_service.h"

#include "dynamicFiles/dynamic_utils.h"

#include <cmath>
#include <string>

#include <QHttpMultiPart>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApi, "varnell.api", QtInfoMsg)

namespace {

// Neither keeps nor sends cookies: the server's session is the bearer token alone, and a cookie picked up from
// one reply must not ride along on later calls (or survive a sign-out).
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};

// One call from sending to its outcome. Shared by the reply's connections, so it lives exactly as long as the
// QNetworkReply does.
struct PendingCall {
    QPointer<ApiEnvironment> environment;
    QPointer<QObject> receiver;
    ApiReplyHandler onReply;
    ApiFailureHandler onFailure;
    UploadProgressSink progress;
    bool withToken = false;
    QString sentToken;
    quint64 generation = 0;
    QString label;       // method and path, for the log
    QByteArray writeKey; // the Idempotency-Key of a write, spent by its readable answer
    QByteArray action;   // the clerk's action (WriteAction) the write belongs to, "" for none
    bool repeat = false; // the key was sent before and given up: an answer the server kept is that send's
    bool upload = false;
};

using CallPtr = std::shared_ptr<PendingCall>;

void deliverFailure(const CallPtr &call, ApiFailure failure)
{
    qCDebug(lcApi).noquote() << call->label << "failed:" << failure.description;
    // A copy of the pointer: the handler may destroy the receiver, the environment or both.
    const QPointer<ApiEnvironment> environment = call->environment;
    if (call->receiver && call->onFailure)
        call->onFailure(failure);
    if (environment)
        emit environment->callSettled();
}

void deliverReply(const CallPtr &call, const ApiReply &reply)
{
    qCDebug(lcApi).noquote() << call->label << "answered" << reply.status();
    const QPointer<ApiEnvironment> environment = call->environment;
    if (call->receiver && call->onReply)
        call->onReply(reply);
    if (environment)
        emit environment->callSettled();
}

// For failures found before anything is sent. Delivered from the event loop like every other outcome, so a caller
// that sets its busy flag after the call still sees it cleared.
void failLater(const CallPtr &call, ApiFailure failure)
{
    QObject *context = call->environment ? static_cast<QObject *>(call->environment.data()) : call->receiver.data();
    if (!context)
        return;
    QTimer::singleShot(0, context, [call, failure = std::move(failure)]() mutable {
        if (!failure.message.isEmpty() && call->environment)
            call->environment->showError(failure.message);
        deliverFailure(call, std::move(failure));
    });
}

// A token-bearing call whose session has ended since it was sent: signed out in between, or signed in anew.
bool belongsToEndedSession(const PendingCall &call, const ApiEnvironment &environment)
{
    if (!call.withToken)
        return false;
    return environment.sessionGeneration() != call.generation || environment.token() != call.sentToken;
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // 1..99 are connection-level errors (refused, closed, time-out, TLS), 101..199 proxy errors. The content and
    // protocol ranges only echo an HTTP status, which the server's message explains better.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// What a reply to a write of a signed-in member tells about it.
enum class WriteOutcome {
    Saved,        // the server's readable success
    SavedEarlier, // refused as another request under a key whose first request was saved: its answer comes along
    Refused,      // the server's readable refusal: nothing was saved
    Unknown,      // no reply, or none the app can read as the server's: it may have been saved
};

// Statuses a gateway or reverse proxy answers for a server it could not reach in time or at all: the request may
// have reached the server and been saved before that.
bool isGatewayStatus(int status)
{
    return status == 502 || status == 503 || status == 504;
}

nlohmann::ordered_json decoded(const QByteArray &body)
{
    auto parsed = nlohmann::ordered_json::parse(body.cbegin(), body.cend(), nullptr, false);
    return parsed.is_discarded() ? nlohmann::ordered_json() : std::move(parsed);
}

// `envelope` the decoded body; for SavedEarlier `first` the first answer's envelope.
WriteOutcome writeOutcome(int status, const nlohmann::ordered_json &envelope, nlohmann::ordered_json &first)
{
    if (status >= 200 && status <= 299)
        return api_failure::isEnvelope(envelope) ? WriteOutcome::Saved : WriteOutcome::Unknown;
    if (isGatewayStatus(status))
        return WriteOutcome::Unknown;
    // A refusal only counts when it is the server's own: a JSON object with its message. An HTML error page (a
    // proxy's, say) or an empty body may stand for a write that went through.
    if (!envelope.is_object() || !envelope.contains("message") || !envelope["message"].is_string())
        return WriteOutcome::Unknown;
    if (status == 422 && envelope.contains("firstAnswer") && api_failure::isEnvelope(envelope["firstAnswer"])) {
        first = envelope["firstAnswer"];
        return WriteOutcome::SavedEarlier;
    }
    return WriteOutcome::Refused;
}

void handleFinished(QNetworkReply *reply, const CallPtr &call)
{
    reply->deleteLater();
    ApiEnvironment *environment = call->environment;
    if (!environment)
        return;

    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool replied = statusValue.isValid() && !isTransportError(reply->error());
    const int status = replied ? statusValue.toInt() : 0;
    const QByteArray body = replied ? reply->readAll() : QByteArray();
    // A write of a signed-in member is done with (saved or refused) only on a readable answer of the server; without
    // one it may have been saved, and its key stays for a Save pressed again.
    const bool keyedWrite = call->withToken && !call->writeKey.isEmpty();
    WriteOutcome outcome = replied ? WriteOutcome::Refused : WriteOutcome::Unknown;
    nlohmann::ordered_json first;
    if (keyedWrite && replied)
        outcome = writeOutcome(status, decoded(body), first);
    if (keyedWrite && outcome != WriteOutcome::Unknown)
        environment->writeKeys().answered(call->writeKey);
    else if (keyedWrite)
        environment->writeKeys().givenUp(call->writeKey);
    else if (!call->writeKey.isEmpty() && replied)
        environment->writeKeys().answered(call->writeKey);
    else if (!call->writeKey.isEmpty())
        environment->writeKeys().givenUp(call->writeKey);
    if (belongsToEndedSession(*call, *environment)) {
        deliverFailure(call, {ApiFailure::Kind::SessionEnded, status, QString(),
                              QStringLiteral("reply to a session that has ended")});
        return;
    }

    if (keyedWrite && outcome == WriteOutcome::Unknown) {
        const QString message =
            QString::fromUtf16(call->upload ? api_failure::uploadOutcomeUnknown : api_failure::outcomeUnknown);
        environment->showError(message);
        if (!call->action.isEmpty()) {
            const QPointer<ApiEnvironment> alive = environment;
            emit environment->writeOutcomeUnknown(call->action);
            if (!alive)
                return;
        }
        deliverFailure(call,
                       {ApiFailure::Kind::OutcomeUnknown, status, message,
                        replied ? QStringLiteral("unreadable reply (HTTP %1)").arg(status) : reply->errorString()});
        return;
    }
    if (!replied) {
        const QString message = QString::fromUtf16(api_failure::serverNotAvailable);
        environment->showError(message);
        deliverFailure(call, {ApiFailure::Kind::NoReply, 0, message, reply->errorString()});
        return;
    }
    if (keyedWrite && outcome == WriteOutcome::SavedEarlier) {
        const QByteArray firstBody = QByteArray::fromStdString(first.dump());
        const QString firstMessage = QString::fromStdString(first["message"].get<std::string>());
        deliverReply(call, ApiReply(200, firstBody, api_failure::savedEarlier(firstMessage),
                                    ApiReply::Send::EarlierOtherValues));
        return;
    }

    if (status >= 200 && status <= 299) {
        const QString message = api_failure::envelopeMessage(body).value_or(QString());
        // The server's kept answer to the send that was given up: saved then, not now. (A kept answer to a send the
        // clerk made once is Qt's own resend of it, whose answer is this save's.)
        if (keyedWrite && call->repeat && reply->rawHeader(write_keys::replayedHeaderName) == "true") {
            deliverReply(call,
                         ApiReply(status, body, api_failure::answeredEarlier(message), ApiReply::Send::EarlierSame));
            return;
        }
        deliverReply(call, ApiReply(status, body, message));
        return;
    }

    QString message = api_failure::stripNotAcceptable(api_failure::envelopeMessage(body).value_or(QString()));
    // A body that is no JSON object (a proxy's error page, say), or one without a usable "message", still has to
    // tell the user something better than an empty toast.
    if (message.trimmed().isEmpty())
        message = QStringLiteral("Unexpected Server Reply (HTTP %1)").arg(status);
    // A token error on a call without a token is the sign-in itself failing ("Invalid Login!"): nobody is signed
    // in, so it is shown like any other refusal.
    if (call->withToken && api_failure::isTokenError(message)) {
        const QString shown = QString::fromUtf16(api_failure::sessionExpired);
        environment->signOut(shown);
        deliverFailure(call, {ApiFailure::Kind::SessionExpired, status, shown,
                              QStringLiteral("token rejected (HTTP %1)").arg(status)});
        return;
    }
    environment->showError(message);
    deliverFailure(call, {ApiFailure::Kind::ServerRefused, status, message,
                          QStringLiteral("HTTP %1: %2").arg(status).arg(message)});
}

// Parses the top level of an envelope just far enough to read "message".
class MessageReader {
public:
    using json = nlohmann::ordered_json;

    std::optional<QString> result;

    bool null() { return scalar(std::nullopt); }
    bool boolean(bool value) { return scalar(value ? QStringLiteral("true") : QStringLiteral("false")); }
    bool number_integer(json::number_integer_t value) { return scalar(QString::number(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return scalar(QString::number(value)); }
    bool number_float(json::number_float_t, const json::string_t &text) { return scalar(QString::fromStdString(text)); }
    bool string(json::string_t &value) { return scalar(QString::fromStdString(value)); }
    bool binary(json::binary_t &) { return scalar(std::nullopt); }
    bool start_object(std::size_t) { return enter(true); }
    bool end_object() { return leave(); }
    bool start_array(std::size_t) { return enter(false); }
    bool end_array() { return leave(); }
    bool key(json::string_t &name)
    {
        if (m_depth == 1)
            m_atMessage = name == "message";
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    int m_depth = 0;
    bool m_atMessage = false;

    // Returning false ends the parse early; the reader then has all it needs.
    bool scalar(std::optional<QString> text)
    {
        if (m_depth == 0)
            return false; // the body is not an object
        if (m_depth == 1 && m_atMessage) {
            result = std::move(text);
            return false;
        }
        return true;
    }
    bool enter(bool isObject)
    {
        if (m_depth == 0 && !isObject)
            return false;
        if (m_depth == 1 && m_atMessage)
            return false; // a structured "message" is no text
        ++m_depth;
        return true;
    }
    bool leave()
    {
        --m_depth;
        return true;
    }
};

} // namespace

// --- ApiReply ---------------------------------------------------------------------------------------------------

ApiReply::ApiReply(int status, QByteArray body, QString message, Send send)
    : m_status(status)
    , m_send(send)
    , m_body(std::move(body))
    , m_message(std::move(message))
{}

const nlohmann::ordered_json &ApiReply::envelope() const
{
    if (!m_envelope) {
        auto decoded = nlohmann::ordered_json::parse(m_body.cbegin(), m_body.cend(), nullptr, false);
        m_envelope = decoded.is_discarded() ? nlohmann::ordered_json() : std::move(decoded);
    }
    return *m_envelope;
}

// --- ApiEnvironment ---------------------------------------------------------------------------------------------

namespace {

QPointer<ApiEnvironment> &currentEnvironment()
{
    static QPointer<ApiEnvironment> environment;
    return environment;
}

} // namespace

ApiEnvironment::ApiEnvironment(ApiSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
    , m_signOutAction(&dynamic_utils::localLogoutAction)
    , m_sessionGeneration(&dynamic_utils::signOutGeneration)
{
    m_network->setCookieJar(new NoCookieJar(m_network));
    m_network->setCache(nullptr);
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setStrictTransportSecurityEnabled(false);
}

QSslConfiguration ApiEnvironment::sslConfiguration() const
{
    if (m_sslConfiguration)
        return *m_sslConfiguration;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Certificates are always verified. An extra authority is trusted on top of the platform's own, never instead
    // of it; the system list is spelled out because a configuration with its own CA list stops loading the
    // platform's roots on demand.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_settings.extraCaCertificates.isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_settings.extraCaCertificates);
    m_sslConfiguration = configuration;
    return configuration;
}

toolkit::FetchPolicy ApiEnvironment::fetchPolicy(qint64 maxBytes) const
{
    toolkit::FetchPolicy policy;
    policy.network = m_network;
    QPointer<const ApiEnvironment> self(this);
    policy.sslConfiguration = [self] {
        return self ? self->sslConfiguration() : QSslConfiguration::defaultConfiguration();
    };
    policy.transferTimeout = m_transferTimeout;
    policy.maxBytes = maxBytes;
    // The media server keeps identity documents behind the sign-in token; the token goes to it alone.
    policy.authorization = [self](const QUrl &url) -> QByteArray {
        if (!self)
            return {};
        const QString token = self->token();
        return !token.isEmpty() && api_settings::isUnderBase(self->settings().mediaBase, url)
                   ? "Bearer " + token.toUtf8()
                   : QByteArray();
    };
    return policy;
}

ApiEnvironment::~ApiEnvironment() = default;

void ApiEnvironment::setTokenSource(std::function<QString()> source)
{
    m_tokenSource = std::move(source);
}

void ApiEnvironment::setFailureSink(std::shared_ptr<ApiFailureSink> sink)
{
    m_failureSink = std::move(sink);
}

void ApiEnvironment::setSignOutAction(std::function<void(const QString &)> action)
{
    m_signOutAction = std::move(action);
}

void ApiEnvironment::setSessionGeneration(std::function<quint64()> generation)
{
    m_sessionGeneration = std::move(generation);
}

void ApiEnvironment::setTransferTimeout(std::chrono::milliseconds timeout)
{
    m_transferTimeout = timeout;
}

QString ApiEnvironment::token() const
{
    return m_tokenSource ? m_tokenSource() : QString();
}

quint64 ApiEnvironment::sessionGeneration() const
{
    return m_sessionGeneration ? m_sessionGeneration() : 0;
}

void ApiEnvironment::signOut(const QString &message) const
{
    if (m_signOutAction)
        m_signOutAction(message);
}

void ApiEnvironment::showError(const QString &message) const
{
    qCInfo(lcApi).noquote() << "Error shown:" << message;
    if (m_failureSink)
        m_failureSink->showError(message);
}

void ApiEnvironment::setCurrent(ApiEnvironment *environment)
{
    currentEnvironment() = environment;
}

ApiEnvironment *ApiEnvironment::current()
{
    return currentEnvironment().data();
}

// --- BasicApiProvider -------------------------------------------------------------------------------------------

namespace {

CallPtr newCall(ApiEnvironment *environment, QObject *receiver, ApiReplyHandler onReply, ApiFailureHandler onFailure,
                bool withToken, QString label)
{
    auto call = std::make_shared<PendingCall>();
    call->environment = environment;
    call->receiver = receiver;
    call->onReply = std::move(onReply);
    call->onFailure = std::move(onFailure);
    call->withToken = withToken;
    call->label = std::move(label);
    return call;
}

// Checks what can be checked before sending and builds the request; on a problem the call is failed and
// nothing is returned.
std::optional<QNetworkRequest> prepareRequest(const CallPtr &call, const QString &path)
{
    ApiEnvironment *environment = call->environment;
    if (!environment) {
        failLater(call, {ApiFailure::Kind::NotConfigured, 0, QString(), QStringLiteral("REST client not set up")});
        return std::nullopt;
    }
    const ApiSettings &settings = environment->settings();
    if (!settings.isValid()) {
        failLater(call, {ApiFailure::Kind::Refused, 0, settings.error, settings.error});
        return std::nullopt;
    }
    const QUrl url(settings.apiBase.toString(QUrl::FullyEncoded) + path);
    if (!api_settings::isAllowedServerUrl(url)) {
        const QString message = QString::fromUtf16(api_failure::insecureAddress);
        failLater(call, {ApiFailure::Kind::Refused, 0, message,
                         QStringLiteral("refused to send to %1").arg(url.toDisplayString(QUrl::RemoveUserInfo))});
        return std::nullopt;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(environment->transferTimeout().count()));
    if (url.scheme().compare(u"https", Qt::CaseInsensitive) == 0)
        request.setSslConfiguration(environment->sslConfiguration());

    if (call->withToken) {
        call->sentToken = environment->token();
        call->generation = environment->sessionGeneration();
        request.setRawHeader("authorization", "Bearer " + call->sentToken.toUtf8());
    }
    return request;
}

// Gives a write its Idempotency-Key (write_keys.h): the same as an earlier identical write still unanswered.
void nameWrite(QNetworkRequest &request, const CallPtr &call, const QByteArray &method, const QString &path,
               const QByteArray &body)
{
    call->writeKey =
        call->environment->writeKeys().keyFor(method, path, call->sentToken, body, call->action, &call->repeat);
    request.setRawHeader(write_keys::headerName, call->writeKey);
}

void watch(QNetworkReply *reply, const CallPtr &call)
{
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, call] { handleFinished(reply, call); });
    if (!call->progress)
        return;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [call](qint64 sent, qint64 total) {
        // Qt reports (0, 0) once the body is gone; only real figures count.
        if (total <= 0 || !call->receiver)
            return;
        call->progress(std::round(static_cast<double>(sent) / static_cast<double>(total) * 100.0));
    });
}

// Names and sends a JSON call whose request is ready.
void sendJson(const CallPtr &call, QNetworkRequest request, const QByteArray &method, const QString &path,
              const QByteArray &encoded)
{
    ApiEnvironment *environment = call->environment;
    if (!write_keys::takesNoKey(path))
        nameWrite(request, call, method, path, encoded);
    QNetworkReply *reply = environment->network()->sendCustomRequest(request, method, encoded);
    watch(reply, call);
}

} // namespace

BasicApiProvider::BasicApiProvider(ApiEnvironment *environment)
    : m_environment(environment)
{}

BasicApiProvider::BasicApiProvider(ApiEnvironment *environment, const WriteAction &action)
    : m_environment(environment)
    , m_action(action.id())
{}

void BasicApiProvider::jsonApi(const QString &path, HttpMethod method, const nlohmann::ordered_json &body,
                               bool withToken, QObject *receiver, ApiReplyHandler onReply,
                               ApiFailureHandler onFailure) const
{
    const CallPtr call = newCall(m_environment, receiver, std::move(onReply), std::move(onFailure), withToken,
                                 httpMethodName(method) + u' ' + path);
    call->action = m_action.isEmpty() ? WriteAction::current() : m_action;
    std::optional<QNetworkRequest> request = prepareRequest(call, path);
    if (!request)
        return;

    QByteArray encoded;
    try {
        encoded = QByteArray::fromStdString(body.dump());
    } catch (const nlohmann::json::exception &error) {
        // Only text that is not UTF-8 gets here; it cannot come from QString values.
        failLater(call, {ApiFailure::Kind::Refused, 0, QString(),
                         QStringLiteral("request body not encodable: %1").arg(QString::fromUtf8(error.what()))});
        return;
    }
    // Sent with every call, with or without a token; Qt adds the true content length of the encoded body.
    request->setRawHeader("content-type", "application/json");
    const QByteArray methodName = httpMethodName(method).toLatin1();
    WriteKeys &keys = m_environment->writeKeys();
    const std::optional<WriteKeys::Earlier> earlier =
        withToken && !write_keys::takesNoKey(path) && m_environment->repeatAsker()
            ? keys.earlierAlike(methodName, path, call->sentToken, encoded, call->action)
            : std::nullopt;
    if (!earlier) {
        sendJson(call, *request, methodName, path, encoded);
        return;
    }
    // The same values as a write that may have been saved: only the clerk knows whether this is it again.
    const RepeatQuestion question{m_description, earlier->sentAtMs};
    m_environment->repeatAsker()(
        question, [call, request = *request, methodName, path, encoded, key = earlier->key](RepeatChoice choice) {
            ApiEnvironment *environment = call->environment;
            if (!environment)
                return;
            if (choice == RepeatChoice::Cancel) {
                failLater(call, {ApiFailure::Kind::Withdrawn, 0, QString(), QStringLiteral("withdrawn by the clerk")});
                return;
            }
            // Signed out (or in anew) while the clerk was asked: nothing of that session is sent any more.
            if (belongsToEndedSession(*call, *environment)) {
                failLater(call, {ApiFailure::Kind::SessionEnded, 0, QString(),
                                 QStringLiteral("the session ended while the clerk was asked")});
                return;
            }
            if (choice == RepeatChoice::SameWrite)
                environment->writeKeys().adopt(key, call->action);
            else
                environment->writeKeys().decline(key, call->action);
            sendJson(call, request, methodName, path, encoded);
        });
}

void BasicApiProvider::formApi(const QString &path, const QByteArray &fileBytes, UploadProgressSink progress,
                               QObject *receiver, ApiReplyHandler onReply, ApiFailureHandler onFailure) const
{
    const CallPtr call = newCall(m_environment, receiver, std::move(onReply), std::move(onFailure), true,
                                 QStringLiteral("POST ") + path);
    // An upload is known by its file alone: another picture is another upload, whichever form it was picked for.
    call->progress = std::move(progress);
    call->upload = true;
    std::optional<QNetworkRequest> request = prepareRequest(call, path);
    if (!request)
        return;

    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"mediaFile\"; filename=\"%1\"").arg(upload_names::pictureName(fileBytes)));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setBody(fileBytes);
    multiPart->append(part);
    // The multipart boundary is new each time; the write is the same while the file is.
    nameWrite(*request, call, "POST", path, fileBytes);

    // Qt sets "multipart/form-data" with the boundary and the true length of the whole body.
    QNetworkReply *reply = m_environment->network()->post(*request, multiPart);
    multiPart->setParent(reply);
    watch(reply, call);
}

// --- upload_names ---------------------------------------------------------------------------------------------

namespace upload_names {

QString pictureName(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("picture.png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("picture.gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("picture.webp");
    if (bytes.startsWith("%PDF-"))
        return QStringLiteral("document.pdf");
    return QStringLiteral("picture.jpg");
}

} // namespace upload_names

// --- api_failure ------------------------------------------------------------------------------------------------

namespace api_failure {

std::optional<QString> envelopeMessage(const QByteArray &body)
{
    MessageReader reader;
    nlohmann::ordered_json::sax_parse(body.cbegin(), body.cend(), &reader);
    return reader.result;
}

QString stripNotAcceptable(const QString &message)
{
    static const QString marker = QStringLiteral("NotAcceptableError: ");
    const qsizetype first = message.indexOf(marker);
    if (first < 0)
        return message;
    const qsizetype start = first + marker.size();
    const qsizetype second = message.indexOf(marker, start);
    return second < 0 ? message.mid(start) : message.mid(start, second - start);
}

QString answeredEarlier(const QString &firstMessage)
{
    const QString note = QStringLiteral("Already saved by the earlier Save");
    return firstMessage.trimmed().isEmpty() ? note : note + QStringLiteral(": ") + firstMessage;
}

QString repeatQuestion(const RepeatQuestion &question, const QDateTime &now)
{
    const QDateTime sent = QDateTime::fromMSecsSinceEpoch(question.sentAtMs, now.timeZone());
    QString when = QStringLiteral("at ") + sent.toString(QStringLiteral("HH:mm"));
    if (sent.date() != now.date())
        when = QStringLiteral("on ") + sent.toString(QStringLiteral("d MMM")) + QStringLiteral(" ") + when;
    return QStringLiteral("%1 got no answer %2 and may have been saved.").arg(question.write.what, when);
}

QString sameWriteChoice(const WriteDescription &write)
{
    return QStringLiteral("Save it again as the same %1 (it will not be saved twice)").arg(write.noun);
}

QString newWriteChoice(const WriteDescription &write)
{
    return QStringLiteral("Save as a new %1").arg(write.noun);
}

QString savedEarlier(const QString &firstMessage)
{
    const QString note = QStringLiteral("Already saved, without the changes made since");
    return firstMessage.trimmed().isEmpty() ? note : note + QStringLiteral(": ") + firstMessage;
}

bool isEnvelope(const nlohmann::ordered_json &body)
{
    return body.is_object() && body.contains("message") && body["message"].is_string();
}

bool isTokenError(const QString &message)
{
    return message == u"Invalid Login!" || message == u"Invalid Token" ||
           message ==
               u"FastifyError [FST_JWT_AUTHORIZATION_TOKEN_INVALID]: Authorization token is invalid: The token is "
               u"malformed.";
}

} // namespace api_failure

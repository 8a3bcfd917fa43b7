/*
 * Asks a verification server to send a code to a phone number and to confirm that code, answering
 * each request through a callback. sendCode and confirmCode reject malformed input locally with a
 * queued failure; otherwise both go through post, which sends JSON to an endpoint under the base
 * URL and reads one string from the reply's data object. The fake records every call and keeps its
 * callbacks, in order, until a test answers them.
 */
#include "toolkit/phone_verification.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include "toolkit/phone_numbers.h"

namespace toolkit {

namespace {

// Answers later from the event loop, and only while the receiver lives.
void answerLater(QObject *receiver, PhoneVerification::Done done, VerificationOutcome outcome)
{
    // With no receiver or no callback nothing is queued. Otherwise the callback runs on a later
    // event-loop pass, so done never runs inside sendCode or confirmCode, and Qt drops the call if
    // receiver is destroyed first.
    if (!receiver || !done)
        return;
    QMetaObject::invokeMethod(
        receiver, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); }, Qt::QueuedConnection);
}

bool isSixDigits(const QString &code)
{
    // Static, so the pattern is compiled once; "123456" matches, while "12345", "1234567" and "12
    // 456" do not.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(code).hasMatch();
}

} // namespace

HttpPhoneVerification::HttpPhoneVerification(QUrl base, FetchPolicy policy, QObject *parent)
    : PhoneVerification(parent)
    , m_base(std::move(base))
    , m_policy(std::move(policy))
{}

QNetworkAccessManager *HttpPhoneVerification::network()
{
    // A manager from the policy is used as given; otherwise one is made on first use and owned by
    // this object.
    if (m_policy.network)
        return m_policy.network;
    if (!m_ownNetwork) {
        m_ownNetwork = new QNetworkAccessManager(this);
        // Manual redirects let a 3xx reply finish with its own status, which post then treats as a
        // failure.
        m_ownNetwork->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return m_ownNetwork;
}

void HttpPhoneVerification::sendCode(const QString &e164Number, QObject *receiver, Done done)
{
    if (!phone_numbers::isE164(e164Number)) {
        answerLater(receiver, std::move(done), VerificationOutcome::failure(QString::fromUtf16(invalidNumber)));
        return;
    }
    const QJsonObject body{{QStringLiteral("phoneNumber"), e164Number}};
    post(QStringLiteral("sendCode"), QJsonDocument(body).toJson(QJsonDocument::Compact), "verificationId", receiver,
         std::move(done));
}

void HttpPhoneVerification::confirmCode(const QString &verificationId, const QString &code, QObject *receiver,
                                        Done done)
{
    if (!isSixDigits(code)) {
        answerLater(receiver, std::move(done), VerificationOutcome::failure(QString::fromUtf16(invalidCode)));
        return;
    }
    const QJsonObject body{{QStringLiteral("verificationId"), verificationId}, {QStringLiteral("code"), code}};
    post(QStringLiteral("verifyCode"), QJsonDocument(body).toJson(QJsonDocument::Compact), "proof", receiver,
         std::move(done));
}

void HttpPhoneVerification::post(const QString &endpoint, const QByteArray &body, const char *valueKey,
                                 QObject *receiver, Done done)
{
    // Without a receiver nothing is sent and done is never called.
    if (!receiver)
        return;
    const QUrl url = m_base.resolved(QUrl(endpoint));
    if (!m_base.isValid() || url.isEmpty()) {
        answerLater(receiver, std::move(done), VerificationOutcome::failure(QString::fromUtf16(notAvailable)));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(int(m_policy.transferTimeout.count()));
    if (url.scheme() == u"https" && m_policy.sslConfiguration)
        request.setSslConfiguration(m_policy.sslConfiguration());
    QNetworkReply *reply = network()->post(request, body);
    const QString key = QString::fromLatin1(valueKey);
    // The reply is always read to its end and deleted; the answer goes only to a receiver that still lives.
    QPointer<QObject> guarded(receiver);
    connect(reply, &QNetworkReply::finished, reply, [reply, guarded, key, done = std::move(done)] {
        // The reply is deleted and drained on every path, before the receiver check, so a reply
        // whose receiver is gone is still cleaned up.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
        if (!guarded || !done)
            return;
        // Status 0 means no HTTP response arrived, as after a connection failure or a timeout.
        if (status == 0) {
            done(VerificationOutcome::failure(QString::fromUtf16(notAvailable)));
            return;
        }
        // Any status outside 200 to 299, redirects included, fails with the server's "message"
        // when it gives one.
        if (status < 200 || status > 299) {
            const QString message = envelope.value(QStringLiteral("message")).toString();
            done(VerificationOutcome::failure(message.isEmpty() ? QString::fromUtf16(notAvailable) : message));
            return;
        }
        // With {"data":{"proof":"p1"}} and key "proof", the outcome is success("p1"); a missing or
        // empty value fails.
        const QString value = envelope.value(QStringLiteral("data")).toObject().value(key).toString();
        done(value.isEmpty() ? VerificationOutcome::failure(QString::fromUtf16(notAvailable))
                             : VerificationOutcome::success(value));
    });
}

void FakePhoneVerification::sendCode(const QString &e164Number, QObject *receiver, Done done)
{
    sentTo.append(e164Number);
    // Calls are only recorded here; nothing is answered until a test calls answerSend.
    m_sends.append({receiver, std::move(done)});
}

void FakePhoneVerification::confirmCode(const QString &verificationId, const QString &code, QObject *receiver,
                                        Done done)
{
    confirmations.append({verificationId, code});
    m_confirms.append({receiver, std::move(done)});
}

void FakePhoneVerification::answer(QList<Pending> &queue, VerificationOutcome outcome)
{
    // An answer with nothing pending is ignored. Otherwise the oldest call is removed and answered
    // at once, synchronously, and silently dropped when its receiver or callback is empty.
    if (queue.isEmpty())
        return;
    const Pending pending = queue.takeFirst();
    if (pending.receiver && pending.done)
        pending.done(std::move(outcome));
}

void FakePhoneVerification::answerSend(VerificationOutcome outcome)
{
    answer(m_sends, std::move(outcome));
}

void FakePhoneVerification::answerConfirm(VerificationOutcome outcome)
{
    answer(m_confirms, std::move(outcome));
}

} // namespace toolkit

#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "toolkit/fetch_policy.h"
#include "toolkit/toolkit_export.h"

class QNetworkAccessManager;

namespace toolkit {

// What a verification step gives back: the value asked for (a verification id, a proof), or why there is none.
struct VerificationOutcome {
    QString value;
    // Empty when the step succeeded; otherwise a short text for the user.
    QString error;

    bool ok() const { return error.isEmpty(); }
    static VerificationOutcome success(QString value) { return {std::move(value), {}}; }
    static VerificationOutcome failure(QString error) { return {{}, std::move(error)}; }
};

// A phone-number verification service: it sends a one-time code to a number and, when that code comes back, vouches
// for the number with a proof. The proof is opaque here: whoever must trust the number (a server) checks it with the
// service's key, which never reaches this side.
//
// Both steps answer exactly once, always later from the event loop (never inside the call), and only while
// `receiver` lives; a null receiver counts as gone. Numbers are given in E.164 form ("+919876543210").
class TOOLKIT_CORE_EXPORT PhoneVerification : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(VerificationOutcome)>;

    explicit PhoneVerification(QObject *parent = nullptr)
        : QObject(parent)
    {}

    // Sends a code to `e164Number`; the outcome's value is the verification id the code belongs to.
    virtual void sendCode(const QString &e164Number, QObject *receiver, Done done) = 0;
    // Checks `code` against the verification; the outcome's value is the proof that the number was verified.
    virtual void confirmCode(const QString &verificationId, const QString &code, QObject *receiver, Done done) = 0;
};

// The client of a verification service over HTTP(S): POST `base`/sendCode {"phoneNumber"} answers
// {"data": {"verificationId"}}, POST `base`/verifyCode {"verificationId", "code"} answers {"data": {"proof"}}; a
// refusal is a status outside 200 to 299 with {"message"}, which becomes the outcome's error. A number that is not in
// E.164 form, or a code that is not six digits, is refused here without a request.
class TOOLKIT_CORE_EXPORT HttpPhoneVerification final : public PhoneVerification {
    Q_OBJECT
public:
    HttpPhoneVerification(QUrl base, FetchPolicy policy, QObject *parent = nullptr);

    void sendCode(const QString &e164Number, QObject *receiver, Done done) override;
    void confirmCode(const QString &verificationId, const QString &code, QObject *receiver, Done done) override;

    static constexpr const char16_t *invalidNumber = u"Invalid phone number";
    static constexpr const char16_t *invalidCode = u"The code has six digits";
    static constexpr const char16_t *notAvailable = u"Phone verification is not available";

private:
    void post(const QString &endpoint, const QByteArray &body, const char *valueKey, QObject *receiver, Done done);
    QNetworkAccessManager *network();

    QUrl m_base;
    FetchPolicy m_policy;
    QNetworkAccessManager *m_ownNetwork = nullptr;
};

// For tests: records every step and answers only when told to, in the order asked.
class TOOLKIT_CORE_EXPORT FakePhoneVerification final : public PhoneVerification {
    Q_OBJECT
public:
    using PhoneVerification::PhoneVerification;

    void sendCode(const QString &e164Number, QObject *receiver, Done done) override;
    void confirmCode(const QString &verificationId, const QString &code, QObject *receiver, Done done) override;

    // Numbers given to sendCode and (id, code) pairs given to confirmCode, in order.
    QList<QString> sentTo;
    QList<QPair<QString, QString>> confirmations;

    int pendingSends() const { return int(m_sends.size()); }
    int pendingConfirmations() const { return int(m_confirms.size()); }
    // Answers the oldest waiting step of that kind (nothing when none waits or its receiver is gone).
    void answerSend(VerificationOutcome outcome);
    void answerConfirm(VerificationOutcome outcome);

private:
    struct Pending {
        QPointer<QObject> receiver;
        Done done;
    };
    static void answer(QList<Pending> &queue, VerificationOutcome outcome);
    QList<Pending> m_sends;
    QList<Pending> m_confirms;
};

} // namespace toolkit

#pragma once

#include <functional>

#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/requests/save_guard.h"
#include "toolkit/controller.h"
#include "toolkit/navigation/route_stack.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class ApiReply;
struct AppContext;
struct AppDeps;
namespace toolkit {
class PhoneVerification;
}

// The steps of the pages that prove a phone number before the server acts on it (sign-up, password recovery).
//
// Each page runs one step at a time under the shared save button: begin() shows "loading", a refusal shows "fail"
// and makes the button usable again 2 s later. A step's answers (server, verification service) act only while the
// step is the page's latest and its page is still in front; an answer that comes later is dropped and leaves the
// button usable. Opening a page and leaving one put the shared button back to "idle", so no page ever shows the
// "Loading" of the page before it.
class EntryStepController : public toolkit::Controller {
    Q_OBJECT
public:
    // `deps` gives the page stack, the toasts, the verification service and the shared save button (its context), the
    // REST environment the steps are sent through and the global controller living then; a null context leaves the
    // page without them, a null environment fails every step as not configured.
    EntryStepController(const AppDeps &deps, const QString &name, QObject *parent = nullptr);

    // What the controller was built with; the page's view takes the shared save-button state through it.
    AppContext *context() const { return m_context; }

    // The page's arguments, read when the controller starts; empty when the page was opened without any.
    QVariantMap args;

    // The arguments the code pages hand on.
    static constexpr const char16_t *verificationIdKey = u"verificationId";
    static constexpr const char16_t *countryCodeKey = u"countryCode";
    static constexpr const char16_t *regContactKey = u"regContact";
    // The proof of the verified master contact, carried to the server beside the keys the server has always read.
    static constexpr const char16_t *verificationProofKey = u"verificationProof";

    // Every argument as a JSON text value, in key order.
    static nlohmann::ordered_json argumentsJson(const QVariantMap &arguments);
    // Sets every argument in `body` as a JSON text value, in key order, replacing a value of the same name.
    static void addArguments(nlohmann::ordered_json &body, const QVariantMap &arguments);

    // The sign-in screen alone on the page stack ("SIGN IN" of the code and form pages, and where a finished
    // sign-up or password change leads).
    void openSignIn();

protected:
    // A page that needs its arguments goes back at once without them.
    virtual bool requiresArguments() const { return false; }
    void onInit() override;
    void onClose() override;

    // One step at a time: false while one runs. Otherwise the button shows "loading".
    bool begin();
    // The ticket of an answer about to be awaited; current while no later step began and the page is in front.
    struct Ticket {
        LatestReplyGate::Ticket reply = 0;
        toolkit::RouteStack::RouteId route = 0;
    };
    Ticket ticket();
    bool isCurrent(const Ticket &ticket) const;
    // The step failed: the error toast (when a text is given), "fail", usable again 2 s later.
    void failed(const QString &toast = {});
    // The step's answer came too late to act on: the button is usable again, nothing else changes.
    void dropped();
    // The step is done and a page opens next (its controller puts the button back to idle).
    void succeeded();
    // Pushes `route` with `arguments`, from this page.
    void openPage(const QString &route, const QVariantMap &arguments);

    // The start of a verification, after begin(): POSTs `body` to `path` without the token; when the server accepts
    // (and `accepted`, if given, takes its reply), has the code sent to `e164Number` and opens `codeRoute` with the
    // verification id under "verificationId" beside `handOn`. Any refusal on the way is the step's failure.
    void requestCode(const QString &path, const nlohmann::ordered_json &body, const QString &e164Number,
                     const QString &codeRoute, const QVariantMap &handOn,
                     std::function<bool(const ApiReply &)> accepted = {});

    // The last step, after begin(): POSTs `body` to `path` without the token; once the server accepts, its message
    // shows and the sign-in screen is left alone on the page stack. A refusal is the step's failure.
    void finishAt(const QString &path, const nlohmann::ordered_json &body);

    toolkit::PhoneVerification *verification() const;
    void showToast(const QString &message, bool error) const;

private:
    // The failure of the answer awaited with `sent` (the REST client has shown it): the step's while it is current.
    void answerFailed(const Ticket &sent);
    toolkit::RouteStack *routes() const;

    AppContext *m_context = nullptr;
    ApiEnvironment *m_api = nullptr;
    SaveGuard m_guard;
    LatestReplyGate m_gate;
    toolkit::RouteStack::RouteId m_route = 0;
};

// The code page of a verification: the 6-digit code sent to the phone, checked against the argument
// "verificationId". With the proof it opens the next page, handing on its own arguments without the verification id
// and with the proof under "verificationProof".
class CodeCheckController : public EntryStepController {
    Q_OBJECT
public:
    static constexpr int codeLength = 6;

    CodeCheckController(const AppDeps &deps, const QString &name, QString nextRoute, QObject *parent = nullptr);

    // The code typed so far.
    toolkit::Rx<QString> otpCode;

    // "CONTINUE" and the sixth digit: with exactly six digits the code is checked; otherwise nothing happens.
    void saveFormData();

    // The arguments of the next page: `arguments` without the verification id, with the proof.
    static QVariantMap nextArguments(const QVariantMap &arguments, const QString &proof);

protected:
    bool requiresArguments() const override { return true; }

private:
    QString m_nextRoute;
};

#pragma once

#include <functional>

#include <QString>

#include <nlohmann/json.hpp>

#include "toolkit/controller.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class GlobalController;
struct AppContext;
struct AppDeps;

// The staff sign-in: the registered master contact (country and national number), the sign-in form ("User
// Contact" and "Password") and the request that turns them into a stored token.
class LoginController final : public toolkit::Controller {
    Q_OBJECT
public:
    explicit LoginController(const AppDeps &deps);

    // What the controller was built with; the view navigates and reads the global controller's flags through them.
    AppContext *context() const { return m_context; }
    // The running application's global controller; null before it has started or without a context.
    GlobalController *global() const;

    // The phone field's value (phoneController): the chosen country (ISO code, preset India) and the national
    // number typed; both start as the last successful sign-in left them.
    toolkit::Rx<QString> phoneRegion{QStringLiteral("IN")};
    toolkit::Rx<QString> phoneNumber;
    // The sign-in form (builderFormKey): its two values.
    toolkit::Rx<QString> loginUserName;
    toolkit::Rx<QString> loginPassword;
    toolkit::Rx<bool> hidePassword{true};
    // A sign-in request is on its way. One sign-in at a time: "Sign In" and "Let's Try Demo!" do nothing meanwhile
    // (a second request would open a second server session that nobody signs out).
    toolkit::Rx<bool> isSigningIn{false};
    // Checks the sign-in form as the page shows it, moving the focus to the first invalid field; set by the view.
    // Without one the form counts as valid.
    std::function<bool()> builderFormKey;

    // "Sign In" (common_utils::outerPageValidation): validates the sign-in form and, when it is valid, signs in.
    void outerPageValidation();
    // The sign-in itself; the form has been validated. The phone number is checked here: the phone field lies
    // outside the form. Nothing while a sign-in is on its way.
    void saveFormData();
    // "Let's Try Demo!": fills in the demo account (India) and signs in as "Sign In" would; nothing, not even the
    // filling in, while a sign-in is on its way.
    void demoCredentials();

    // The body of "entry/signIn", keys in the order the server reads them.
    static nlohmann::ordered_json signInBody(const nlohmann::ordered_json &deviceInfo, const QString &countryCode,
                                             const QString &regContact, const QString &loginUserName,
                                             const QString &loginPassword);
    // The token of a sign-in reply: its "data" when that is a non-empty text holding a readable token with the staff
    // member's "_id"; empty otherwise.
    static QString tokenFromReply(const nlohmann::ordered_json &envelope);

    static constexpr const char16_t *invalidMasterContact = u"Invalid Master Contact";
    // The preference keys of the master contact of the last successful sign-in, which the sign-in starts with.
    static constexpr const char16_t *masterRegionKey = u"masterContactRegion";
    static constexpr const char16_t *masterContactKey = u"masterContact";
    static constexpr const char16_t *noTokenInReply = u"Sign-in failed: the server did not send a session.";

signals:
    // The token is stored and the dashboard is being shown.
    void signedIn();

protected:
    void onInit() override;

private:
    void fail();

    AppContext *m_context = nullptr;
    ApiEnvironment *m_api = nullptr;
};

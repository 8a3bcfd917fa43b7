/*
 * Drives the sign-in page: it holds the entered region, number, user name and password, builds the
 * sign-in request and handles its reply. onInit resets the shared button state and refills the
 * master contact kept from an earlier sign-in. outerPageValidation and demoCredentials both lead
 * to saveFormData, which validates the number, posts to entry/signIn and blocks re-entry with
 * isSigningIn. A reply with a readable token is stored, the contact is remembered, the global
 * controller is asked for its initial data and the routes are reset to the dashboard. Every
 * failure sends the button back to its failed state through fail().
 */
#include "modules/login/controllers/login_controller.h"

#include <QLoggingCategory>

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "dynamicFiles/shared_state.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/login/controllers/my_device_info.h"
#include "routes/route_names.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/phone_numbers.h"

Q_LOGGING_CATEGORY(lcLogin, "varnell.login", QtInfoMsg)

namespace {

void errorToast(const AppContext *context, const QString &message)
{
    // Without a context or a toast handler, the message is dropped silently.
    if (context && context->showToast)
        context->showToast(message, toolkit::MessageKind::Error);
}

} // namespace

LoginController::LoginController(const AppDeps &deps)
    : m_context(deps.context)
    , m_api(deps.api)
{
    setObjectName(QStringLiteral("LoginController"));
}

GlobalController *LoginController::global() const
{
    // Looked up when needed: the sign-in page can be built before the global controller has started.
    return m_context && m_context->registry ? m_context->registry->existing<GlobalController>() : nullptr;
}

void LoginController::onInit()
{
    // The page opens with its button ready, whatever an earlier screen left in the shared state.
    common_utils::prepareButtonState(m_context, QStringLiteral("idle"));
    // The shop's master contact outlives a sign-out: the staff of one shop sign in under the same one all day.
    const QString region = common_utils::getStyleStorage(m_context, QString::fromUtf16(masterRegionKey)).toString();
    const QString contact = common_utils::getStyleStorage(m_context, QString::fromUtf16(masterContactKey)).toString();
    // Both parts must be stored; a region without a number, or the reverse, leaves the fields at
    // their defaults.
    if (!region.isEmpty() && !contact.isEmpty()) {
        phoneRegion.set(region);
        phoneNumber.set(contact);
    }
}

nlohmann::ordered_json LoginController::signInBody(const nlohmann::ordered_json &deviceInfo, const QString &countryCode,
                                                   const QString &regContact, const QString &loginUserName,
                                                   const QString &loginPassword)
{
    nlohmann::ordered_json body;
    body["deviceInfo"] = deviceInfo;
    // The login type is fixed. Every other field is sent as a string, the calling code included,
    // e.g. "91" for region IN.
    body["loginType"] = "Admin";
    body["countryCode"] = countryCode.toStdString();
    body["regContact"] = regContact.toStdString();
    body["loginUserName"] = loginUserName.toStdString();
    body["loginPassword"] = loginPassword.toStdString();
    return body;
}

QString LoginController::tokenFromReply(const nlohmann::ordered_json &envelope)
{
    if (!envelope.is_object())
        return {};
    // The token is expected as a string under "data"; any other shape gives an empty result.
    const auto data = envelope.find("data");
    if (data == envelope.end() || !data->is_string())
        return {};
    const QString token = QString::fromStdString(data->get<std::string>()).trimmed();
    // A token the application cannot read would leave it signed in with nobody to load.
    if (token.isEmpty() || !staffIdFromToken(token))
        return {};
    return token;
}

void LoginController::outerPageValidation()
{
    if (isSigningIn())
        return;
    // builderFormKey, when set, validates the form, and a false result stops here. When it is
    // unset, no validation runs.
    if (builderFormKey && !builderFormKey())
        return;
    saveFormData();
}

void LoginController::fail()
{
    common_utils::apiFailButtonWork(m_context, QStringLiteral("Save"));
}

void LoginController::saveFormData()
{
    if (isSigningIn())
        return;
    // The button goes to loading before validation, so a rejected number must send it back through
    // fail().
    common_utils::prepareButtonState(m_context, QStringLiteral("loading"));
    if (!toolkit::phone_numbers::isValidMobileNumber(phoneRegion(), phoneNumber())) {
        errorToast(m_context, QString::fromUtf16(invalidMasterContact));
        fail();
        return;
    }

    const nlohmann::ordered_json deviceInfo =
        MyDeviceInfo::initPlatformState(m_context ? m_context->services.deviceInfo : nullptr);
    // The calling code is derived from the selected region, not typed.
    const int callingCode = toolkit::phone_numbers::callingCodeFor(phoneRegion());
    const nlohmann::ordered_json body =
        signInBody(deviceInfo, QString::number(callingCode), phoneNumber(), loginUserName(), loginPassword());

    // Set before the request, so the guards in saveFormData, outerPageValidation and
    // demoCredentials refuse a second sign-in until a reply or a failure clears the flag.
    isSigningIn.set(true);
    BasicApiProvider(m_api).jsonApi(
        QStringLiteral("entry/signIn"), HttpMethod::Post, body, /*withToken=*/false, this,
        [this, shownRegion = phoneRegion(), shownNumber = phoneNumber()](const ApiReply &reply) {
            // The region and number were captured as they were sent, so edits made while the
            // request runs are not stored as the master contact.
            isSigningIn.set(false);
            const QString token = tokenFromReply(reply.envelope());
            if (token.isEmpty()) {
                // A success status without a usable token is no sign-in: nothing is stored.
                qCWarning(lcLogin) << "Sign-in reply without a token";
                errorToast(m_context, reply.message().isEmpty() ? QString::fromUtf16(noTokenInReply) : reply.message());
                fail();
                return;
            }
            common_utils::prepareButtonState(m_context, QStringLiteral("success"));
            // Only a stored token counts: if writing it fails, the contact is not remembered and
            // no navigation happens.
            if (!common_utils::setMyStorage(m_context, QString::fromUtf16(common_utils::tokenKey), token)) {
                qCWarning(lcLogin) << "The sign-in token could not be stored";
                fail();
                return;
            }
            // Kept among the preferences, which a sign-out does not erase (the token's container is erased).
            common_utils::setStyleStorage(m_context, QString::fromUtf16(masterRegionKey), shownRegion);
            common_utils::setStyleStorage(m_context, QString::fromUtf16(masterContactKey), shownNumber);
            // The global controller may not exist yet; when it does, it starts loading its initial
            // data.
            if (GlobalController *running = global())
                running->fetchInitData();
            emit signedIn();
            // clearAndPush replaces the route stack with the dashboard.
            if (AppContext *context = m_context; context && context->routes)
                context->routes->clearAndPush(AppRouteNames::dashboard());
        },
        [this](const ApiFailure &) {
            // The failure's details are not shown here; only the sign-in flag and the button state
            // are reset.
            isSigningIn.set(false);
            fail();
        });
}

void LoginController::demoCredentials()
{
    if (isSigningIn())
        return;
    const project_constants::DemoSignIn &demo = project_constants::demoSignIn();
    // The demo contact is given region IN whatever region was selected. The normal validation path
    // then runs, so a demo sign-in passes the same checks as a typed one.
    phoneRegion.set(QStringLiteral("IN"));
    phoneNumber.set(demo.contact);
    loginUserName.set(demo.user);
    loginPassword.set(demo.password);
    outerPageValidation();
}

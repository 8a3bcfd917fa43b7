/*
 * Implements the three steps of password recovery on EntryStepController and CodeCheckController.
 * The start step first checks the view's form through builderFormKey, then checks the master
 * contact as a mobile number for the chosen region. It then requests a code with the country code,
 * the number and the user contact. The code step is given the new-password page's route. The last
 * step checks length and match locally before posting the new password together with the arguments
 * the page received.
 */
#include "modules/forget/controllers/forget_controllers.h"

#include "toolkit/phone_numbers.h"

ForgetInitController::ForgetInitController(const AppDeps &deps)
    : EntryStepController(deps, QStringLiteral("ForgetInitController"))
{}

nlohmann::ordered_json ForgetInitController::createForgotOtpBody(const QString &countryCode, const QString &regContact,
                                                                 const QString &staffContact)
{
    nlohmann::ordered_json body;
    // skipMiddleWare is always sent as true, ahead of the three contact values.
    body["skipMiddleWare"] = true;
    body["countryCode"] = countryCode.toStdString();
    body["regContact"] = regContact.toStdString();
    body["staffContact"] = staffContact.toStdString();
    return body;
}

void ForgetInitController::outerPageValidation()
{
    // An empty builderFormKey skips the form check, so the view decides whether its own form must
    // pass.
    if (builderFormKey && !builderFormKey())
        return;
    saveFormData();
}

void ForgetInitController::saveFormData()
{
    // When begin() refuses, nothing is checked or sent; after it succeeds, an invalid number is
    // reported through failed() with the fixed message.
    if (!begin())
        return;
    const QString region = phoneRegion();
    const QString number = phoneNumber().trimmed();
    if (!toolkit::phone_numbers::isValidMobileNumber(region, number)) {
        failed(QString::fromUtf16(invalidMasterContact));
        return;
    }
    // The country code is sent as the region's numeric calling code in text, not as the region
    // name.
    const QString countryCode = QString::number(toolkit::phone_numbers::callingCodeFor(region));
    const QString user = staffContact().trimmed();
    // requestCode gets the endpoint, the body, the number in E.164 form, the code page's route,
    // and the country code, number and user contact under their keys.
    requestCode(QStringLiteral("entry/createForgotOtp"), createForgotOtpBody(countryCode, number, user),
                toolkit::phone_numbers::toE164(region, number), QString::fromUtf16(forget::otpRoute),
                {{QString::fromUtf16(countryCodeKey), countryCode},
                 {QString::fromUtf16(regContactKey), number},
                 {QString::fromUtf16(forget::staffContactKey), user}});
}

ForgetOtpController::ForgetOtpController(const AppDeps &deps)
    : CodeCheckController(deps, QStringLiteral("ForgetOtpController"), QString::fromUtf16(forget::formRoute))
{}

ForgetFormController::ForgetFormController(const AppDeps &deps)
    : EntryStepController(deps, QStringLiteral("ForgetFormController"))
{}

nlohmann::ordered_json ForgetFormController::saveForgotPasswordBody(const QString &newPassword,
                                                                    const QString &confirmPassword,
                                                                    const QVariantMap &arguments)
{
    nlohmann::ordered_json body;
    body["resetPasswordNew"] = newPassword.toStdString();
    body["resetPasswordConfirm"] = confirmPassword.toStdString();
    // The page's arguments are appended after the two passwords, so the key order stays fixed.
    addArguments(body, arguments);
    return body;
}

void ForgetFormController::saveFormData(const QString &newPassword, const QString &confirmPassword)
{
    // With minimumLength 6, "abc12" (5 characters) stops here before begin(), as does any pair
    // that differs, so no request is started.
    if (newPassword.size() < minimumLength || newPassword != confirmPassword)
        return;
    if (!begin())
        return;
    // args are the page's arguments; requiresArguments() returns true for this page.
    finishAt(QStringLiteral("entry/saveForgotPassword"), saveForgotPasswordBody(newPassword, confirmPassword, args));
}

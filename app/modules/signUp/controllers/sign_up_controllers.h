#pragma once

#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "lockedFiles/entry/entry_step.h"
#include "toolkit/rx.h"

// The sign-up of a new business: the start page asks for the master contact and has the server open a sign-up
// request, the code page proves the number, the business form page sends the business's details.
namespace sign_up {
inline constexpr const char16_t *initRoute = u"/sign-up-init";
inline constexpr const char16_t *otpRoute = u"/sign-up-otp";
inline constexpr const char16_t *formRoute = u"/sign-up-form";
// The main container's key of the open sign-up request's id.
inline constexpr const char16_t *otpIdKey = u"otpId";
} // namespace sign_up

// The start page: "Register Master Contact" and "Send OTP".
class SignUpInitController final : public EntryStepController {
    Q_OBJECT
public:
    explicit SignUpInitController(const AppDeps &deps);

    // The master contact: its country (ISO code, preset India) and the national number.
    toolkit::Rx<QString> phoneRegion{QStringLiteral("IN")};
    toolkit::Rx<QString> phoneNumber;

    // "Send OTP": a valid mobile number only; opens the sign-up request, keeps its id under "otpId", has the code
    // sent and opens the code page.
    void saveFormData();

    // The body of "entry/createOtp".
    static nlohmann::ordered_json createOtpBody(const QString &countryCode, const QString &regContact);
    // The sign-up request's id in the reply of "entry/createOtp" ("data._id", a text or a number); empty when none.
    static QString requestIdFromReply(const nlohmann::ordered_json &envelope);

    static constexpr const char16_t *invalidContact = u"Invalid Contact";
    static constexpr const char16_t *noRequestId = u"Sign-up refused: the server did not open a sign-up request.";
};

// The code page of the sign-up.
class SignUpOtpController final : public CodeCheckController {
    Q_OBJECT
public:
    explicit SignUpOtpController(const AppDeps &deps);
};

// What the business form holds.
struct SignUpFormValues {
    QString businessName;
    QString businessEmail;
    QString businessAddress;
    QString businessState;
    QString businessCountry;
    QString referralCode;
};

// The business form page and the sign-up itself.
class SignUpFormController final : public EntryStepController {
    Q_OBJECT
public:
    explicit SignUpFormController(const AppDeps &deps);

    // Whether the business picks its state from the list of Indian states (the argument "countryCode" is "91").
    bool offersStateList() const;

    // "SIGN UP" once the form is valid: posts "entry/signUp" without the token; on success the server's message,
    // then the sign-in screen alone.
    void saveFormData(const SignUpFormValues &values);

    // The body of "entry/signUp": "otpId" from the main container, the form's values, then every page argument
    // (replacing a form value of the same name); no argument replaces "otpId".
    static nlohmann::ordered_json signUpBody(const QString &otpId, const SignUpFormValues &values,
                                             const QVariantMap &arguments);

protected:
    bool requiresArguments() const override { return true; }
};

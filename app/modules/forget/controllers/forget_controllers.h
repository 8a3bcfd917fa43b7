#pragma once

#include <functional>

#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "lockedFiles/entry/entry_step.h"
#include "toolkit/rx.h"

// Password recovery: the start page takes the business's master contact and the member's own contact and has the
// server open a reset request, the code page proves the master contact, the new-password page sets the password.
namespace forget {
inline constexpr const char16_t *initRoute = u"/forget-init";
inline constexpr const char16_t *otpRoute = u"/forget-otp";
inline constexpr const char16_t *formRoute = u"/forget-form";
inline constexpr const char16_t *staffContactKey = u"staffContact";
} // namespace forget

// The start page: "Registered Master Contact", the form with "User Contact", "Send OTP".
class ForgetInitController final : public EntryStepController {
    Q_OBJECT
public:
    explicit ForgetInitController(const AppDeps &deps);

    toolkit::Rx<QString> phoneRegion{QStringLiteral("IN")};
    toolkit::Rx<QString> phoneNumber;
    // "User Contact": the member's login.
    toolkit::Rx<QString> staffContact;
    // Checks the "User Contact" form as the page shows it, moving the focus to the first invalid field; set by the
    // view. Without one the form counts as valid.
    std::function<bool()> builderFormKey;

    // "Send OTP": the form must be valid, then saveFormData().
    void outerPageValidation();
    // A valid mobile master contact only; opens the reset request, has the code sent and opens the code page.
    void saveFormData();

    // The body of "entry/createForgotOtp", keys in the order the server reads them.
    static nlohmann::ordered_json createForgotOtpBody(const QString &countryCode, const QString &regContact,
                                                      const QString &staffContact);

    static constexpr const char16_t *invalidMasterContact = u"Invalid Master Contact";
};

// The code page of the password recovery.
class ForgetOtpController final : public CodeCheckController {
    Q_OBJECT
public:
    explicit ForgetOtpController(const AppDeps &deps);
};

// The new-password page.
class ForgetFormController final : public EntryStepController {
    Q_OBJECT
public:
    explicit ForgetFormController(const AppDeps &deps);

    // Both password fields masked while set; starts set on every opening.
    toolkit::Rx<bool> hidePassword{true};
    // What "New Password" holds, for the check of "Confirm Password".
    toolkit::Rx<QString> newPasswordText;

    // "Set New Password" once the form is valid: posts "entry/saveForgotPassword" without the token; passwords
    // that differ send nothing.
    void saveFormData(const QString &newPassword, const QString &confirmPassword);

    // The body of "entry/saveForgotPassword": the two passwords, then every page argument.
    static nlohmann::ordered_json saveForgotPasswordBody(const QString &newPassword, const QString &confirmPassword,
                                                         const QVariantMap &arguments);

    static constexpr int minimumLength = 6;
    static constexpr const char16_t *mismatch = u"Password Mis-Match";

protected:
    bool requiresArguments() const override { return true; }
};

#pragma once

#include <QPointer>

#include "lockedFiles/entry/entry_page_parts.h"
#include "modules/forget/controllers/forget_controllers.h"

namespace toolkit {
class FormField;
class PhoneField;
} // namespace toolkit

// "Reset Password": the registered master contact, the member's "User Contact" and "Send OTP".
class ForgetInitView : public EntryPage {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit ForgetInitView(ForgetInitController *controller, QWidget *parent = nullptr);
    ForgetInitController *controller() const { return m_controller; }
    toolkit::PhoneField *phoneField() const { return m_phone; }
    toolkit::FormField *userField() const { return m_user; }

    // The "User Contact" form as "Send OTP" checks it; the focus goes to the field when it fails.
    bool validateForm();

private:
    QPointer<ForgetInitController> m_controller;
    toolkit::PhoneField *m_phone = nullptr;
    toolkit::FormField *m_user = nullptr;
};

// The code page of the password recovery.
class ForgetOtpView : public CodeCheckView {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit ForgetOtpView(ForgetOtpController *controller, QWidget *parent = nullptr);
};

// "New Password" and "Confirm Password", both masked until an eye is pressed, and "Set New Password".
class ForgetFormView : public EntryPage {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit ForgetFormView(ForgetFormController *controller, QWidget *parent = nullptr);
    ForgetFormController *controller() const { return m_controller; }
    toolkit::FormField *newPasswordField() const { return m_new; }
    toolkit::FormField *confirmPasswordField() const { return m_confirm; }

    // "Set New Password": both fields checked, the focus to the first that fails; when both pass the password is
    // sent.
    bool submit();

private:
    QPointer<ForgetFormController> m_controller;
    toolkit::FormField *m_new = nullptr;
    toolkit::FormField *m_confirm = nullptr;
};

#pragma once

#include <QPointer>

#include "lockedFiles/entry/entry_page_parts.h"
#include "modules/login/controllers/login_controller.h"

class QPushButton;
class RmButton;
namespace toolkit {
class FormField;
class PhoneField;
} // namespace toolkit

// The staff sign-in screen: logo, greeting, the registered master contact with its country, the sign-in form
// ("User Contact", "Password" with its eye, "Forgot Password?"), "Sign In", and the footer with "Let's Try Demo!"
// and "Register Your Business?". Sign-up and password recovery are not offered on the desktop: their buttons only
// say so.
class LoginView : public EntryPage {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit LoginView(LoginController *controller, QWidget *parent = nullptr);
    ~LoginView() override;

    LoginController *controller() const { return m_controller; }
    toolkit::PhoneField *phoneField() const { return m_phone; }
    toolkit::FormField *userField() const { return m_user; }
    toolkit::FormField *passwordField() const { return m_password; }

    // Validates the sign-in form as "Sign In" does, moving the focus to the first invalid field.
    bool validateForm();

private:
    QPointer<LoginController> m_controller;
    toolkit::PhoneField *m_phone = nullptr;
    toolkit::FormField *m_user = nullptr;
    toolkit::FormField *m_password = nullptr;
};

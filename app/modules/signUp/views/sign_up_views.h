#pragma once

#include <QPointer>

#include "lockedFiles/entry/entry_page_parts.h"
#include "lockedFiles/forms/record_form.h"
#include "modules/signUp/controllers/sign_up_controllers.h"

namespace toolkit {
class PhoneField;
}

// "New Account": the master contact to register and "Send OTP"; "SIGN IN" goes back.
class SignUpInitView : public EntryPage {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit SignUpInitView(SignUpInitController *controller, QWidget *parent = nullptr);
    SignUpInitController *controller() const { return m_controller; }
    toolkit::PhoneField *phoneField() const { return m_phone; }

private:
    QPointer<SignUpInitController> m_controller;
    toolkit::PhoneField *m_phone = nullptr;
};

// The code page of the sign-up.
class SignUpOtpView : public CodeCheckView {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit SignUpOtpView(SignUpOtpController *controller, QWidget *parent = nullptr);
};

// The business form: name, e-mail, address, state (a pick list for India), country and referral code.
class SignUpForm : public RecordForm {
    Q_OBJECT
public:
    // `stateList`: the state is picked from the Indian states, and the country is preset "India".
    explicit SignUpForm(bool stateList, QWidget *parent = nullptr);
    SignUpFormValues values() const;

private:
    bool m_stateList;
};

class SignUpFormView : public EntryPage {
    Q_OBJECT
public:
    // `controller`: the page's, handed in by the screen table; null (built outside the application): one of its own.
    explicit SignUpFormView(SignUpFormController *controller, QWidget *parent = nullptr);
    SignUpFormController *controller() const { return m_controller; }
    SignUpForm *form() const { return m_form; }

private:
    QPointer<SignUpFormController> m_controller;
    SignUpForm *m_form = nullptr;
};

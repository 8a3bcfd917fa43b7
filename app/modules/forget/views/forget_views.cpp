/*
 * Builds the three password-recovery pages on EntryPage and CodeCheckView and wires them to their
 * controllers. The start page binds the master contact and user contact fields to the controller's
 * reactive values. It also lends the controller builderFormKey, a check of the page's own form
 * that the controller runs before sending. The new-password page mirrors the typed password into
 * the controller so the confirm rule can compare against it, and it keeps both fields' masking in
 * one controller flag. Controllers are held through QPointer, and the callbacks check it before
 * use.
 */
#include "modules/forget/views/forget_views.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/form_validators.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/phone_field.h"

namespace {

const QString sampleContact = QStringLiteral("9876543210");

// Each password field is a Password-kind FormField with a fixed "******" hint and a 25-pixel
// trailing icon; the caller adds its own rules.
toolkit::FormField *passwordField(const QString &name, const QString &label)
{
    auto *field = new toolkit::FormField(toolkit::FormField::Kind::Password);
    field->setObjectName(name);
    field->setLabel(label);
    field->setHint(QStringLiteral("******"));
    field->setTrailingIconSize(25);
    return field;
}

} // namespace

ForgetInitView::ForgetInitView(ForgetInitController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
    , m_controller(entry_page::controllerFor(controller, this))
{
    setObjectName(QStringLiteral("forgetInitPage"));
    addTopBar(QStringLiteral("Reset Password"));
    QVBoxLayout *content = column();
    content->addSpacing(16);

    // The master contact field is bound to the controller's phoneRegion and phoneNumber, so
    // saveFormData reads what is typed here.
    m_phone = entry_page::masterContactField(QStringLiteral("Registered Master Contact"), m_controller->phoneRegion,
                                             m_controller->phoneNumber, m_controller, this);
    content->addWidget(m_phone);

    m_user = entry_page::userContactField(QStringLiteral("staffContact"), sampleContact);
    content->addWidget(m_user);
    // bindText keeps staffContact in step with the field, which saveFormData trims before sending.
    entry_page::bindText(m_user, m_controller->staffContact, m_controller, this);
    content->addSpacing(24);

    content->addWidget(entry_page::actionButton(
        m_controller->context(), QStringLiteral("Send OTP"),
        [this] {
            if (m_controller)
                m_controller->outerPageValidation();
        },
        QStringLiteral("sendOtp")));
    finishColumn();

    // The lambda captures a QPointer to the view, so a call after the view is destroyed returns
    // false instead of touching a dead widget.
    QPointer<ForgetInitView> self(this);
    m_controller->builderFormKey = [self] { return self ? self->validateForm() : false; };
    // When the view is destroyed, the controller's check is cleared. The connection uses the
    // controller as its context, so it is dropped if the controller goes first.
    connect(this, &QObject::destroyed, m_controller, [controller = m_controller] {
        if (controller)
            controller->builderFormKey = {};
    });
}

bool ForgetInitView::validateForm()
{
    // The current focus is cleared before validating; the focus only moves back to the line edit
    // when the check fails.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    const bool valid = m_user->validate();
    if (!valid)
        m_user->lineEdit()->setFocus();
    return valid;
}

ForgetOtpView::ForgetOtpView(ForgetOtpController *controller, QWidget *parent)
    : CodeCheckView(entry_page::controllerFor(controller, nullptr), parent)
{
    setObjectName(QStringLiteral("forgetOtpPage"));
}

ForgetFormView::ForgetFormView(ForgetFormController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
    , m_controller(entry_page::controllerFor(controller, this))
{
    setObjectName(QStringLiteral("forgetFormPage"));
    QVBoxLayout *content = column();
    content->addSpacing(16);

    m_new = passwordField(QStringLiteral("resetPasswordNew"), QStringLiteral("New Password"));
    // New Password must be non-empty and at least ForgetFormController::minimumLength (6)
    // characters, the same limit the controller checks again.
    m_new->setRules({form_validators::required(), form_validators::minLength(ForgetFormController::minimumLength)});
    content->addWidget(m_new);
    m_confirm = passwordField(QStringLiteral("resetPasswordConfirm"), QStringLiteral("Confirm Password"));
    // The confirm rule holds a QPointer of its own; once the controller is gone, any non-empty
    // confirmation passes.
    QPointer<ForgetFormController> guard = m_controller;
    m_confirm->setRules({form_validators::required(), [guard](const QString &text) -> std::optional<QString> {
                             // The rule compares against newPasswordText, which the textChanged
                             // handler below keeps current, not against the field itself.
                             if (guard && text != guard->newPasswordText())
                                 return QString::fromUtf16(ForgetFormController::mismatch);
                             return std::nullopt;
                         }});
    content->addWidget(m_confirm);

    connect(m_new, &toolkit::FormField::textChanged, this, [this](const QString &text) {
        if (!m_controller)
            return;
        // The confirmation is only revalidated when it already holds text, so an empty confirm
        // field shows no error while the new password is typed.
        m_controller->newPasswordText.set(text);
        // The confirmation is checked again against the new value once it holds something.
        if (!m_confirm->text().isEmpty())
            m_confirm->validate();
    });
    // One flag masks both fields; either eye flips it.
    for (toolkit::FormField *field : {m_new, m_confirm}) {
        // Either eye reports its new visibility; the flag stores the inverse, so showing one field
        // masks nothing in the other once showMask reapplies it.
        connect(field, &toolkit::FormField::passwordVisibleChanged, this, [this](bool visible) {
            if (m_controller)
                m_controller->hidePassword.set(!visible);
        });
    }
    // A missing controller counts as masked, so both fields stay hidden.
    const auto showMask = [this] {
        const bool visible = m_controller && !m_controller->hidePassword();
        m_new->setPasswordVisible(visible);
        m_confirm->setPasswordVisible(visible);
    };
    // Applied once at construction so the fields match the flag before any change, then again on
    // each change of hidePassword.
    showMask();
    m_controller->hidePassword.subscribe(this, showMask);
    content->addSpacing(24);

    content->addWidget(entry_page::actionButton(
        m_controller->context(), QStringLiteral("Set New Password"), [this] { submit(); },
        QStringLiteral("setNewPassword")));
    finishColumn();
    // The sign-in footer only acts while the controller exists.
    addSignInFooter([this] {
        if (m_controller)
            m_controller->openSignIn();
    });
}

bool ForgetFormView::submit()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Both fields are validated before any branching, so both show their errors in one press; the
    // focus goes to New Password first when both fail.
    const bool newValid = m_new->validate();
    const bool confirmValid = m_confirm->validate();
    if (!newValid)
        m_new->lineEdit()->setFocus();
    else if (!confirmValid)
        m_confirm->lineEdit()->setFocus();
    // Returns false without sending when either field fails or the controller is gone; otherwise
    // the controller still applies its own length and match checks.
    if (!newValid || !confirmValid || !m_controller)
        return false;
    m_controller->saveFormData(m_new->text(), m_confirm->text());
    return true;
}

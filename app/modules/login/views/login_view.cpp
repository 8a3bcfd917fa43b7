/*
 * Builds the sign-in page and binds its widgets to the controller's reactive values. The master
 * contact, user contact and password fields follow the controller's Rx fields in both directions,
 * "Sign In" and "Let's Try Demo!" call outerPageValidation and demoCredentials, and recovery and
 * sign-up open through the context's navigator. The view installs validateForm as the controller's
 * builderFormKey and clears it on destruction, so the controller validates through a live view or
 * not at all. Enter in any of the three text fields clicks the "Sign In" button, so it takes the
 * same path as a press.
 */
#include "modules/login/views/login_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "dynamicFiles/shared_state.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_toast.h"
#include "lockedFiles/entry/entry_page_parts.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/forget/controllers/forget_controllers.h"
#include "modules/login/controllers/login_controller.h"
#include "modules/signUp/controllers/sign_up_controllers.h"
#include "routes/app_pages.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/phone_field.h"

namespace {

// A sample number shown as the hint of both number fields.
const QString sampleNumber = QStringLiteral("9123456789");

void warningToast(const AppContext *context, const QString &message)
{
    common_widgets::contextToast(context, message, toolkit::MessageKind::Warning);
}

} // namespace

// EntryPage gets the controller's context, or none when no controller is handed in; m_controller
// is what the rest of the constructor and every handler use.
LoginView::LoginView(LoginController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
    , m_controller(entry_page::controllerFor(controller, this))
{
    setObjectName(QStringLiteral("loginPage"));
    const AppTheme &theme = MaterialTheme::active();
    QVBoxLayout *content = column();
    content->addWidget(entry_page::title(QStringLiteral("WELCOME")));
    content->addWidget(entry_page::subtitle(QStringLiteral("Hello Member! Please sign-in to your account")));
    content->addSpacing(16);

    // The registered master contact lies outside the sign-in form: the sign-in checks it itself.
    m_phone = entry_page::masterContactField(QStringLiteral("Registered Master Contact"), m_controller->phoneRegion,
                                             m_controller->phoneNumber, m_controller, this);
    m_phone->numberField()->setHint(sampleNumber);
    content->addWidget(m_phone);

    m_user = entry_page::userContactField(QStringLiteral("loginUserName"), sampleNumber);
    content->addWidget(m_user);
    entry_page::bindText(m_user, m_controller->loginUserName, m_controller, this);

    m_password = new toolkit::FormField(toolkit::FormField::Kind::Password);
    m_password->setObjectName(QStringLiteral("loginPassword"));
    m_password->setLabel(QStringLiteral("Password"));
    m_password->setHint(QStringLiteral("******"));
    m_password->setTrailingIconSize(25);
    m_password->setRules({form_validators::required()});
    content->addWidget(m_password);
    entry_page::bindText(m_password, m_controller->loginPassword, m_controller, this);
    // The field starts from the controller's flag and both directions stay in step: the eye sets
    // hidePassword, and any change of hidePassword updates the field. The flag always holds the
    // inverse of visibility.
    m_password->setPasswordVisible(!m_controller->hidePassword());
    connect(m_password, &toolkit::FormField::passwordVisibleChanged, this,
            [this](bool visible) { m_controller->hidePassword.set(!visible); });
    m_controller->hidePassword.subscribe(this,
                                         [this] { m_password->setPasswordVisible(!m_controller->hidePassword()); });

    auto *forgot = entry_page::textButton(QStringLiteral("Forgot Password?"), theme.colorScheme.secondary,
                                          QStringLiteral("forgotPassword"), this);
    connect(forgot, &QPushButton::clicked, this, [this] {
        // When project_constants::offersPhoneEntryPages() is false only a warning is shown;
        // otherwise the route is pushed only when both the context and its navigator exist.
        if (!project_constants::offersPhoneEntryPages()) {
            warningToast(m_controller->context(), QStringLiteral("Forgot Password is Supported on Mobile Apps only"));
            return;
        }
        if (AppContext *context = m_controller ? m_controller->context() : nullptr; context && context->navigator)
            context->navigator->push(QString::fromUtf16(forget::initRoute),
                                     AppPages::factory(QString::fromUtf16(forget::initRoute)));
    });
    content->addWidget(forgot, 0, Qt::AlignRight);
    content->addSpacing(35);

    auto *signIn = new RmButton(
        QStringLiteral("Sign In"), [this] { m_controller->outerPageValidation(); },
        &common_utils::sharedButtonState(m_controller->context()), 45, 0, 16);
    signIn->setObjectName(QStringLiteral("signIn"));
    content->addWidget(signIn);
    // Enter in any field presses "Sign In", as a press would (nothing while a sign-in is on its way).
    QPointer<RmButton> pressed(signIn);
    const auto pressSignIn = [pressed] {
        if (pressed && pressed->button())
            pressed->button()->click();
    };
    // The phone number's input is included although it lies outside the validated form, so Enter
    // from any of the three fields starts the same attempt.
    for (toolkit::FormField *field : {m_phone->numberField(), m_user, m_password})
        common_widgets::pressOnEnter(field->lineEdit(), pressSignIn);
    finishColumn();

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("loginFooter"));
    footer->setFixedHeight(40);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(16, 0, 16, 0);
    auto *demo = entry_page::textButton(QStringLiteral("Let's Try Demo!"), theme.colorScheme.secondary,
                                        QStringLiteral("tryDemo"), footer);
    connect(demo, &QPushButton::clicked, this, [this] { m_controller->demoCredentials(); });
    // Not offered while a sign-in is on its way (the controller ignores it then anyway).
    m_controller->isSigningIn.subscribe(demo, [this, demo] { demo->setEnabled(!m_controller->isSigningIn()); });
    footerLayout->addWidget(demo);
    footerLayout->addStretch();
    auto *signUp = entry_page::textButton(QStringLiteral("Register Your Business?"), theme.colorScheme.primary,
                                          QStringLiteral("registerBusiness"), footer);
    connect(signUp, &QPushButton::clicked, this, [this] {
        // Same gate as "Forgot Password?": a warning on builds without the phone entry pages,
        // otherwise a push only when a navigator exists.
        if (!project_constants::offersPhoneEntryPages()) {
            warningToast(m_controller->context(), QStringLiteral("SignUp is Supported on Mobile Apps only"));
            return;
        }
        if (AppContext *context = m_controller ? m_controller->context() : nullptr; context && context->navigator)
            context->navigator->push(QString::fromUtf16(sign_up::initRoute),
                                     AppPages::factory(QString::fromUtf16(sign_up::initRoute)));
    });
    footerLayout->addWidget(signUp);
    // Sign-up's visibility follows the global controller's hideSignUp flag, both now and on every
    // change; without a global controller the button stays visible as built.
    if (GlobalController *global = m_controller ? m_controller->global() : nullptr) {
        signUp->setHidden(global->hideSignUp());
        global->hideSignUp.subscribe(signUp, [signUp, global] { signUp->setHidden(global->hideSignUp()); });
    }
    addFooter(footer);

    QPointer<LoginView> self(this);
    // The QPointer capture makes a call after the view is gone return false instead of touching a
    // destroyed widget.
    m_controller->builderFormKey = [self] { return self ? self->validateForm() : false; };
    // The keyboard starts in the master contact, the first thing typed (the country comes chosen), once the page is up.
    QTimer::singleShot(0, this, [self] {
        // The zero-delay timer runs once the constructor and pending events are done; the focus is
        // left alone if a widget inside the page already holds it.
        if (self && !self->isAncestorOf(QApplication::focusWidget()))
            self->m_phone->numberField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

LoginView::~LoginView()
{
    // Clears the hook so the controller, which may outlive the view, no longer calls into it; the
    // QPointer check covers a controller that is already gone.
    if (m_controller)
        m_controller->builderFormKey = {};
}

bool LoginView::validateForm()
{
    // Clearing the focus first means that when both fields are valid no field keeps it, and when
    // one fails the setFocus below is the only move.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Both fields show their outcome; the focus goes to the first that failed.
    const bool userValid = m_user->validate();
    // Both validate calls run before the result is combined, so a failing user field does not skip
    // marking the password field, as a short-circuiting && would.
    const bool passwordValid = m_password->validate();
    if (!userValid)
        m_user->lineEdit()->setFocus();
    else if (!passwordValid)
        m_password->lineEdit()->setFocus();
    return userValid && passwordValid;
}

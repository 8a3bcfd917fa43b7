#include "modules/login/views/login_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "dynamicFiles/shared_state.h"
#include "lockedFiles/app_context.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_toast.h"
#include "lockedFiles/entry_page_parts.h"
#include "lockedFiles/form_validators.h"
#include "modules/forget/controllers/forget_controllers.h"
#include "modules/login/controllers/login_controller.h"
#include "modules/login/views/entry_page_frame.h"
#include "modules/signUp/controllers/sign_up_controllers.h"
#include "modules/splash/views/app_logo.h"
#include "routes/app_pages.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/phone_field.h"

namespace {

// A sample number shown as the hint of both number fields.
const QString sampleNumber = QStringLiteral("9123456789");

void warningToast(const QString &message)
{
    common_widgets::myMaterialBanner({{QStringLiteral("message"), message}}, QStringLiteral("warning"));
}

} // namespace

LoginView::LoginView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    AppContext *context = AppContext::current();
    if (context && context->registry)
        m_controller = context->registry->find<LoginController>();
    if (!m_controller) {
        m_controller = new LoginController;
        m_controller->setParent(this);
        m_controller->start();
    }
    const AppTheme &theme = MaterialTheme::active();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *page = new EntryPageColumn(this);
    layout->addWidget(page, 1);
    QVBoxLayout *column = page->column();

    column->addWidget(makeAppLogo(120));
    auto *welcome = new QLabel(QStringLiteral("WELCOME"));
    welcome->setAlignment(Qt::AlignCenter);
    QFont welcomeFont = welcome->font();
    welcomeFont.setBold(true);
    welcomeFont.setPixelSize(25);
    welcome->setFont(welcomeFont);
    QPalette welcomePalette = welcome->palette();
    welcomePalette.setColor(QPalette::WindowText, theme.colorScheme.primary);
    welcome->setPalette(welcomePalette);
    column->addWidget(welcome);
    auto *hello = new toolkit::AutoFitLabel(QStringLiteral("Hello Member! Please sign-in to your account"));
    hello->setAlignment(Qt::AlignCenter);
    hello->setPixelSizes(16, 8);
    column->addWidget(hello);
    column->addSpacing(16);

    // The registered master contact lies outside the sign-in form: the sign-in checks it itself.
    m_phone = new toolkit::PhoneField(m_controller->phoneRegion());
    m_phone->numberField()->setLabel(QStringLiteral("Registered Master Contact"));
    m_phone->numberField()->setHint(sampleNumber);
    m_phone->setRules({toolkit::PhoneField::requiredRule(QStringLiteral("This is Required")),
                       m_phone->validMobileRule(QStringLiteral("Invalid mobile phone number"))});
    column->addWidget(m_phone);
    entry_page::bindText(m_phone->numberField(), m_controller->phoneNumber, m_controller, this);
    connect(m_phone, &toolkit::PhoneField::regionChanged, this,
            [this](const QString &region) { m_controller->phoneRegion.set(region); });
    m_controller->phoneRegion.subscribe(this, [this] { m_phone->setRegion(m_controller->phoneRegion()); });

    m_user = new toolkit::FormField;
    m_user->setObjectName(QStringLiteral("loginUserName"));
    m_user->setLabel(QStringLiteral("User Contact"));
    m_user->setHint(sampleNumber);
    m_user->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_user->lineEdit()));
    m_user->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_user->setRules({form_validators::numeric(), form_validators::minLength(6)});
    column->addWidget(m_user);
    entry_page::bindText(m_user, m_controller->loginUserName, m_controller, this);

    m_password = new toolkit::FormField(toolkit::FormField::Kind::Password);
    m_password->setObjectName(QStringLiteral("loginPassword"));
    m_password->setLabel(QStringLiteral("Password"));
    m_password->setHint(QStringLiteral("******"));
    m_password->setTrailingIconSize(25);
    m_password->setRules({form_validators::required()});
    column->addWidget(m_password);
    entry_page::bindText(m_password, m_controller->loginPassword, m_controller, this);
    m_password->setPasswordVisible(!m_controller->hidePassword());
    connect(m_password, &toolkit::FormField::passwordVisibleChanged, this,
            [this](bool visible) { m_controller->hidePassword.set(!visible); });
    m_controller->hidePassword.subscribe(this,
                                         [this] { m_password->setPasswordVisible(!m_controller->hidePassword()); });

    auto *forgot = entry_page::textButton(QStringLiteral("Forgot Password?"), theme.colorScheme.secondary,
                                          QStringLiteral("forgotPassword"), this);
    connect(forgot, &QPushButton::clicked, this, [] {
        if (!project_constants::offersPhoneEntryPages()) {
            warningToast(QStringLiteral("Forgot Password is Supported on Mobile Apps only"));
            return;
        }
        if (AppContext *context = AppContext::current(); context && context->navigator)
            context->navigator->push(QString::fromUtf16(forget::initRoute),
                                     AppPages::factory(QString::fromUtf16(forget::initRoute)));
    });
    column->addWidget(forgot, 0, Qt::AlignRight);
    column->addSpacing(35);

    auto *signIn = new RmButton(
        QStringLiteral("Sign In"), [this] { m_controller->outerPageValidation(); }, &common_utils::sharedButtonState(),
        45, 0, 16);
    signIn->setObjectName(QStringLiteral("signIn"));
    column->addWidget(signIn);
    column->addStretch();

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
    connect(signUp, &QPushButton::clicked, this, [] {
        if (!project_constants::offersPhoneEntryPages()) {
            warningToast(QStringLiteral("SignUp is Supported on Mobile Apps only"));
            return;
        }
        if (AppContext *context = AppContext::current(); context && context->navigator)
            context->navigator->push(QString::fromUtf16(sign_up::initRoute),
                                     AppPages::factory(QString::fromUtf16(sign_up::initRoute)));
    });
    footerLayout->addWidget(signUp);
    if (GlobalController *global = common_utils::globalController()) {
        signUp->setHidden(global->hideSignUp());
        global->hideSignUp.subscribe(signUp, [signUp, global] { signUp->setHidden(global->hideSignUp()); });
    }
    layout->addWidget(footer);

    QPointer<LoginView> self(this);
    m_controller->builderFormKey = [self] { return self ? self->validateForm() : false; };
}

LoginView::~LoginView()
{
    if (m_controller)
        m_controller->builderFormKey = {};
}

bool LoginView::validateForm()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Both fields show their outcome; the focus goes to the first that failed.
    const bool userValid = m_user->validate();
    const bool passwordValid = m_password->validate();
    if (!userValid)
        m_user->lineEdit()->setFocus();
    else if (!passwordValid)
        m_password->lineEdit()->setFocus();
    return userValid && passwordValid;
}

void LoginView::mousePressEvent(QMouseEvent *event)
{
    // A click beside the controls ends editing.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

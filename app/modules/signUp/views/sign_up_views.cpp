/*
 * Builds the three sign-up pages on their controllers. The start page hands the controller's
 * phoneRegion and phoneNumber to the master-contact field and calls saveFormData on "Send OTP".
 * The code page is the shared code-check page under its own object name. The form page builds a
 * SignUpForm shaped by offersStateList, and the controller only gets the form's values through the
 * form's own saveRequested signal. Every callback tests its QPointer to the controller first,
 * because that pointer reads null once the controller is gone.
 */
#include "modules/signUp/views/sign_up_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "toolkit/widgets/phone_field.h"
#include "toolkit/widgets/searchable_drop_down.h"

SignUpInitView::SignUpInitView(SignUpInitController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
    , m_controller(entry_page::controllerFor(controller, this))
{
    setObjectName(QStringLiteral("signUpInitPage"));
    QVBoxLayout *content = column();
    content->addWidget(entry_page::title(QStringLiteral("New Account")));
    content->addWidget(entry_page::subtitle(QStringLiteral("Welcome to Varnell Family")));
    content->addSpacing(16);

    // The field gets the controller's two Rx values themselves, and saveFormData reads them when
    // "Send OTP" is pressed.
    m_phone = entry_page::masterContactField(QStringLiteral("Register Master Contact"), m_controller->phoneRegion,
                                             m_controller->phoneNumber, m_controller, this);
    content->addWidget(m_phone);
    content->addSpacing(24);

    content->addWidget(entry_page::actionButton(
        m_controller->context(), QStringLiteral("Send OTP"),
        [this] {
            if (m_controller)
                m_controller->saveFormData();
        },
        QStringLiteral("sendOtp")));
    finishColumn();
    addSignInFooter([this] {
        if (!m_controller)
            return;
        // Back to the page this one was opened from; alone on the stack, to the sign-in.
        AppContext *context = m_controller->context();
        // Any missing link, whether no context, no navigator or nothing to go back to, falls
        // through to openSignIn.
        if (context && context->navigator && context->navigator->canGoBack())
            context->navigator->back();
        else
            m_controller->openSignIn();
    });
}

// The controller is resolved while the CodeCheckView base is still being built, so no page is
// passed to controllerFor.
SignUpOtpView::SignUpOtpView(SignUpOtpController *controller, QWidget *parent)
    : CodeCheckView(entry_page::controllerFor(controller, nullptr), parent)
{
    setObjectName(QStringLiteral("signUpOtpPage"));
}

// Each field's key is the name of the SignUpFormValues member that values() reads back by it, so a
// renamed key must be renamed there too.
SignUpForm::SignUpForm(bool stateList, QWidget *parent)
    : RecordForm(parent)
    , m_stateList(stateList)
{
    using record_form::Cell;
    put(Cell::Full, QStringLiteral("businessName"),
        record_form::wordsField(QStringLiteral("Business Name"), {form_validators::required()}));
    auto *email = put(Cell::Full, QStringLiteral("businessEmail"),
                      record_form::textField(QStringLiteral("Business Email-Id"),
                                             {form_validators::required(), form_validators::email()},
                                             QStringLiteral("shop@example.com")));
    // This only sets the keyboard hint; the address format is checked by the email() rule.
    email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    put(Cell::Full, QStringLiteral("businessAddress"),
        record_form::wordsField(QStringLiteral("Business Address"), {form_validators::required()}));
    // Both branches use the key "businessState", but one is a pick list and the other free text,
    // so values() reads them differently.
    if (m_stateList) {
        auto *state = new toolkit::SearchableDropDownField;
        common_utils::useBasicCallbacks(state, project_constants::stateNames());
        state->setLabel(QStringLiteral("State"));
        state->setHint(QStringLiteral("Select State"));
        state->setRules({form_validators::required()});
        put(Cell::Full, QStringLiteral("businessState"), state);
    } else {
        put(Cell::Full, QStringLiteral("businessState"),
            record_form::wordsField(QStringLiteral("Business State"), {form_validators::required()}));
    }
    put(Cell::Full, QStringLiteral("businessCountry"),
        record_form::wordsField(QStringLiteral("Business Country"), {form_validators::required()}));
    // Only the state-list form presets the country, since its list holds Indian states.
    if (m_stateList)
        setText(QStringLiteral("businessCountry"), QStringLiteral("India"));
    put(Cell::Full, QStringLiteral("referralCode"), record_form::wordsField(QStringLiteral("Referral Code")));
}

SignUpFormValues SignUpForm::values() const
{
    // As typed, like every other form of the business's details.
    SignUpFormValues values;
    values.businessName = text(QStringLiteral("businessName"));
    values.businessEmail = text(QStringLiteral("businessEmail"));
    values.businessAddress = text(QStringLiteral("businessAddress"));
    // From the pick list the chosen entry's id is taken, not its shown text.
    values.businessState =
        m_stateList ? chosenId(QStringLiteral("businessState")) : text(QStringLiteral("businessState"));
    values.businessCountry = text(QStringLiteral("businessCountry"));
    values.referralCode = text(QStringLiteral("referralCode"));
    return values;
}

SignUpFormView::SignUpFormView(SignUpFormController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
    , m_controller(entry_page::controllerFor(controller, this))
{
    setObjectName(QStringLiteral("signUpFormPage"));
    QVBoxLayout *content = column();
    content->addSpacing(8);
    // offersStateList is read once, when the page is built.
    m_form = new SignUpForm(m_controller->offersStateList());
    m_form->setObjectName(QStringLiteral("signUpForm"));
    content->addWidget(m_form);
    content->addSpacing(16);
    // The button only calls requestSave, so the form's rules run before saveFormData is ever
    // reached.
    connect(m_form, &RecordForm::saveRequested, this, [this] {
        if (m_controller)
            m_controller->saveFormData(m_form->values());
    });
    content->addWidget(entry_page::actionButton(
        m_controller->context(), QStringLiteral("SIGN UP"), [this] { m_form->requestSave(); },
        QStringLiteral("signUpButton")));
    finishColumn();
    // Unlike the start page, this footer always opens the sign-in and never goes back.
    addSignInFooter([this] {
        if (m_controller)
            m_controller->openSignIn();
    });
}

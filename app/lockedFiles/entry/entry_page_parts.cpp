/*
 * Builds the widgets shared by the pages shown before sign-in. Free functions in entry_page make
 * styled labels, buttons and fields, and bind form fields to reactive Rx values in both
 * directions. EntryPage holds an outer vertical layout: an optional top bar inserted at index 0,
 * the EntryPageColumn in the middle taking all the stretch, and footers appended after it. Content
 * goes into the column, and finishColumn must be called after the last item so the content stays
 * centred. CodeCheckView is one such page. It mirrors the code field into its controller's otpCode
 * and asks the controller to save when the code is complete or CONTINUE is pressed.
 */
#include "lockedFiles/entry/entry_page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "dynamicFiles/shared_state.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/entry/entry_step.h"
#include "lockedFiles/forms/form_validators.h"
#include "modules/login/views/entry_page_frame.h"
#include "modules/splash/views/app_logo.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/code_entry_field.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/phone_field.h"
#include "toolkit/widgets/text_label.h"

namespace entry_page {

QLabel *title(const QString &text)
{
    auto *label = new toolkit::TextLabel(text);
    label->setObjectName(QStringLiteral("entryTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(25);
    label->setFont(font);
    // The colour is set once now and again on every themeChanged. The connection uses the label as
    // its context, so it ends when the label is destroyed.
    const auto recolour = [label] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, MaterialTheme::active().colorScheme.primary);
        label->setPalette(palette);
    };
    recolour();
    QObject::connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, label, recolour);
    return label;
}

QWidget *subtitle(const QString &text)
{
    auto *label = new toolkit::AutoFitLabel(text);
    label->setObjectName(QStringLiteral("entrySubtitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setPixelSizes(16, 8);
    return label;
}

QPushButton *textButton(const QString &text, const QColor &colour, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setBold(true);
    font.setPixelSize(14);
    button->setFont(font);
    // The colour goes in through a style sheet as colour.name(), a "#rrggbb" text, so it does not
    // depend on the button's palette.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px; }").arg(colour.name()));
    return button;
}

RmButton *actionButton(const AppContext *context, const QString &label, std::function<void()> action,
                       const QString &name)
{
    // Every action button built for the same context is handed the one shared button state, so a
    // state set by a controller shows on whichever of these buttons is on screen.
    auto *button = new RmButton(label, std::move(action), &common_utils::sharedButtonState(context), 45, 0, 16);
    button->setObjectName(name);
    return button;
}

void bindText(toolkit::FormField *field, toolkit::Rx<QString> &value, QObject *valueOwner, QWidget *view)
{
    // The field is seeded from the value before either connection exists, so the two start equal.
    field->setText(value());
    QObject::connect(field, &toolkit::FormField::textChanged, valueOwner,
                     [&value](const QString &text) { value.set(text); });
    // The inequality check keeps an edit from coming back: a keystroke sets the value, the
    // subscriber then finds the text already equal and does not call setText. `value` is captured
    // by reference, so it must outlive valueOwner and view.
    value.subscribe(view, [field, &value] {
        if (field->text() != value())
            field->setText(value());
    });
}

toolkit::PhoneField *masterContactField(const QString &label, toolkit::Rx<QString> &region,
                                        toolkit::Rx<QString> &number, QObject *valueOwner, QWidget *view)
{
    // The field starts on the current region. Later changes on either side are synced below, the
    // same two-way way as the number.
    auto *field = new toolkit::PhoneField(region());
    field->setObjectName(QStringLiteral("regContact"));
    field->numberField()->setLabel(label);
    field->numberField()->setHint(QStringLiteral("9876543210"));
    field->setRules({toolkit::PhoneField::requiredRule(QStringLiteral("This is Required")),
                     field->validMobileRule(QStringLiteral("Invalid mobile phone number"))});
    bindText(field->numberField(), number, valueOwner, view);
    QObject::connect(field, &toolkit::PhoneField::regionChanged, valueOwner,
                     [&region](const QString &code) { region.set(code); });
    region.subscribe(view, [field, &region] { field->setRegion(region()); });
    return field;
}

toolkit::FormField *userContactField(const QString &name, const QString &hint)
{
    auto *field = new toolkit::FormField;
    field->setObjectName(name);
    field->setLabel(QStringLiteral("User Contact"));
    field->setHint(hint);
    // The validator blocks non-digit input as it is typed, while the rules check the content
    // (numeric, at least 6 characters) when the form validates. The validator is parented to the
    // line edit, so it is destroyed with it.
    field->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field->lineEdit()));
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setRules({form_validators::numeric(), form_validators::minLength(6)});
    return field;
}

} // namespace entry_page

EntryPage::EntryPage(const AppContext *context, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_page(new EntryPageColumn(this))
    , m_column(m_page->column())
{
    // No margins and no spacing, so the top bar and footers meet the column edge to edge.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Stretch 1 gives the column all the spare height; bars and footers keep their own size.
    m_layout->addWidget(m_page, 1);
    // The column starts with a stretch; finishColumn() adds the one below, so the content sits in the middle.
    m_column->addWidget(makeAppLogo(context, 120));
}

toolkit::AppBar *EntryPage::addTopBar(const QString &title)
{
    auto *bar = new toolkit::AppBar(this);
    bar->setObjectName(QStringLiteral("entryTopBar"));
    auto *label = new toolkit::AutoFitLabel(title, bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setPixelSizes(20, 8);
    bar->setTitle(label);
    // Inserted at 0, so the bar sits above the column even when it is added after a footer.
    m_layout->insertWidget(0, bar);
    return bar;
}

QPushButton *EntryPage::addSignInFooter(std::function<void()> signIn)
{
    const AppTheme &theme = MaterialTheme::active();
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("entryFooter"));
    footer->setMinimumHeight(40);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch();
    auto *question = new toolkit::TextLabel(QStringLiteral("Already have an account?"), footer);
    row->addWidget(question);
    auto *button = entry_page::textButton(QStringLiteral("SIGN IN"), theme.colorScheme.primary,
                                          QStringLiteral("signInInstead"), footer);
    // signIn is moved into the lambda and checked, so an empty function leaves the button doing
    // nothing.
    connect(button, &QPushButton::clicked, this, [signIn = std::move(signIn)] {
        if (signIn)
            signIn();
    });
    row->addWidget(button);
    row->addStretch();
    addFooter(footer);
    return button;
}

void EntryPage::addFooter(QWidget *footer)
{
    m_layout->addWidget(footer);
}

void EntryPage::finishColumn()
{
    m_column->addStretch();
}

void EntryPage::mousePressEvent(QMouseEvent *event)
{
    // A click that reaches the page itself takes focus from whichever field holds it. The event is
    // still passed on to QWidget afterwards.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// The context for the logo comes from the controller; without a controller the page gets the null
// context and the light logo.
CodeCheckView::CodeCheckView(CodeCheckController *controller, QWidget *parent)
    : EntryPage(controller ? controller->context() : nullptr, parent)
    , m_controller(controller)
{
    // A controller made for this page alone (no registry) ends with it.
    if (m_controller && !m_controller->parent())
        m_controller->setParent(this);
    QVBoxLayout *content = column();
    content->addWidget(entry_page::title(QStringLiteral("Verify account")));
    auto *line = new toolkit::TextLabel(
        QStringLiteral("Please fill verification code that have been sent to your mobile phone"));
    line->setObjectName(QStringLiteral("entrySubtitle"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    QFont lineFont = line->font();
    lineFont.setPixelSize(16);
    line->setFont(lineFont);
    content->addWidget(line);
    content->addSpacing(24);

    m_code = new toolkit::CodeEntryField(CodeCheckController::codeLength);
    m_code->setObjectName(QStringLiteral("otpCode"));
    content->addWidget(m_code, 0, Qt::AlignHCenter);
    content->addSpacing(24);
    // Every change to the field is copied into otpCode, so saveFormData reads the latest text
    // whichever way it is triggered.
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->otpCode.set(text);
    });
    // The field tells of the sixth digit before its other listeners hear of the change: the code is passed on here.
    connect(m_code, &toolkit::CodeEntryField::completed, this, [this](const QString &code) {
        if (!m_controller)
            return;
        m_controller->otpCode.set(code);
        m_controller->saveFormData();
    });

    content->addWidget(entry_page::actionButton(
        m_controller ? m_controller->context() : nullptr, QStringLiteral("CONTINUE"),
        [this] {
            // CONTINUE saves whatever has been entered; saveFormData itself ignores a code that is
            // not complete.
            if (m_controller)
                m_controller->saveFormData();
        },
        QStringLiteral("continueButton")));
    finishColumn();
    addSignInFooter([this] {
        if (m_controller)
            m_controller->openSignIn();
    });
    // Focus given to the page is passed on to the code field.
    setFocusProxy(m_code);
}

void CodeCheckView::showEvent(QShowEvent *event)
{
    EntryPage::showEvent(event);
    // Typing starts in the first box.
    m_code->setFocus();
}

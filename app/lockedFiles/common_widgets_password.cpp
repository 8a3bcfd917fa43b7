/*
 * Sends a password change and hosts the dialog that collects it. ChangePassword copies every edit
 * of its field into the caller's Rx string and clears both each time it is shown. On Update it
 * passes the Rx value to api_utils::changePassword, which rejects short values locally with a
 * toast and otherwise posts the JSON body. Only the completion callback shows "Password Changed"
 * and accepts the dialog, so a rejected or failed attempt leaves it open.
 */
#include "lockedFiles/common_widgets_password.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lockedFiles/api_service.h"
#include "lockedFiles/forms/form_validators.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/text_label.h"

namespace api_utils {

void changePassword(ApiEnvironment *environment, const QString &newPassword, QObject *receiver,
                    const ToastFunction &toast, std::function<void()> onChanged)
{
    // QString::size counts UTF-16 units: 5 units are rejected with a toast and nothing is posted,
    // while 6 are sent.
    if (newPassword.size() < minimumPasswordLength) {
        if (toast)
            toast(toolkit::MessageKind::Error, QStringLiteral("Minimum 6 Characters Required"));
        return;
    }
    // ordered_json keeps the keys in insertion order in the sent body.
    nlohmann::ordered_json body;
    body["useModel"] = "AdminStaff";
    body["useForPassword"] = "staffPassword";
    body["useNewPassword"] = newPassword.toStdString();
    body["skipMiddleWare"] = true;
    body["useMessage"] = "Staff ";
    BasicApiProvider(environment)
        .jsonApi(QStringLiteral("entry/changePassword"), HttpMethod::Post, body, true, receiver,
                 [onChanged = std::move(onChanged)](const ApiReply &) {
                     if (onChanged)
                         onChanged();
                 });
}

} // namespace api_utils

ChangePassword::ChangePassword(toolkit::Rx<QString> &newPassword, ApiEnvironment *environment, ToastFunction toast,
                               QWidget *parent)
    : QDialog(parent)
    , m_newPassword(newPassword)
    , m_environment(environment)
    , m_toast(std::move(toast))
    , m_field(new toolkit::FormField(toolkit::FormField::Kind::Password))
{
    setObjectName(QStringLiteral("changePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *title = new toolkit::TextLabel(QStringLiteral("Change Password"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    title->setFont(titleFont);
    column->addWidget(title);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);

    m_field->setObjectName(QStringLiteral("resetPasswordNew"));
    m_field->setLabel(QStringLiteral("New Password"));
    m_field->setHint(QStringLiteral("******"));
    m_field->addRule(form_validators::minLength(api_utils::minimumPasswordLength));
    // sendUpdate reads the Rx, not the field, so this connection is what feeds the value that is
    // sent.
    connect(m_field, &toolkit::FormField::textChanged, this, [this](const QString &text) { m_newPassword.set(text); });
    column->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *updateButton = new QPushButton(QStringLiteral("Update"));
    updateButton->setObjectName(QStringLiteral("updateButton"));
    // The lambda holds the raw button pointers. The buttons become children of the dialog through
    // the layout, and `this` as the connection context drops the theme connection when the dialog
    // goes.
    const auto recolour = [cancel, updateButton] {
        const ColorScheme &s = MaterialTheme::active().colorScheme;
        const QString style = QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                                             " border-radius: 16px; padding: 8px 20px; }");
        cancel->setStyleSheet(style.arg(s.error.name(), s.onError.name()));
        updateButton->setStyleSheet(style.arg(s.primary.name(), s.onPrimary.name()));
    };
    recolour();
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, recolour);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(updateButton, &QPushButton::clicked, this, &ChangePassword::sendUpdate);
    buttons->addWidget(cancel);
    buttons->addWidget(updateButton);
    column->addLayout(buttons);
}

void ChangePassword::showEvent(QShowEvent *event)
{
    // Both the field and the Rx are cleared, so reopening the sheet never shows or sends the
    // previous password.
    m_field->reset();
    m_newPassword.set(QString());
    QDialog::showEvent(event);
}

void ChangePassword::sendUpdate()
{
    // The field's minLength rule only marks the field. The length check inside changePassword is
    // what blocks a short send. Passing `this` as receiver stops the success callback after the
    // dialog is gone.
    api_utils::changePassword(m_environment, m_newPassword.value(), this, m_toast, [this] {
        if (m_toast)
            m_toast(toolkit::MessageKind::Success, QStringLiteral("Password Changed"));
        accept();
    });
}

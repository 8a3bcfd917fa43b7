#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>
#include <QString>

#include "toolkit/rx.h"
#include "toolkit/widgets/toast_host.h"

class ApiEnvironment;

namespace toolkit {
class FormField;
}

// Shows a toast of a kind; the screens pass the application's toast host.
using ToastFunction = std::function<void(toolkit::MessageKind kind, const QString &text)>;

namespace api_utils {

inline constexpr int minimumPasswordLength = 6;

// Changes the signed-in staff member's password (the server finds the member by the token) through `environment`. A
// password shorter than 6 characters is not sent: `toast` shows the error "Minimum 6 Characters Required".
// `onChanged` runs after the server accepted it, while `receiver` lives; on failure the REST client has already told
// the user and nothing more happens.
void changePassword(ApiEnvironment *environment, const QString &newPassword, QObject *receiver,
                    const ToastFunction &toast, std::function<void()> onChanged);

} // namespace api_utils

// The change-password sheet: a hidden new-password field, "Cancel" and "Update". Showing it empties `newPassword`;
// every change of the field is stored there. "Update" sends it; on success the sheet closes with the toast
// "Password Changed", on failure it stays open. `newPassword` must outlive the sheet; the change goes to the server of
// `environment`.
class ChangePassword : public QDialog {
    Q_OBJECT
public:
    ChangePassword(toolkit::Rx<QString> &newPassword, ApiEnvironment *environment, ToastFunction toast,
                   QWidget *parent = nullptr);

    toolkit::FormField *field() const { return m_field; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sendUpdate();

    toolkit::Rx<QString> &m_newPassword;
    QPointer<ApiEnvironment> m_environment;
    ToastFunction m_toast;
    toolkit::FormField *m_field;
};

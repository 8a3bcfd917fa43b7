/*
 * Builds the dashboard's dialogs and its actions that step outside its controller. Each dialog is
 * parented on the window chosen by `dialogParent`. `confirm` hands a question to the toolkit
 * confirmation, while `showNoticeDialog` builds its own modal notice that deletes itself once
 * closed. `reloadApplication` asks through the controller's `confirm` seam when one is set, and
 * otherwise reloads at once. The theme is read and switched through the stored `isDarkMode` style
 * flag.
 */
#include "modules/dashboard/views/dashboard_actions.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "routes/app_pages.h"
#include "theme/material_theme.h"
#include "theme/theme_service.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/text_label.h"

namespace {

// Closes only through its "Okay": neither Escape nor the window's close button dismisses it.
class NoticeDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog routes Escape and close requests through `reject`, so this empty override ignores
    // them; only `accept`, called from "Okay", closes the dialog.
    void reject() override {}
};

} // namespace

namespace dashboard_actions {

QWidget *dialogParent(const AppContext *context)
{
    // The navigator's window is preferred over whichever window is active; `activeWindow` may be
    // null, and then the dialog has no parent.
    if (context && context->navigator)
        return context->navigator->window();
    return QApplication::activeWindow();
}

void confirm(QWidget *parent, const QString &acceptText, bool destructive, std::function<void()> onAccept)
{
    // Title and message stay at their defaults; only the accept text and the destructive look vary
    // between calls.
    toolkit::Question question;
    question.acceptText = acceptText;
    question.acceptName = QStringLiteral("confirmAccept");
    question.cancelName = QStringLiteral("confirmCancel");
    question.destructive = destructive;
    toolkit::confirmation::confirm(parent, question, nullptr, std::move(onAccept));
}

void showNoticeDialog(QWidget *parent, const QString &message, std::function<void()> okay)
{
    auto *dialog = new NoticeDialog(parent);
    dialog->setObjectName(QStringLiteral("noticeDialog"));
    // Each call makes its own dialog, and nothing else keeps the pointer, so closing must free it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // On the theme's secondary container, its texts in the colour drawn on it.
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, scheme.secondaryContainer);
    palette.setColor(QPalette::WindowText, scheme.onSecondaryContainer);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new toolkit::TextLabel(QStringLiteral("ACTION REQUIRED"), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto *line = new QFrame(dialog);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto *text = new toolkit::TextLabel(message, dialog);
    text->setObjectName(QStringLiteral("noticeMessage"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    // A fixed width makes long messages wrap onto more lines instead of widening the dialog.
    text->setFixedWidth(250);
    column->addWidget(text);
    auto *button = new QPushButton(QStringLiteral("Okay"), dialog);
    button->setObjectName(QStringLiteral("noticeOkay"));
    column->addWidget(button, 0, Qt::AlignRight);
    // With the close button gone and `reject` emptied, "Okay" is the only way out.
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    // `okay` runs before `accept`, so it runs while the dialog is still open; using `dialog` as
    // the context ties the connection to the dialog's life.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, okay = std::move(okay)] {
        if (okay)
            okay();
        dialog->accept();
    });
    // `open` returns at once, so callers learn of the click only through `okay`.
    dialog->open();
}

void reloadApplication(DashboardController *controller)
{
    // The guarded reload may run later, from the confirmation, after the controller is gone; it
    // checks `guard` first.
    QPointer<DashboardController> guard(controller);
    const DashboardSeams &seams = controller->seams();
    auto reload = [guard] {
        if (!guard)
            return;
        // The order is: the button back to idle, then the logout helper, and last the splash page
        // replacing the navigator's whole stack.
        guard->global()->buttonState.set(ButtonState::Idle);
        guard->logOutHelper();
        AppContext *context = guard->seams().context;
        if (context && context->navigator)
            context->navigator->clearAndPush(AppPages::splash(), AppPages::factory(AppPages::splash()));
    };
    // With no `confirm` seam, there is no question and the reload runs straight away.
    if (seams.confirm)
        seams.confirm(QStringLiteral("Reload Application"), false, reload);
    else
        reload();
}

void callSupport(DashboardController *controller)
{
    callOrCopy(controller->global(), project_constants::supportPhone());
}

bool isDarkMode(const AppContext *context)
{
    // With nothing stored, the default `true` means dark.
    return common_utils::getStyleFlag(context, QStringLiteral("isDarkMode"), true);
}

void switchTheme(const AppContext *context)
{
    // The service is built with the mode now stored, which `changeThemeMode` switches away from.
    ThemeService(context, isDarkMode(context)).changeThemeMode();
}

} // namespace dashboard_actions

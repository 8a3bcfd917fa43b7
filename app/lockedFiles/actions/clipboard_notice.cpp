/*
 * Copies text to the clipboard, then shows a snack bar after copyNoticeDelayMs on the controller's
 * clock. callOrCopy tries the platform dialer first and falls back to that copy. The timer is tied
 * to `context`, and the QPointer skips the notice if the controller is gone by then.
 */
#include "lockedFiles/actions/clipboard_notice.h"

#include <QPointer>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"

void copyWithNotice(GlobalController *global, QObject *context, const QString &text, const QString &notice)
{
    if (!global || !global->services().clipboard)
        return;
    global->services().clipboard->setText(text);
    toolkit::Clock *clock = global->services().clock;
    if (!clock || !context)
        return;
    QPointer<GlobalController> shown(global);
    clock->singleShot(copyNoticeDelayMs, context, [shown, notice] {
        if (shown)
            shown->showSnackBar(notice);
    });
}

void callOrCopy(GlobalController *global, const QString &number, const QString &shown)
{
    // A blank or whitespace-only number neither dials nor copies.
    if (!global || number.trimmed().isEmpty())
        return;
    toolkit::UrlLauncher *launcher = global->services().urlLauncher;
    // A missing launcher and a link openUrl refuses both lead to the copy below.
    if (launcher && launcher->openUrl(common_utils::phoneUrl(number)))
        return;
    // The global controller stands for the whole run: the notice is said whatever screen asked for the call.
    copyWithNotice(global, global, number,
                   QStringLiteral("No app to call; %1 copied").arg(shown.isEmpty() ? number : shown));
}

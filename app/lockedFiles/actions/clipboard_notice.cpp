#include "lockedFiles/actions/clipboard_notice.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"

void callOrCopy(GlobalController *global, const QString &number, const QString &shown)
{
    if (!global || number.trimmed().isEmpty())
        return;
    toolkit::UrlLauncher *launcher = global->services().urlLauncher;
    if (launcher && launcher->openUrl(common_utils::phoneUrl(number)))
        return;
    copyWithNotice(global, number, QStringLiteral("No app to call; %1 copied").arg(shown.isEmpty() ? number : shown));
}

void copyWithNotice(GlobalController *global, const QString &text, const QString &notice)
{
    if (!global || !global->services().clipboard)
        return;
    global->services().clipboard->setText(text);
    global->showToast(notice, toolkit::MessageKind::Info);
}

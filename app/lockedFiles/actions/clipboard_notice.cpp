#include "lockedFiles/actions/clipboard_notice.h"

#include "dynamicFiles/global_controller.h"

void copyWithNotice(GlobalController *global, const QString &text, const QString &notice)
{
    if (!global || !global->services().clipboard)
        return;
    global->services().clipboard->setText(text);
    global->showToast(notice, toolkit::MessageKind::Info);
}

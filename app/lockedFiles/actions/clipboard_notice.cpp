#include "lockedFiles/actions/clipboard_notice.h"

#include "dynamicFiles/global_controller.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"

#include <QPointer>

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

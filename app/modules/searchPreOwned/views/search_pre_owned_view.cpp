#include "modules/searchPreOwned/views/search_pre_owned_view.h"

#include "lockedFiles/common_tabs_display.h"

#include <QPointer>
#include <QToolButton>

SearchPreOwnedView::SearchPreOwnedView(SearchPreOwnedController *controller, QWidget *parent)
    : ModuleScreen(controller, common_tabs_display::findGlobalController(), {{{true, false}}, QString()}, parent)
{
    setObjectName(QStringLiteral("SearchPreOwnedView"));
    addButton()->hide();
    if (!controller)
        return;
    QPointer<SearchPreOwnedController> guard(controller);
    useRecordRows(0, [guard](int index) { return guard ? guard->tab1Row(index) : RecordRowValues{}; });
}

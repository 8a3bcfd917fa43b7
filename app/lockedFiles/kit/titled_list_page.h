#pragma once

#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/module_screen.h"
#include "toolkit/rx.h"

#include <QWidget>

class QLabel;

namespace toolkit {
class AutoFitLabel;
}

namespace titled_list_page {
// The pixel size of a bar's title.
inline constexpr int titleSize = 18;
} // namespace titled_list_page

// A page of one list under a title bar of its own (a member's ledger, a member's documents): the bar with the bold,
// centred title that follows the controller's first tab title, over a ModuleScreen without a tab bar, with its add
// button. A title too long for the bar shrinks down to the page's smallest size, then ends in an ellipsis.
class TitledListPage : public QWidget {
    Q_OBJECT
public:
    ModuleScreen *screen() const { return m_screen; }
    toolkit::AutoFitLabel *title() const { return m_title; }

protected:
    // `titleName` names the title label; `smallestTitleSize` is the pixel size a long title may shrink to from 18. A
    // null controller gives the empty frame.
    TitledListPage(ModuleController *controller, GlobalController *global, const QString &titleName,
                   int smallestTitleSize = titled_list_page::titleSize, QWidget *parent = nullptr);

private:
    ModuleScreen *m_screen = nullptr;
    toolkit::AutoFitLabel *m_title = nullptr;
};

namespace titled_list_page {

// The title of a page's own bar: bold, 18 pixels, centred, named `name`, following `title`.
QLabel *barTitle(const toolkit::Rx<QString> &title, const QString &name);

// Pushes the page of `route` (the route table's) in front of the context's navigator; nothing without one.
void open(const AppContext *context, const QString &route);

} // namespace titled_list_page

#pragma once

#include "toolkit/rx.h"

#include <QList>
#include <QString>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class QWidget;
namespace toolkit {
class AppBar;
class AutoFitLabel;
} // namespace toolkit

// The parts of a full page under a top bar of its own (the shared form page, the cart page).
namespace page_parts {

// The page's column, its top bar first. The bar's title (named "pageTitle", centred, 20 pixels shrinking to 8 to
// fit) follows `title`; the navigator puts the back arrow in the bar's leading slot. The caller adds the body under
// the bar and any actions to it.
struct TopBarPage {
    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
    toolkit::AppBar *bar = nullptr;
    toolkit::AutoFitLabel *title = nullptr;
};
TopBarPage topBarPage(const toolkit::Rx<QString> &title, const QString &barName);

// A scroll area without a frame whose content is as wide as the area.
QScrollArea *scrollArea(QWidget *parent);

// A form named `name` holding the cells `cells` builds (none without it; null cells are left out) on the
// twelve-column grid, `margin` pixels from its edges.
QWidget *fieldGrid(const QString &name, const std::function<QList<QWidget *>()> &cells, int margin,
                   QWidget *parent = nullptr);

// Shows `page` as the whole of `view`; a click beside the fields takes the focus away.
void fillView(QWidget *view, QWidget *page);

} // namespace page_parts

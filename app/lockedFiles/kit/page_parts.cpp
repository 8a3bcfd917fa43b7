/*
 * Builds the parts of a full page under its own top bar. There is a column with no margins whose
 * first item is an app bar carrying a title that shrinks to fit, plus a frameless scroll area, a
 * field form on the column grid, and the wrapper that makes a page fill a view. Each function
 * makes new widgets and hands them back. The caller lays its body into the returned column under
 * the bar.
 */
#include "lockedFiles/kit/page_parts.h"

#include "lockedFiles/common_widgets.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/column_grid_layout.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace page_parts {

TopBarPage topBarPage(const toolkit::Rx<QString> &title, const QString &barName)
{
    TopBarPage parts;
    parts.page = new QWidget;
    parts.column = new QVBoxLayout(parts.page);
    parts.column->setContentsMargins(0, 0, 0, 0);
    parts.column->setSpacing(0);
    parts.bar = new toolkit::AppBar(parts.page);
    parts.bar->setObjectName(barName);
    auto *label = new toolkit::AutoFitLabel(title.value(), parts.bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setPixelSizes(20, 8);
    // The label rereads `title` each time it changes, so the bar's text follows the value after
    // the page is built.
    title.subscribe(label, [label, &title] { label->setText(title.value()); });
    parts.bar->setTitle(label);
    parts.title = label;
    parts.column->addWidget(parts.bar);
    return parts;
}

QScrollArea *scrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // No stop of Tab's own: the keyboard goes from field to field, and the area scrolls to the field in focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

QWidget *fieldGrid(const QString &name, const std::function<QList<QWidget *>()> &cells, int margin, QWidget *parent)
{
    auto *form = new QWidget(parent);
    form->setObjectName(name);
    auto *grid = new toolkit::ColumnGridLayout(form);
    grid->setContentsMargins(margin, margin, margin, margin);
    // An empty `cells` leaves the form with no cells. Otherwise the factory is called once, here,
    // and its cells go onto the grid in the order given.
    if (cells) {
        for (QWidget *cell : cells()) {
            if (cell)
                grid->addWidget(cell);
        }
    }
    return form;
}

void fillView(QWidget *view, QWidget *page)
{
    auto *outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new WrapPageWithUnfocusSafeArea(false, page, view));
}

} // namespace page_parts

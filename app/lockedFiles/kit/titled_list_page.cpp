/*
 * Builds the frame of a page that shows one list under a title bar of its own, and the two helpers
 * such pages share. The constructor stacks the app bar, whose bold centred title follows the
 * controller's first tab title, over a ModuleScreen that has its tab bar turned off. barTitle
 * makes a fixed-size title that follows a reactive string in the same way. open pushes a route's
 * page onto a navigator.
 */
#include "lockedFiles/kit/titled_list_page.h"

#include "lockedFiles/common_tabs_handler.h"
#include "routes/app_pages.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/text_label.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

TitledListPage::TitledListPage(ModuleController *controller, GlobalController *global, const QString &titleName,
                               int smallestTitleSize, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new toolkit::AppBar(this);
    m_title = new toolkit::AutoFitLabel;
    m_title->setObjectName(titleName);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // The floor is capped at 18, so a larger argument cannot make the title grow. A floor of 14
    // gives sizes 18 down to 14; a floor of 22 gives 18 to 18.
    m_title->setPixelSizes(titled_list_page::titleSize, std::min(smallestTitleSize, titled_list_page::titleSize));
    m_title->setMinimumWidth(40);
    if (controller) {
        const toolkit::Rx<QString> &title = controller->tab1Title;
        // The text is set once now so the bar is not blank before the first change; the lambda
        // captures the controller's Rx by reference.
        m_title->setText(title());
        title.subscribe(m_title, [label = m_title, &title] { label->setText(title()); });
    }
    bar->setTitle(m_title);
    column->addWidget(bar);
    ModuleScreen::Options options{{{false, false}}, QStringLiteral("Add New")};
    // The page's own bar takes the place of the tab bar.
    options.showTabBar = false;
    m_screen = new ModuleScreen(controller, global, options, this);
    // A stretch of 1 gives the screen all the height left below the bar.
    column->addWidget(m_screen, 1);
}

namespace titled_list_page {

QLabel *barTitle(const toolkit::Rx<QString> &title, const QString &name)
{
    auto *label = new toolkit::TextLabel(title());
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(titleSize);
    label->setFont(bold);
    label->setMinimumWidth(40);
    // With the label as context, the subscription follows the label's lifetime; `title` is held by
    // reference.
    title.subscribe(label, [label, &title] { label->setText(title()); });
    return label;
}

void open(const AppContext *context, const QString &route)
{
    // A null context or a null navigator does nothing.
    if (context && context->navigator)
        context->navigator->push(route, AppPages::factory(route));
}

} // namespace titled_list_page

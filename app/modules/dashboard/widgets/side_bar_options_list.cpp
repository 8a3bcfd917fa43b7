#include "modules/dashboard/widgets/side_bar_options_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "modules/dashboard/widgets/menu_icons.h"
#include "toolkit/widgets/auto_fit_label.h"

namespace {

QLabel *iconLabel(const MenuIcon &icon, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(toolkit::IconFont::icon(icon.family, icon.codePoint).pixmap(22, 22));
    return label;
}

QToolButton *footerButton(const MenuIcon &icon, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(toolkit::IconFont::icon(icon.family, icon.codePoint));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    return button;
}

} // namespace

LeftMenuOption::LeftMenuOption(const ConnectedScreen &entry, DashboardController *controller, const QString &groupKey,
                               QWidget *parent)
    : QFrame(parent)
    , m_entry(entry)
    , m_controller(controller)
    , m_groupKey(groupKey)
{
    setObjectName(QStringLiteral("menuOption_") + entry.accessKey);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(iconLabel(entry.icon, this));
    auto *title = new toolkit::AutoFitLabel(this);
    title->setText(entry.title);
    row->addWidget(title, 1);
    showHighlight();
    controller->selectedMenuKey.subscribe(this, [this] { showHighlight(); });
}

bool LeftMenuOption::isHighlighted() const
{
    return m_controller->selectedMenuKey() == m_entry.accessKey;
}

void LeftMenuOption::showHighlight()
{
    setProperty("highlighted", isHighlighted());
    setFrameShape(isHighlighted() ? QFrame::StyledPanel : QFrame::NoFrame);
    setBackgroundRole(isHighlighted() ? QPalette::Highlight : QPalette::Window);
    setForegroundRole(isHighlighted() ? QPalette::HighlightedText : QPalette::WindowText);
}

void LeftMenuOption::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Choosing may close the drawer this option sits in; the option must not be used after that.
        const ConnectedScreen entry = m_entry;
        const QString groupKey = m_groupKey;
        DashboardController *controller = m_controller;
        controller->sideEntrySelected(entry, groupKey);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

SideBarOptionsList::SideBarOptionsList(DashboardController *controller, QWidget *parent)
    : QFrame(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("sideBarOptionsList"));
    setMaximumWidth(280);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 0);
    column->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_items = new QWidget(scroll);
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setContentsMargins(4, 0, 4, 0);
    m_itemsLayout->setSpacing(2);
    scroll->setWidget(m_items);
    column->addWidget(scroll, 1);

    auto *footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("sideBarFooter"));
    footer->setAutoFillBackground(true);
    auto *buttons = new QHBoxLayout(footer);
    QToolButton *reload = footerButton(menu_icons::reload(), QStringLiteral("reloadButton"), footer);
    QToolButton *call = footerButton(menu_icons::call(), QStringLiteral("callSupportButton"), footer);
    const bool dark = dashboard_actions::isDarkMode();
    QToolButton *theme =
        footerButton(dark ? menu_icons::darkTheme() : menu_icons::lightTheme(), QStringLiteral("themeButton"), footer);
    QToolButton *logout = footerButton(menu_icons::logout(), QStringLiteral("logoutButton"), footer);
    for (QToolButton *button : {reload, call, theme, logout}) {
        buttons->addStretch(1);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addWidget(footer);

    connect(reload, &QToolButton::clicked, this, [controller] { dashboard_actions::reloadApplication(controller); });
    connect(call, &QToolButton::clicked, this, [controller] { dashboard_actions::callSupport(controller); });
    connect(theme, &QToolButton::clicked, this, [theme] {
        dashboard_actions::switchTheme();
        const MenuIcon icon = dashboard_actions::isDarkMode() ? menu_icons::darkTheme() : menu_icons::lightTheme();
        theme->setIcon(toolkit::IconFont::icon(icon.family, icon.codePoint));
    });
    connect(logout, &QToolButton::clicked, this, [controller] { controller->serverLogoutAction(); });

    rebuild();
    connect(controller, &DashboardController::menuChanged, this, &SideBarOptionsList::rebuild);
}

LeftMenuOption *SideBarOptionsList::option(const QString &key) const
{
    return m_items->findChild<LeftMenuOption *>(QStringLiteral("menuOption_") + key);
}

void SideBarOptionsList::rebuild()
{
    while (QLayoutItem *item = m_itemsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    for (const ConnectedScreen &entry : std::as_const(m_controller->sideMenu)) {
        if (entry.children.isEmpty()) {
            m_itemsLayout->addWidget(new LeftMenuOption(entry, m_controller, QString(), m_items));
            continue;
        }
        // A group, unfolded at first; its header folds it.
        auto *group = new QWidget(m_items);
        group->setObjectName(QStringLiteral("menuGroup_") + entry.accessKey);
        auto *groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(2);
        auto *header = new QToolButton(group);
        header->setObjectName(QStringLiteral("menuGroupHeader_") + entry.accessKey);
        header->setText(entry.title);
        header->setIcon(toolkit::IconFont::icon(entry.icon.family, entry.icon.codePoint));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setAutoRaise(true);
        header->setCheckable(true);
        header->setChecked(true);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        groupColumn->addWidget(header);
        auto *children = new QWidget(group);
        auto *childColumn = new QVBoxLayout(children);
        childColumn->setContentsMargins(12, 0, 0, 0);
        childColumn->setSpacing(2);
        for (const ConnectedScreen &child : entry.children)
            childColumn->addWidget(new LeftMenuOption(child, m_controller, entry.accessKey, children));
        groupColumn->addWidget(children);
        connect(header, &QToolButton::toggled, children, &QWidget::setVisible);
        m_itemsLayout->addWidget(group);
    }
    m_itemsLayout->addStretch(1);
}

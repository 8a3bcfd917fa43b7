/*
 * Builds the dashboard's side menu: SideBarOptionsList lays out a scrolling column of
 * LeftMenuOption entries and foldable groups taken from the controller's sideMenu, above a footer
 * of reload, support call, theme switch and logout buttons. Each LeftMenuOption repaints itself
 * when the controller's selectedMenuKey or the theme changes, and passes a click or an Enter/Space
 * press to the controller's sideEntrySelected along with its group key. The list rebuilds its
 * items on menuChanged and repaints its background, footer and icons on themeChanged. Symbols are
 * kept as family and code point properties on the buttons so they can be drawn again in a new
 * colour.
 */
#include "modules/dashboard/widgets/side_bar_options_list.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "theme/colour_pairs.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

namespace {

// The icon is stored only as two dynamic properties, not drawn: the button shows no symbol until
// setIconColour renders it in the scheme's colour, which applyColours does for every footer
// button.
QToolButton *footerButton(const MenuIcon &icon, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setProperty("menuIcon", QVariant::fromValue(int(icon.family)));
    button->setProperty("menuCodePoint", QVariant::fromValue(uint(icon.codePoint)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    return button;
}

// Redraws the symbol from the properties set by footerButton or rebuild. It has to be called again
// after each colour or code point change, because the drawn icon keeps its old colour.
void setIconColour(QToolButton *button, const QColor &colour)
{
    const auto family = toolkit::IconFont::Family(button->property("menuIcon").toInt());
    const auto codePoint = char32_t(button->property("menuCodePoint").toUInt());
    button->setIcon(toolkit::IconFont::icon(family, codePoint, colour));
}

// A group header's symbol and text in the menu's text colour.
void colourGroupHeader(QToolButton *header)
{
    const QColor colour = colour_pairs::sideMenuEntry.foreground();
    setIconColour(header, colour);
    QPalette palette = header->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    header->setPalette(palette);
}

// Window and text roles of a part of the menu, so its labels, buttons and background follow the scheme.
void paint(QWidget *widget, const QColor &background, const QColor &foreground)
{
    // Starts from the widget's own palette, so roles not set here keep their values.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    // A scroll area fills its list with the base colour.
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::WindowText, foreground);
    palette.setColor(QPalette::ButtonText, foreground);
    widget->setPalette(palette);
    // Without auto fill, the Window colour set above would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace

LeftMenuOption::LeftMenuOption(const ConnectedScreen &entry, DashboardController *controller, const QString &groupKey,
                               QWidget *parent)
    : QFrame(parent)
    , m_entry(entry)
    , m_controller(controller)
    , m_groupKey(groupKey)
{
    // SideBarOptionsList::option finds an entry by this name. If two entries share an accessKey,
    // findChild returns only one of them.
    setObjectName(QStringLiteral("menuOption_") + entry.accessKey);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab and chosen with Enter or Space, as a click chooses it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(entry.title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    m_icon = new toolkit::TextLabel(this);
    m_icon->setObjectName(QStringLiteral("menuOptionIcon"));
    row->addWidget(m_icon);
    m_title = new toolkit::AutoFitLabel(this);
    m_title->setObjectName(QStringLiteral("menuOptionTitle"));
    m_title->setPixelSizes(16, 8);
    m_title->setText(entry.title);
    row->addWidget(m_title, 1);
    // Drawn once here so the first state is right; the subscription and the theme signal below
    // only cover later changes.
    showHighlight();
    // Every option re-reads the selected key when it changes, so the entry that lost the highlight
    // and the one that gained it both repaint.
    controller->selectedMenuKey.subscribe(this, [this] { showHighlight(); });
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, &LeftMenuOption::showHighlight);
}

bool LeftMenuOption::isHighlighted() const
{
    // The highlight depends only on the key. A grouped entry and a top-level entry with the same
    // accessKey would both light up.
    return m_controller->selectedMenuKey() == m_entry.accessKey;
}

QColor LeftMenuOption::foregroundColour() const
{
    return isHighlighted() ? colour_pairs::sideMenuSelectedEntry.foreground()
                           : colour_pairs::sideMenuEntry.foreground();
}

QColor LeftMenuOption::tileColour() const
{
    return isHighlighted() ? colour_pairs::sideMenuSelectedEntry.background()
                           : colour_pairs::sideMenuEntry.background();
}

void LeftMenuOption::showHighlight()
{
    setProperty("highlighted", isHighlighted());
    setFrameShape(QFrame::NoFrame);
    // The symbol is drawn once into a picture, so it is drawn again in the colour of the new state.
    const QColor foreground = foregroundColour();
    paint(this, tileColour(), foreground);
    m_title->setColour(foreground);
    // The picture is 22×22, the same size as the group headers' icons.
    m_icon->setPixmap(toolkit::IconFont::icon(m_entry.icon.family, m_entry.icon.codePoint, foreground).pixmap(22, 22));
}

void LeftMenuOption::mouseReleaseEvent(QMouseEvent *event)
{
    // A press counts only if the release lands inside the option, so dragging off before letting
    // go cancels the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        choose();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void LeftMenuOption::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Auto-repeats are ignored, so holding the key down chooses the entry only once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        event->accept();
        choose();
        return;
    }
    QFrame::keyPressEvent(event);
}

void LeftMenuOption::choose()
{
    // Choosing may close the drawer this option sits in; the option must not be used after that.
    const ConnectedScreen entry = m_entry;
    const QString groupKey = m_groupKey;
    DashboardController *controller = m_controller;
    // Passes the local copies, so the arguments stay valid even if this option is deleted during
    // the call.
    controller->sideEntrySelected(entry, groupKey);
}

SideBarOptionsList::SideBarOptionsList(DashboardController *controller, QWidget *parent)
    : QFrame(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("sideBarOptionsList"));
    // The menu never grows wider than 280 pixels, whatever the title lengths.
    setMaximumWidth(280);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 0);
    column->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sideBarScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from entry to entry, and the list scrolls to the one in focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The menu's colour shows through the scrolling list.
    scroll->viewport()->setAutoFillBackground(false);
    m_items = new QWidget(scroll);
    m_items->setObjectName(QStringLiteral("sideBarItems"));
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setContentsMargins(4, 0, 4, 0);
    m_itemsLayout->setSpacing(2);
    scroll->setWidget(m_items);
    column->addWidget(scroll, 1);

    auto *footer = new QFrame(this);
    m_footer = footer;
    footer->setObjectName(QStringLiteral("sideBarFooter"));
    footer->setAutoFillBackground(true);
    auto *buttons = new QHBoxLayout(footer);
    QToolButton *reload = footerButton(menu_icons::reload(), QStringLiteral("reloadButton"), footer);
    QToolButton *call = footerButton(menu_icons::call(), QStringLiteral("callSupportButton"), footer);
    // The theme button's first symbol matches the current mode; the click handler below keeps it
    // in step after each switch.
    const bool dark = dashboard_actions::isDarkMode(controller->seams().context);
    QToolButton *theme =
        footerButton(dark ? menu_icons::darkTheme() : menu_icons::lightTheme(), QStringLiteral("themeButton"), footer);
    QToolButton *logout = footerButton(menu_icons::logout(), QStringLiteral("logoutButton"), footer);
    // A stretch goes before each button and one more after the last, so the four buttons are
    // spread evenly: five equal gaps.
    for (QToolButton *button : {reload, call, theme, logout}) {
        buttons->addStretch(1);
        buttons->addWidget(button);
        m_footerButtons << button;
    }
    buttons->addStretch(1);
    column->addWidget(footer);

    connect(reload, &QToolButton::clicked, this, [controller] { dashboard_actions::reloadApplication(controller); });
    connect(call, &QToolButton::clicked, this, [controller] { dashboard_actions::callSupport(controller); });
    // Order matters here. The theme is switched first, then the mode is read back to choose the
    // symbol, then the properties are updated. applyColours comes last, because setIconColour
    // reads those properties to draw the new symbol in the new footer colour.
    connect(theme, &QToolButton::clicked, this, [this, theme, context = controller->seams().context] {
        dashboard_actions::switchTheme(context);
        const MenuIcon icon =
            dashboard_actions::isDarkMode(context) ? menu_icons::darkTheme() : menu_icons::lightTheme();
        theme->setProperty("menuCodePoint", QVariant::fromValue(uint(icon.codePoint)));
        theme->setProperty("menuIcon", QVariant::fromValue(int(icon.family)));
        applyColours();
    });
    connect(logout, &QToolButton::clicked, this, [controller] { controller->serverLogoutAction(); });

    // rebuild has to run before applyColours, because applyColours colours the group headers that
    // rebuild creates. The footer icons are drawn for the first time by the applyColours call at
    // the end.
    rebuild();
    connect(controller, &DashboardController::menuChanged, this, &SideBarOptionsList::rebuild);
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, &SideBarOptionsList::applyColours);
    applyColours();
}

void SideBarOptionsList::applyColours()
{
    paint(this, colour_pairs::sideMenuEntry.background(), colour_pairs::sideMenuEntry.foreground());
    paint(m_footer, colour_pairs::sideMenuFooter.background(), colour_pairs::sideMenuFooter.foreground());
    for (QToolButton *button : std::as_const(m_footerButtons))
        setIconColour(button, colour_pairs::sideMenuFooter.foreground());
    // Group headers draw their symbol from their own colour too.
    for (QToolButton *header : m_items->findChildren<QToolButton *>())
        colourGroupHeader(header);
}

LeftMenuOption *SideBarOptionsList::option(const QString &key) const
{
    // The search goes through nested children, so it also finds entries inside groups. It returns
    // nullptr for keys that are not on the menu.
    return m_items->findChild<LeftMenuOption *>(QStringLiteral("menuOption_") + key);
}

void SideBarOptionsList::rebuild()
{
    // Removes every layout item, including the stretch added last time. Widgets are hidden and
    // unparented at once, so they disappear and the findChild searches no longer see them. They
    // are freed with deleteLater rather than delete, so an option whose choice led to this rebuild
    // is not destroyed while its handler is still running.
    while (QLayoutItem *item = m_itemsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    for (const ConnectedScreen &entry : std::as_const(m_controller->sideMenu)) {
        // An entry with no children becomes a plain option with an empty group key. An entry with
        // children becomes a header plus an indented list, and the children's own children are not
        // shown.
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
        QFont headerFont = header->font();
        headerFont.setPixelSize(16);
        header->setFont(headerFont);
        header->setIconSize(QSize(22, 22));
        header->setProperty("menuIcon", QVariant::fromValue(int(entry.icon.family)));
        header->setProperty("menuCodePoint", QVariant::fromValue(uint(entry.icon.codePoint)));
        colourGroupHeader(header);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setAutoRaise(true);
        header->setCheckable(true);
        // Checked means unfolded. The children start out visible, and the toggled connection below
        // is only needed for later taps.
        header->setChecked(true);
        // Folded or not, the header is drawn flat on the menu's colour (a pressed-in panel would be another surface):
        // MaterialStyle draws it so.
        header->setProperty("menuGroupHeader", true);
        // The header stretches across the menu's width but keeps its own height.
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
    // The trailing stretch keeps the entries packed at the top when they are fewer than the height
    // allows.
    m_itemsLayout->addStretch(1);
    // Tab reads the menu from the top, then its foot; the entries are made after the foot.
    QList<QWidget *> stops = toolkit::tabStops(m_items);
    for (QToolButton *button : std::as_const(m_footerButtons))
        stops.append(button);
    // This runs on every rebuild, so newly made entries are chained in again ahead of the footer
    // buttons.
    toolkit::chainTabOrder(stops);
}

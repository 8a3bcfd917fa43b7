/*
 * Builds the dashboard's top bar and its main tab bar, and paints their buttons itself in the
 * active theme's colours. CustomTabBar makes one checkable button per entry of the controller's
 * mainTabIcons and builds them again when the menu changes. It keeps the check mark on the
 * controller's tabControllerMainBar value; a click sets that value first and only then calls the
 * onTab callback. CustomAppBar lays out the menu button, the logo, a top-position CustomTabBar,
 * the date chip and two round buttons that open the end drawer in "notify" or "setting" mode. Its
 * owner feeds it the window width through applyWidth; until then m_windowWidth stays 0, and that
 * value decides both the menu button's action and which parts are shown.
 */
#include "modules/dashboard/widgets/dashboard_bars.h"

#include <algorithm>

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "theme/app_responsive_widget.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

namespace {

const ColorScheme &barScheme()
{
    // The scheme is looked up on every call rather than kept, so a paint that comes after a theme
    // change picks up the new colours.
    return MaterialTheme::active().colorScheme;
}

QIcon iconOf(const MenuIcon &icon, const QColor &colour = {})
{
    return toolkit::IconFont::icon(icon.family, icon.codePoint, colour);
}

// A circular button on the primary colour, its symbol (23 pixels) in the colour drawn on it.
class RoundIconButton : public QToolButton {
public:
    RoundIconButton(const MenuIcon &icon, const QString &name, QWidget *parent)
        : QToolButton(parent)
        , m_icon(icon)
    {
        setObjectName(name);
        setIconSize(QSize(23, 23));
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        // Focus comes only from the Tab key, so the focus ring drawn in paintEvent shows when the
        // keyboard is used, and a mouse click does not leave it behind.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Qt's darker(115) divides the colour's value by 1.15 while the button is held;
        // lighter(108) multiplies it by 1.08 while the mouse is over it.
        QColor fill = barScheme().primary;
        if (isDown())
            fill = fill.darker(115);
        else if (underMouse())
            fill = fill.lighter(108);
        painter.setBrush(fill);
        // Inset by one pixel so the antialiased edge is not cut off: on a 40 by 40 button the
        // circle spans from 1 to 39.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (hasFocus()) {
            // The focus ring is drawn over the fill, on the same inset circle, 2 pixels wide.
            painter.setPen(QPen(barScheme().onSecondaryContainer, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        // Centres the symbol: QRect centres round down, so on a 40 by 40 button (centre 19,19) the
        // 23-pixel symbol (centre 11,11) is placed at 8,8.
        const QRect symbol(QPoint(0, 0), iconSize());
        iconOf(m_icon, barScheme().onPrimary).paint(&painter, QRect(rect().center() - symbol.center(), iconSize()));
    }

private:
    MenuIcon m_icon;
};

// One tab of the main tab bar: its symbol (30 pixels) and, while chosen, a line 3 pixels thick in the primary colour
// along the edge that faces the body (the bottom in the top bar, the top at the bottom of the window).
class MainTabButton : public QToolButton {
public:
    MainTabButton(const MenuIcon &icon, bool lineBelow, QWidget *parent)
        : QToolButton(parent)
        , m_icon(icon)
        , m_lineBelow(lineBelow)
    {
        setIconSize(QSize(30, 30));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    static constexpr int lineWidth = 3;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A tint of the bar's text colour shows hover and focus: alpha 40 while focused, 20 while
        // only hovered.
        if (underMouse() || hasFocus()) {
            QColor hover = barScheme().onSecondaryContainer;
            hover.setAlpha(hasFocus() ? 40 : 20);
            painter.fillRect(rect(), hover);
        }
        const QRect symbol(QPoint(0, 0), iconSize());
        iconOf(m_icon, barScheme().onSecondaryContainer)
            .paint(&painter, QRect(rect().center() - symbol.center(), iconSize()));
        if (isChecked()) {
            // In the top bar the line runs along the bottom, so a button 50 high fills rows 47 to
            // 49; at the bottom of the window it fills rows 0 to 2.
            const int y = m_lineBelow ? height() - lineWidth : 0;
            painter.fillRect(QRect(0, y, width(), lineWidth), barScheme().primary);
        }
    }

private:
    MenuIcon m_icon;
    bool m_lineBelow;
};

// A bar's own colour: the theme's secondary container.
void fillWithSecondaryContainer(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, barScheme().secondaryContainer);
    palette.setColor(QPalette::WindowText, barScheme().onSecondaryContainer);
    widget->setPalette(palette);
    // A plain QWidget paints its Window colour only with auto-fill on; without this the palette
    // change would not show.
    widget->setAutoFillBackground(true);
}

} // namespace

CustomTabBar::CustomTabBar(DashboardController *controller, std::function<void(int)> onTab, bool inTopBar,
                           QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_onTab(std::move(onTab))
    , m_inTopBar(inTopBar)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(inTopBar ? QStringLiteral("topTabBar") : QStringLiteral("bottomTabBar"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // At the bottom the bar is a surface of its own; in the top bar it shows the bar's colour through.
    if (!inTopBar)
        fillWithSecondaryContainer(this);
    // Only the bottom bar has a surface of its own to repaint; update() on its own schedules a
    // repaint so paintEvent reads the scheme again.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] {
        if (!m_inTopBar)
            fillWithSecondaryContainer(this);
        update();
    });
    rebuild();
    connect(controller, &DashboardController::menuChanged, this, &CustomTabBar::rebuild);
    // The check mark follows the controller's selection wherever it is changed, not only on clicks
    // in this bar.
    controller->tabControllerMainBar.subscribe(this, [this] { showSelection(); });
}

QToolButton *CustomTabBar::tabButton(int index) const
{
    // An index outside the tabs gives nullptr rather than an assert.
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void CustomTabBar::rebuild()
{
    // Deleting each button also takes it out of m_row, so the new buttons are the only items left
    // in the row.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const QList<MenuIcon> &icons = m_controller->mainTabIcons;
    for (int i = 0; i < icons.size(); ++i) {
        auto *button = new MainTabButton(icons.at(i), m_inTopBar, this);
        button->setObjectName(QStringLiteral("mainTab%1").arg(i));
        // The tabs show only their icons: the menu title says what each one opens.
        if (i < m_controller->mainTabs.size()) {
            const QString title = m_controller->mainTabs.at(i).title;
            button->setToolTip(title);
            button->setAccessibleName(title);
        }
        // The index is captured by value, so each button keeps its own tab number even after later
        // rebuilds.
        connect(button, &QToolButton::clicked, this, [this, i] {
            // The selection moves to the tab even when its page is refused.
            m_controller->tabControllerMainBar.set(i);
            // The controller value is set before onTab runs, so the handler already sees the new
            // selection.
            showSelection();
            if (m_onTab)
                m_onTab(i);
        });
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    // If the selected index is past the new tab count, no button is checked.
    showSelection();
}

void CustomTabBar::showSelection()
{
    const int selected = m_controller->tabControllerMainBar();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == selected);
}

CustomAppBar::CustomAppBar(DashboardController *controller, std::function<void(int)> onTab, QWidget *parent)
    : QFrame(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("customAppBar"));
    setFixedHeight(50);
    fillWithSecondaryContainer(this);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    QColor shade = barScheme().shadow;
    shade.setAlpha(110);
    shadow->setColor(shade);
    setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setIconSize(QSize(30, 30));
    m_menuButton->setFixedSize(40, 40);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setIcon(iconOf(menu_icons::menu(), barScheme().primary));
    // The action depends on the width from the last applyWidth: at desktop widths the side menu
    // beside the body is toggled through changeValue; otherwise the menu drawer is opened.
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        if (AppResponsiveWidget::isDesktop(m_windowWidth))
            m_controller->changeValue();
        else
            m_controller->openMainLeftDrawer();
    });
    row->addWidget(m_menuButton);
    row->addSpacing(20);

    m_logo = new toolkit::TextLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    // The pixmap is scaled once in showLogo to the logo width and logoHeight, rather than
    // stretched by the label.
    m_logo->setScaledContents(false);
    m_logo->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    showLogo();
    // The logo of the theme on screen (light ink on the dark bar, dark ink on the light one), and the bar's colours.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] {
        fillWithSecondaryContainer(this);
        m_menuButton->setIcon(iconOf(menu_icons::menu(), barScheme().primary));
        paintDateChip();
        showLogo();
    });
    row->addWidget(m_logo);

    // inTopBar is true here, so the selection line sits below each icon.
    m_tabBar = new CustomTabBar(controller, std::move(onTab), true, this);
    row->addWidget(m_tabBar);
    row->addStretch(1);

    m_dateChip = new QFrame(this);
    m_dateChip->setObjectName(QStringLiteral("dateChip"));
    m_dateChip->setFixedSize(75, 42);
    auto *chip = new QVBoxLayout(m_dateChip);
    chip->setContentsMargins(0, 0, 0, 0);
    chip->setSpacing(0);
    m_day = new toolkit::TextLabel(m_dateChip);
    m_day->setAlignment(Qt::AlignCenter);
    QFont dayFont = m_day->font();
    dayFont.setBold(true);
    dayFont.setPixelSize(18);
    m_day->setFont(dayFont);
    m_monthYear = new toolkit::TextLabel(m_dateChip);
    m_monthYear->setAlignment(Qt::AlignCenter);
    QFont small = m_monthYear->font();
    small.setPixelSize(11);
    m_monthYear->setFont(small);
    chip->addWidget(m_day);
    chip->addWidget(m_monthYear);
    paintDateChip();
    row->addWidget(m_dateChip);
    row->addSpacing(8);

    QToolButton *notify = new RoundIconButton(menu_icons::notifications(), QStringLiteral("notificationsButton"), this);
    // RightSideBarMain shows notifications only when the mode is "notify"; "setting", like any
    // other value, shows the settings panel.
    connect(notify, &QToolButton::clicked, this, [this] { m_controller->openMainEndDrawer(QStringLiteral("notify")); });
    row->addWidget(notify);
    row->addSpacing(8);
    QToolButton *settings = new RoundIconButton(menu_icons::settings(), QStringLiteral("settingsButton"), this);
    connect(settings, &QToolButton::clicked, this,
            [this] { m_controller->openMainEndDrawer(QStringLiteral("setting")); });
    row->addWidget(settings);

    GlobalController *global = controller->global();
    // While the user is loading the chip is emptied; once loading ends it is filled and the
    // midnight timer is armed.
    global->isUserLoading.subscribe(this, [this] { refreshDateChip(); });
    // Re-running applyWidth with the stored width shows or hides the date chip when hideSignUp
    // changes.
    global->hideSignUp.subscribe(this, [this] { applyWidth(m_windowWidth); });
    refreshDateChip();
}

void CustomAppBar::paintDateChip()
{
    QPalette day = m_day->palette();
    day.setColor(QPalette::WindowText, barScheme().primary);
    m_day->setPalette(day);
}

void CustomAppBar::refreshDateChip()
{
    toolkit::Clock *clock = m_controller->seams().clock;
    // Any pending midnight timer is cancelled first, so at most one is ever waiting, however often
    // this is called.
    if (m_midnightTimer) {
        clock->cancel(m_midnightTimer);
        m_midnightTimer = 0;
    }
    if (m_controller->global()->isUserLoading()) {
        m_day->clear();
        m_monthYear->clear();
        // While loading no timer is armed; the next change of isUserLoading fills the chip again.
        return;
    }
    const QDateTime now = clock->now().toLocalTime();
    const QDate today = now.date();
    m_day->setText(today.toString(QStringLiteral("dd")));
    m_monthYear->setText(today.toString(QStringLiteral("MMM")) + QStringLiteral(" - ") +
                         today.toString(QStringLiteral("yyyy")));
    // Next local midnight (where a time change skips it, the first moment of the next day), then again from there.
    const qint64 untilMidnight = now.msecsTo(QDateTime(today.addDays(1), QTime(0, 0)));
    // For 23:59:30 the wait is 30,000 ms; a zero or negative wait becomes 1 ms, and the cap of
    // 86,400,000 ms fits in the int that singleShot takes.
    const int delay = int(std::clamp<qint64>(untilMidnight, 1, 24 * 60 * 60 * 1000));
    m_midnightTimer = clock->singleShot(delay, this, [this] {
        // The id is cleared first, so the refresh that follows does not try to cancel a timer that
        // has already fired.
        m_midnightTimer = 0;
        refreshDateChip();
    });
}

QString CustomAppBar::dateChipText() const
{
    if (m_day->text().isEmpty())
        return {};
    // The two lines, day then "MMM - yyyy", are joined by a newline; an empty day means the chip
    // is empty while loading.
    return m_day->text() + QLatin1Char('\n') + m_monthYear->text();
}

void CustomAppBar::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Only gaining activation counts; losing it, and every other change, is passed on to QFrame
    // alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshDateChip();
}

void CustomAppBar::showLogo()
{
    const bool dark = MaterialTheme::active().isDark();
    const QPixmap picture(
        common_widgets::assetPath(dark ? QStringLiteral("images/logoDark.png") : QStringLiteral("images/logo.png")));
    // A missing asset leaves the logo empty instead of showing a null pixmap.
    if (picture.isNull()) {
        m_logo->clear();
        return;
    }
    // As wide as the window's width class gives the logo, and no taller than the bar leaves room for.
    m_logo->setPixmap(picture.scaled(QSize(m_logoWidth, logoHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CustomAppBar::applyWidth(int windowWidth)
{
    m_windowWidth = windowWidth;
    const bool wide = !AppResponsiveWidget::isMobile(windowWidth);
    m_logo->setVisible(!AppResponsiveWidget::isMiniScreen(windowWidth));
    // Logo width by width class: a quarter of the window on mobile (480 gives 120), 150 on
    // desktop, 120 in between.
    int logoWidth = 120;
    if (AppResponsiveWidget::isMobile(windowWidth))
        logoWidth = windowWidth / 4;
    else if (AppResponsiveWidget::isDesktop(windowWidth))
        logoWidth = 150;
    m_logo->setFixedWidth(logoWidth);
    // The picture is loaded and scaled again only when the width actually changes.
    if (logoWidth != m_logoWidth) {
        m_logoWidth = logoWidth;
        showLogo();
    }
    m_tabBar->setVisible(wide);
    // The tab bar takes 47% of the window, rounded down: 1000 gives 470; max keeps a negative
    // width from being passed on.
    m_tabBar->setFixedWidth(std::max(0, windowWidth * 47 / 100));
    // The chip shows only on non-mobile widths, and only while hideSignUp is false.
    m_dateChip->setVisible(wide && !m_controller->global()->hideSignUp());
}

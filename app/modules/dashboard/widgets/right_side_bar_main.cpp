/*
 * Builds the end drawer, which shows either the notification tabs or the settings panel, chosen
 * from the controller's endDrawerMode and sideBarTabCount. The notification side pairs a
 * NotifyTabBar of one or two captions with a stack of two content pages. A tap sets the
 * controller's tabControllerSideBar, switches the page and fetches that tab's data; a page is
 * rebuilt whenever its loading flag or its data changes. The settings side is a scroll area inside
 * a rounded SettingsBox. rebuildSettings replaces its content (staff card, option rows and
 * version) as a whole on every staff load state or theme change. The Business Info, Software
 * Preset and Logout rows reach the controller through a QPointer and do nothing once it is gone.
 */
#include "modules/dashboard/widgets/right_side_bar_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_password.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/text_label.h"
#include "toolkit/widgets/toast_host.h"

#include <QJsonObject>
#include <QRegion>
#include <QUrl>

namespace {

const ColorScheme &drawerScheme()
{
    // Read on every paint and every build, so a theme change shows up on the next repaint or
    // rebuild.
    return MaterialTheme::active().colorScheme;
}

// The settings panel's surface: the highest surface container, its corners rounded by 10.
class SettingsBox : public QWidget {
public:
    explicit SettingsBox(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("settingsBox"));
        // paintEvent reads the surface colour live, so a repaint is all a theme change needs.
        connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(drawerScheme().surfaceContainerHighest);
        // The whole rectangle is filled, with a radius of 10 on both axes; no pen, so no outline.
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// One caption of the notification tabs.
class NotifyTab : public QAbstractButton {
public:
    NotifyTab(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
        , m_label(new toolkit::TextLabel(title, this))
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(44);
        m_label->setAlignment(Qt::AlignCenter);
        // Clicks pass through the label to the button underneath.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would draw in the button's text colour.
        m_label->setForegroundRole(QPalette::WindowText);
        auto *box = new QVBoxLayout(this);
        // The bottom margin equals the indicator height, so the caption never sits on the
        // underline.
        box->setContentsMargins(8, 0, 8, indicator);
        box->addWidget(m_label);
        showState();
        // Checking or unchecking a tab, whether by click or by setChecked, updates its boldness
        // and repaints the underline.
        connect(this, &QAbstractButton::toggled, this, [this] { showState(); });
    }

    QString title() const { return m_label->text(); }

    void showState()
    {
        QFont font = m_label->font();
        font.setBold(isChecked());
        m_label->setFont(font);
        QPalette palette = m_label->palette();
        // The caption is always in the primary colour; only its weight shows which tab is chosen.
        palette.setColor(QPalette::WindowText, drawerScheme().primary);
        m_label->setPalette(palette);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An unchecked tab paints nothing of its own; only its label shows.
        if (!isChecked())
            return;
        QPainter painter(this);
        // The underline is 2 pixels at the very bottom: a tab 44 high fills rows 42 and 43.
        painter.fillRect(QRect(0, height() - indicator, width(), indicator), drawerScheme().primary);
    }

private:
    static constexpr int indicator = 2;
    toolkit::TextLabel *m_label;
};

// Gives the card a styled frame and a single "Notify" caption, and returns the same card for
// chaining.
QFrame *notifyCard(QFrame *card)
{
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QVBoxLayout(card);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(new toolkit::TextLabel(QStringLiteral("Notify"), card));
    return card;
}

void clearLayout(QLayout *layout)
{
    // Takes items from the front until the layout is empty. Each widget is hidden and detached at
    // once, so it leaves the view now, while deleteLater puts off its deletion to the event loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

// The staff member's picture on the media server: media base, the shop's folder, "profilePicture", the file. The
// file name comes from the server and is put in as one encoded path segment, so it cannot point elsewhere.
QUrl profilePictureUrl(const DashboardSeams &seams, const QString &fileName)
{
    ApiEnvironment *api = seams.api;
    const std::optional<QJsonObject> payload = common_utils::decodeToken(seams.context);
    // An empty URL comes back when there is no API, the token does not decode, or it has no
    // newDbName.
    if (!api || !payload)
        return {};
    const QString tenant = payload->value(QStringLiteral("newDbName")).toString();
    if (tenant.isEmpty())
        return {};
    const QString base = api->settings().mediaBase.toString(QUrl::FullyEncoded);
    // Each part is percent-encoded on its own: a file name "a/b.png" becomes "a%2Fb.png", so it
    // stays a single path segment.
    const QString path = QString::fromLatin1(QUrl::toPercentEncoding(tenant)) + QStringLiteral("/profilePicture/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    return QUrl(base + path, QUrl::StrictMode);
}

} // namespace

SideBarTab1Display::SideBarTab1Display(QWidget *parent)
    : QFrame(parent)
{
    notifyCard(this);
}

SideBarTab2Display::SideBarTab2Display(QWidget *parent)
    : QFrame(parent)
{
    notifyCard(this);
}

NotifyTabBar::NotifyTabBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notifyTabs"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] {
        // Captions take the primary colour when showState runs, so each tab is restyled here.
        for (QAbstractButton *tab : std::as_const(m_tabs))
            static_cast<NotifyTab *>(tab)->showState();
    });
}

void NotifyTabBar::setTabs(const QStringList &titles)
{
    // If the titles are the same, in the same order, the existing buttons and the current index
    // stay as they are.
    bool same = titles.size() == m_tabs.size();
    for (qsizetype i = 0; same && i < titles.size(); ++i)
        same = static_cast<NotifyTab *>(m_tabs.at(i))->title() == titles.at(i);
    if (same)
        return;
    // Otherwise all tabs are replaced. m_current is kept, so if it is past the new count no tab is
    // checked until setCurrentIndex clamps it.
    qDeleteAll(m_tabs);
    m_tabs.clear();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto *tab = new NotifyTab(titles.at(i), this);
        // Object names count from 1: notifyTab1, notifyTab2.
        tab->setObjectName(QStringLiteral("notifyTab%1").arg(i + 1));
        // Only a click emits tapped; setCurrentIndex called from code moves the check but emits
        // nothing.
        connect(tab, &QAbstractButton::clicked, this, [this, index = int(i)] {
            setCurrentIndex(index);
            emit tapped(index);
        });
        layout()->addWidget(tab);
        m_tabs.append(tab);
    }
    showCurrent();
}

QString NotifyTabBar::tabText(int index) const
{
    // QList::value gives nullptr for an index out of range, and so an empty title.
    const QAbstractButton *tab = m_tabs.value(index);
    return tab ? static_cast<const NotifyTab *>(tab)->title() : QString();
}

void NotifyTabBar::setCurrentIndex(int index)
{
    // The index is clamped into range: with 2 tabs, 5 gives 1 and -1 gives 0; with none it is 0.
    m_current = m_tabs.isEmpty() ? 0 : std::clamp(index, 0, int(m_tabs.size()) - 1);
    showCurrent();
}

void NotifyTabBar::showCurrent()
{
    for (qsizetype i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setChecked(i == m_current);
}

RightSideBarMain::RightSideBarMain(DashboardController *controller, QWidget *parent)
    : QFrame(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("rightSideBarMain"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget(this);
    column->addWidget(m_modes);

    m_notify = new QWidget(m_modes);
    m_notify->setObjectName(QStringLiteral("notifyPanel"));
    auto *notifyColumn = new QVBoxLayout(m_notify);
    // The drawer is as narrow as the empty view's picture allows: no margin of its own.
    notifyColumn->setContentsMargins(0, 0, 0, 0);
    notifyColumn->setSpacing(0);
    m_tabs = new NotifyTabBar(m_notify);
    notifyColumn->addWidget(m_tabs);
    m_tabContents = new QStackedWidget(m_notify);
    // There are always two content pages, at indices 0 and 1; rebuildTab and the tap handler rely
    // on exactly these two.
    for (int tab = 0; tab < 2; ++tab) {
        auto *content = new QWidget(m_tabContents);
        content->setObjectName(QStringLiteral("notifyTabContent%1").arg(tab + 1));
        auto *contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(0, 0, 0, 0);
        m_tabContents->addWidget(content);
    }
    notifyColumn->addWidget(m_tabContents, 1);
    m_modes->addWidget(m_notify);

    // The settings: a scrolling panel with rounded corners on the highest surface container.
    m_settingsBox = new SettingsBox(m_modes);
    auto *boxColumn = new QVBoxLayout(m_settingsBox);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    m_settings = new QScrollArea(m_settingsBox);
    m_settings->setObjectName(QStringLiteral("settingsPanel"));
    m_settings->setFrameShape(QFrame::NoFrame);
    m_settings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_settings->viewport()->setAutoFillBackground(false);
    boxColumn->addWidget(m_settings);
    // The settings panel is never wider than 280 pixels.
    m_settingsBox->setMaximumWidth(280);
    m_modes->addWidget(m_settingsBox);

    // Only taps change the tab: the controller's selection follows the bar, and each tap fetches its tab.
    connect(m_tabs, &NotifyTabBar::tapped, this, [this](int index) {
        // The fetch runs on every tap, including a tap on the tab already chosen.
        m_controller->tabControllerSideBar.set(index);
        m_tabContents->setCurrentIndex(index);
        if (index == 0)
            m_controller->fetchDataSideBarTab1();
        else if (index == 1)
            m_controller->fetchDataSideBarTab2();
    });

    // The mode depends on both the mode string and the tab count, so a change to either one
    // decides it again.
    controller->endDrawerMode.subscribe(this, [this] { showMode(); });
    controller->sideBarTabCount.subscribe(this, [this] { showMode(); });
    controller->tabControllerSideBar.subscribe(this, [this] {
        m_tabs->setCurrentIndex(m_controller->tabControllerSideBar());
        // The page follows the bar's clamped index, not the raw controller value, so caption and
        // page always agree.
        m_tabContents->setCurrentIndex(m_tabs->currentIndex());
    });
    controller->isLoadingSideBarTab1.subscribe(this, [this] { rebuildTab(0); });
    controller->isLoadingSideBarTab2.subscribe(this, [this] { rebuildTab(1); });
    controller->sideBarTab1Data.subscribe(this, [this] { rebuildTab(0); });
    controller->sideBarTab2Data.subscribe(this, [this] { rebuildTab(1); });
    controller->global()->staffLoadState.subscribe(this, [this] { rebuildSettings(); });
    // The staff card and the option rows take the theme's colours when they are built.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, &RightSideBarMain::rebuildSettings);
    // The first build runs once all the subscriptions are in place, so the drawer starts from the
    // controller's current state.
    rebuildSettings();
    rebuildTab(0);
    rebuildTab(1);
    showMode();
}

bool RightSideBarMain::showsNotifications() const
{
    // With zero tabs even "notify" falls back to the settings panel.
    return m_controller->endDrawerMode() == QLatin1String("notify") && m_controller->sideBarTabCount() > 0;
}

void RightSideBarMain::showMode()
{
    if (!showsNotifications()) {
        m_modes->setCurrentWidget(m_settingsBox);
        return;
    }
    // The first title is always used; the second only with a count above 1, so a count of 3 still
    // gives two tabs.
    QStringList titles{m_controller->sideBarTab1Title()};
    if (m_controller->sideBarTabCount() > 1)
        titles << m_controller->sideBarTab2Title();
    m_tabs->setTabs(titles);
    // Set after setTabs so that a rebuilt tab list gets its check back, clamped to the new count.
    m_tabs->setCurrentIndex(m_controller->tabControllerSideBar());
    m_tabContents->setCurrentIndex(m_tabs->currentIndex());
    m_modes->setCurrentWidget(m_notify);
}

void RightSideBarMain::rebuildTab(int tab)
{
    // tab must be 0 or 1, the two pages built in the constructor.
    QWidget *content = m_tabContents->widget(tab);
    // The page's previous content goes first; then exactly one of the skeleton, the empty view or
    // the list of cards is added.
    clearLayout(content->layout());
    const bool loading = tab == 0 ? m_controller->isLoadingSideBarTab1() : m_controller->isLoadingSideBarTab2();
    if (loading) {
        QScrollArea *skeleton = common_widgets::buildSkeletonLoader(content);
        skeleton->setObjectName(QStringLiteral("notifySkeleton"));
        content->layout()->addWidget(skeleton);
        return;
    }
    // Only the number of records is used: each one becomes a card with the same "Notify" caption.
    const auto &records = tab == 0 ? m_controller->sideBarTab1Data : m_controller->sideBarTab2Data;
    if (records.isEmpty()) {
        auto *empty =
            new EmptyFailureNoInternetView(QStringLiteral("Content unavailable"), QStringLiteral("Content not found"),
                                           QString::fromLatin1(common_widgets::kEmptyAnimation), content);
        empty->setObjectName(QStringLiteral("notifyEmpty"));
        // Its picture fills the drawer's width but for a pixel or two of margin: nothing to scroll sideways to.
        empty->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        content->layout()->addWidget(empty);
        return;
    }
    auto *scroll = new QScrollArea(content);
    // With this on, the rows widget takes the viewport's width, so the cards stretch across the
    // drawer.
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget(scroll);
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(4, 4, 4, 4);
    for (qsizetype i = 0; i < records.size(); ++i)
        rowColumn->addWidget(tab == 0 ? static_cast<QWidget *>(new SideBarTab1Display(rows))
                                      : static_cast<QWidget *>(new SideBarTab2Display(rows)));
    // The trailing stretch keeps the cards packed at the top when they are fewer than the height
    // allows.
    rowColumn->addStretch(1);
    scroll->setWidget(rows);
    content->layout()->addWidget(scroll);
}

QWidget *RightSideBarMain::optionRow(const MenuIcon &icon, const QString &title, const QString &name,
                                     std::function<void()> action)
{
    // The row is made under m_settings, but adding it to the panel's column gives it the panel as
    // parent, so it goes when the panel is replaced.
    auto *button = new QPushButton(m_settings);
    button->setObjectName(name);
    button->setFlat(true);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 10, 8, 10);
    row->setSpacing(0);
    auto *symbol = new toolkit::TextLabel(button);
    symbol->setObjectName(QStringLiteral("optionIcon"));
    // The leading symbol is 22 pixels in the primary colour; the arrow at the end is 18 pixels in
    // the icon font's default colour.
    symbol->setPixmap(toolkit::IconFont::icon(icon.family, icon.codePoint, drawerScheme().primary).pixmap(22, 22));
    row->addWidget(symbol);
    row->addSpacing(10);
    auto *label = new toolkit::AutoFitLabel(button);
    label->setObjectName(QStringLiteral("optionTitle"));
    label->setPixelSizes(18, 8);
    label->setText(title);
    row->addWidget(label, 1);
    const MenuIcon arrow = menu_icons::arrowRight();
    auto *end = new toolkit::TextLabel(button);
    end->setPixmap(toolkit::IconFont::icon(arrow.family, arrow.codePoint).pixmap(18, 18));
    row->addWidget(end);
    button->setMinimumHeight(46);
    // The action is moved into the connection, so the button's click is the only thing that runs
    // it.
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

void RightSideBarMain::rebuildSettings()
{
    QScrollArea *scroll = m_settings;
    // Everything is built in a new, unparented widget and swapped in at the end, so the old panel
    // stays on screen until the new one is ready.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("settingsContent"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->addSpacing(6);

    GlobalController *global = m_controller->global();
    auto *card = new QWidget(panel);
    card->setObjectName(QStringLiteral("staffCard"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    // Without staffInfo the name, contact and access lines are all empty, and the avatar gets an
    // empty name.
    const QString staffName = global->staffInfo ? global->staffInfo->staffName : QString();
    const QString profileImage = global->staffInfo ? global->staffInfo->profileImage : QString();
    // With no profile image a circular text avatar of the name is shown; otherwise the network
    // picture, clipped to an 80-pixel circle by an elliptic mask.
    if (profileImage.isEmpty()) {
        auto *avatar = new MyTextAvatar(staffName, MyTextAvatar::Shape::Circle, 80, card);
        avatar->setObjectName(QStringLiteral("staffAvatar"));
        cardRow->addWidget(avatar);
    } else {
        auto *picture = new toolkit::NetworkImageView(card);
        picture->setFixedSize(80, 80);
        picture->setMask(QRegion(0, 0, 80, 80, QRegion::Ellipse));
        picture->setUrl(profilePictureUrl(m_controller->seams(), profileImage));
        picture->setObjectName(QStringLiteral("staffPicture"));
        cardRow->addWidget(picture);
    }
    auto *texts = new QVBoxLayout;
    auto *name = new toolkit::TextLabel(staffName, card);
    name->setObjectName(QStringLiteral("staffName"));
    // Plain text, so a server-supplied name is never read as rich text; the contact and access
    // lines do the same.
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    name->setFont(bold);
    QPalette primary = name->palette();
    primary.setColor(QPalette::WindowText, drawerScheme().primary);
    name->setPalette(primary);
    texts->addWidget(name);
    // The two lines below start from the name's font, bold turned off, at 16 pixels.
    QFont line = name->font();
    line.setBold(false);
    line.setPixelSize(16);
    auto *contact = new toolkit::TextLabel(global->staffInfo ? global->staffInfo->staffContact : QString(), card);
    contact->setObjectName(QStringLiteral("staffContact"));
    contact->setTextFormat(Qt::PlainText);
    contact->setFont(line);
    texts->addWidget(contact);
    auto *access =
        new toolkit::TextLabel(global->staffInfo ? global->staffInfo->accessLevel.accessName : QString(), card);
    access->setObjectName(QStringLiteral("staffAccess"));
    access->setTextFormat(Qt::PlainText);
    access->setFont(line);
    texts->addWidget(access);
    cardRow->addLayout(texts, 1);
    column->addWidget(card);
    column->addSpacing(16);

    // A guarded copy of the controller is captured by the rows below instead of this, so a press
    // after the controller is gone does nothing.
    QPointer<DashboardController> controller(m_controller);
    column->addWidget(optionRow(menu_icons::businessInfo(), QStringLiteral("Business Info"),
                                QStringLiteral("businessInfoOption"), [controller] {
                                    if (controller && controller->businessInfoDisplay)
                                        controller->businessInfoDisplay();
                                }));
    column->addWidget(optionRow(menu_icons::softwarePreset(), QStringLiteral("Software Preset"),
                                QStringLiteral("softwarePresetOption"), [controller] {
                                    if (controller && controller->softwarePresetDisplay)
                                        controller->softwarePresetDisplay();
                                }));
    column->addWidget(
        optionRow(menu_icons::changePassword(), QStringLiteral("Change Password"),
                  QStringLiteral("changePasswordOption"), [this] {
                      // The settings drawer is closed before the dialog opens, when the frame's
                      // handle is set.
                      if (m_controller->scaffoldKey)
                          m_controller->scaffoldKey->closeEndDrawer();
                      GlobalController *global = m_controller->global();
                      auto *sheet = new ChangePassword(
                          global->newPassword, m_controller->seams().api,
                          [global](toolkit::MessageKind kind, const QString &text) { global->showToast(text, kind); },
                          dashboard_actions::dialogParent(m_controller->seams().context));
                      // The dialog deletes itself when closed, so nothing here keeps it.
                      sheet->setAttribute(Qt::WA_DeleteOnClose);
                      sheet->open();
                  }));
    // The wider gap sets Logout apart from the other options.
    column->addSpacing(30);
    column->addWidget(optionRow(menu_icons::signOut(), QStringLiteral("Logout"), QStringLiteral("settingsLogoutOption"),
                                [controller] {
                                    if (controller)
                                        controller->serverLogoutAction();
                                }));
    column->addSpacing(10);
    auto *version = new toolkit::TextLabel(QStringLiteral("v") + global->packageInfo.version, panel);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    column->addStretch(1);
    scroll->setWidgetResizable(true);
    // setWidget takes ownership of the new panel.
    scroll->setWidget(panel); // deletes the previous panel
    // The panel's surface shows through (setWidget has the content fill its own background).
    panel->setAutoFillBackground(false);
}

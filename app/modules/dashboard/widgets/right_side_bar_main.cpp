#include "modules/dashboard/widgets/right_side_bar_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_password.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/text_label.h"
#include "toolkit/widgets/toast_host.h"

#include <QJsonObject>
#include <QRegion>
#include <QUrl>

namespace {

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
    if (!api || !payload)
        return {};
    const QString tenant = payload->value(QStringLiteral("newDbName")).toString();
    if (tenant.isEmpty())
        return {};
    const QString base = api->settings().mediaBase.toString(QUrl::FullyEncoded);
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
    m_tabs = new QTabBar(m_notify);
    m_tabs->setObjectName(QStringLiteral("notifyTabs"));
    m_tabs->setExpanding(true);
    notifyColumn->addWidget(m_tabs);
    m_tabContents = new QStackedWidget(m_notify);
    for (int tab = 0; tab < 2; ++tab) {
        auto *content = new QWidget(m_tabContents);
        content->setObjectName(QStringLiteral("notifyTabContent%1").arg(tab + 1));
        auto *contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(0, 0, 0, 0);
        m_tabContents->addWidget(content);
    }
    notifyColumn->addWidget(m_tabContents, 1);
    m_modes->addWidget(m_notify);

    m_settings = new QScrollArea(m_modes);
    m_settings->setObjectName(QStringLiteral("settingsPanel"));
    m_settings->setMaximumWidth(280);
    m_modes->addWidget(m_settings);

    // Only taps change the tab: the controller's selection follows the bar, and each tap fetches its tab.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        m_controller->tabControllerSideBar.set(index);
        if (index == 0)
            m_controller->fetchDataSideBarTab1();
        else if (index == 1)
            m_controller->fetchDataSideBarTab2();
    });
    connect(m_tabs, &QTabBar::currentChanged, m_tabContents, &QStackedWidget::setCurrentIndex);

    controller->endDrawerMode.subscribe(this, [this] { showMode(); });
    controller->sideBarTabCount.subscribe(this, [this] { showMode(); });
    controller->tabControllerSideBar.subscribe(this, [this] {
        if (m_tabs->currentIndex() != m_controller->tabControllerSideBar())
            m_tabs->setCurrentIndex(m_controller->tabControllerSideBar());
    });
    controller->isLoadingSideBarTab1.subscribe(this, [this] { rebuildTab(0); });
    controller->isLoadingSideBarTab2.subscribe(this, [this] { rebuildTab(1); });
    controller->sideBarTab1Data.subscribe(this, [this] { rebuildTab(0); });
    controller->sideBarTab2Data.subscribe(this, [this] { rebuildTab(1); });
    controller->global()->staffLoadState.subscribe(this, [this] { rebuildSettings(); });
    rebuildSettings();
    rebuildTab(0);
    rebuildTab(1);
    showMode();
}

bool RightSideBarMain::showsNotifications() const
{
    return m_controller->endDrawerMode() == QLatin1String("notify") && m_controller->sideBarTabCount() > 0;
}

void RightSideBarMain::showMode()
{
    if (!showsNotifications()) {
        m_modes->setCurrentWidget(m_settings);
        return;
    }
    const int count = std::min(2, m_controller->sideBarTabCount());
    while (m_tabs->count() > count)
        m_tabs->removeTab(m_tabs->count() - 1);
    if (m_tabs->count() < 1)
        m_tabs->addTab(m_controller->sideBarTab1Title());
    if (count > 1 && m_tabs->count() < 2)
        m_tabs->addTab(m_controller->sideBarTab2Title());
    m_tabs->setCurrentIndex(std::clamp(m_controller->tabControllerSideBar(), 0, count - 1));
    m_modes->setCurrentWidget(m_notify);
}

void RightSideBarMain::rebuildTab(int tab)
{
    QWidget *content = m_tabContents->widget(tab);
    clearLayout(content->layout());
    const bool loading = tab == 0 ? m_controller->isLoadingSideBarTab1() : m_controller->isLoadingSideBarTab2();
    if (loading) {
        QScrollArea *skeleton = common_widgets::buildSkeletonLoader(content);
        skeleton->setObjectName(QStringLiteral("notifySkeleton"));
        content->layout()->addWidget(skeleton);
        return;
    }
    const auto &records = tab == 0 ? m_controller->sideBarTab1Data : m_controller->sideBarTab2Data;
    if (records.isEmpty()) {
        auto *empty =
            new EmptyFailureNoInternetView(QStringLiteral("Content unavailable"), QStringLiteral("Content not found"),
                                           QString::fromLatin1(common_widgets::kEmptyAnimation), content);
        empty->setObjectName(QStringLiteral("notifyEmpty"));
        content->layout()->addWidget(empty);
        return;
    }
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget(scroll);
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(4, 4, 4, 4);
    for (qsizetype i = 0; i < records.size(); ++i)
        rowColumn->addWidget(tab == 0 ? static_cast<QWidget *>(new SideBarTab1Display(rows))
                                      : static_cast<QWidget *>(new SideBarTab2Display(rows)));
    rowColumn->addStretch(1);
    scroll->setWidget(rows);
    content->layout()->addWidget(scroll);
}

QWidget *RightSideBarMain::optionRow(const QString &title, const QString &name, std::function<void()> action)
{
    auto *button = new QPushButton(m_settings);
    button->setObjectName(name);
    button->setFlat(true);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 10, 8, 10);
    auto *label = new toolkit::AutoFitLabel(button);
    label->setText(title);
    row->addWidget(label, 1);
    const MenuIcon arrow = menu_icons::arrowRight();
    auto *end = new toolkit::TextLabel(button);
    end->setPixmap(toolkit::IconFont::icon(arrow.family, arrow.codePoint).pixmap(18, 18));
    row->addWidget(end);
    button->setMinimumHeight(44);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

void RightSideBarMain::rebuildSettings()
{
    auto *scroll = static_cast<QScrollArea *>(m_settings);
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->addSpacing(6);

    GlobalController *global = m_controller->global();
    auto *card = new QWidget(panel);
    card->setObjectName(QStringLiteral("staffCard"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    const QString staffName = global->staffInfo ? global->staffInfo->staffName : QString();
    const QString profileImage = global->staffInfo ? global->staffInfo->profileImage : QString();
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
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    name->setFont(bold);
    texts->addWidget(name);
    auto *contact = new toolkit::TextLabel(global->staffInfo ? global->staffInfo->staffContact : QString(), card);
    contact->setTextFormat(Qt::PlainText);
    texts->addWidget(contact);
    auto *access =
        new toolkit::TextLabel(global->staffInfo ? global->staffInfo->accessLevel.accessName : QString(), card);
    access->setTextFormat(Qt::PlainText);
    texts->addWidget(access);
    cardRow->addLayout(texts, 1);
    column->addWidget(card);
    column->addSpacing(16);

    QPointer<DashboardController> controller(m_controller);
    column->addWidget(optionRow(QStringLiteral("Business Info"), QStringLiteral("businessInfoOption"), [controller] {
        if (controller && controller->businessInfoDisplay)
            controller->businessInfoDisplay();
    }));
    column->addWidget(
        optionRow(QStringLiteral("Software Preset"), QStringLiteral("softwarePresetOption"), [controller] {
            if (controller && controller->softwarePresetDisplay)
                controller->softwarePresetDisplay();
        }));
    column->addWidget(optionRow(QStringLiteral("Change Password"), QStringLiteral("changePasswordOption"), [this] {
        if (m_controller->scaffoldKey)
            m_controller->scaffoldKey->closeEndDrawer();
        GlobalController *global = m_controller->global();
        auto *sheet = new ChangePassword(
            global->newPassword, m_controller->seams().api,
            [global](toolkit::MessageKind kind, const QString &text) { global->showToast(text, kind); },
            dashboard_actions::dialogParent(m_controller->seams().context));
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    }));
    column->addSpacing(30);
    column->addWidget(optionRow(QStringLiteral("Logout"), QStringLiteral("settingsLogoutOption"), [controller] {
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
    scroll->setWidget(panel); // deletes the previous panel
}

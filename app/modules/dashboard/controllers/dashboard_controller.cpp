#include "modules/dashboard/controllers/dashboard_controller.h"

#include <memory>

#include <QVariantAnimation>

#include "dynamicFiles/dynamic_utils.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/dashboard/controllers/menu_template.h"

namespace {

// The template's entries with their refresh actions: choosing a visited entry again refreshes its screen through
// `refreshModule`; a group has nothing to refresh.
QList<ConnectedScreen> withRefresh(QList<ConnectedScreen> menu,
                                   const std::function<void(const QString &)> &refreshModule)
{
    for (ConnectedScreen &screen : menu) {
        if (!screen.isGroup) {
            screen.refresh = [refreshModule, menuKey = screen.accessKey] {
                if (refreshModule)
                    refreshModule(menuKey);
            };
        }
        screen.children = withRefresh(std::move(screen.children), refreshModule);
    }
    return menu;
}

// A copy of a template entry as the menu holds it: enabled, not yet shown, with the given children.
ConnectedScreen menuCopy(const ConnectedScreen &source, bool enabled, QList<ConnectedScreen> children)
{
    ConnectedScreen copy = source;
    copy.enabled = enabled;
    copy.visited = false;
    copy.children = std::move(children);
    return copy;
}

} // namespace

DashboardController::DashboardController(GlobalController *global, DashboardSeams seams, QObject *parent)
    : toolkit::Controller(parent)
    // menuTemplate is initialised before m_seams takes the seams over.
    , menuTemplate(withRefresh(seams.menuTemplate,
                               [this](const QString &name) {
                                   if (m_seams.refreshModule)
                                       m_seams.refreshModule(name);
                               }))
    , m_global(global)
    , m_seams(std::move(seams))
{
    Q_ASSERT(m_global);
    Q_ASSERT(m_seams.clock);
    menuDate.set(today());
}

DashboardController::~DashboardController()
{
    stopTimers();
}

QString DashboardController::today() const
{
    return m_seams.clock->now().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList DashboardController::allAccessKeys() const
{
    return menu_template::accessKeys(menuTemplate);
}

void DashboardController::onInit()
{
    isMenuLoading.set(false);
    bodyPage.set(QStringLiteral("home"));
    tabControllerSideBar.set(0);
    zoomAnimationController = new QVariantAnimation(this);
    zoomAnimationController->setDuration(zoomDurationMs);
}

void DashboardController::onClose()
{
    stopTimers();
}

void DashboardController::stopTimers()
{
    if (m_syncTimer != 0)
        m_seams.clock->cancel(m_syncTimer);
    m_syncTimer = 0;
    for (toolkit::Clock::TimerId id : std::as_const(m_noticeTimers))
        m_seams.clock->cancel(id);
    m_noticeTimers.clear();
}

bool DashboardController::isKeyAllowed(const QString &key) const
{
    if (!m_global->staffInfo)
        return false;
    const nlohmann::ordered_json &controls = m_global->staffInfo->accessLevel.pageControls;
    if (!controls.is_object())
        return true;
    const auto it = controls.find(key.toStdString());
    if (it == controls.end())
        return true;
    // Only an explicit true grants a key that is present: a value that is not a flag counts as refused.
    return it->is_boolean() && it->get<bool>();
}

bool DashboardController::mayShowPage(const QString &key) const
{
    if (key.isEmpty() || !isKeyAllowed(key))
        return false;
    // A page inside a group the level hides is hidden with it, as the menu leaves it out and the server refuses
    // what it sends: its route must not show it either.
    for (const ConnectedScreen &entry : menuTemplate) {
        for (const ConnectedScreen &child : entry.children) {
            if (child.accessKey == key)
                return isKeyAllowed(entry.accessKey);
        }
    }
    return true;
}

void DashboardController::prepareMenu()
{
    mainTabs.clear();
    sideMenu.clear();
    mainTabIcons.clear();

    for (const ConnectedScreen &source : menuTemplate) {
        QList<ConnectedScreen> children;
        for (const ConnectedScreen &child : source.children) {
            if (isKeyAllowed(child.accessKey))
                children.append(menuCopy(child, true, {}));
        }
        // A group whose every entry is hidden has nothing to open: it is left out with them.
        const bool emptyGroup = !source.children.isEmpty() && children.isEmpty();
        if (source.position == QLatin1String("Top"))
            mainTabs.append(menuCopy(source, isKeyAllowed(source.accessKey), std::move(children)));
        else if (isKeyAllowed(source.accessKey) && !emptyGroup)
            sideMenu.append(menuCopy(source, true, std::move(children)));
    }

    showDesktopSideBar.set(m_seams.loadShowDesktopSideBar ? m_seams.loadShowDesktopSideBar() : true);

    for (const ConnectedScreen &tab : std::as_const(mainTabs))
        mainTabIcons.append(tab.enabled ? tab.icon : menu_icons::refused());
    if (tabControllerMainBar() >= mainTabs.size())
        tabControllerMainBar.set(0);

    if (m_syncTimer != 0)
        m_seams.clock->cancel(m_syncTimer);
    m_syncTimer = m_seams.clock->repeating(syncIntervalMs, this, [this] { runSyncCheck(); });

    // The body shows the first tab's page from the start, so choosing it again is a refresh.
    if (!mainTabs.isEmpty())
        mainTabs.first().visited = true;
    emit menuChanged();
    emit visitedChanged();
    isMenuLoading.set(false);
    showWarningPop();
}

void DashboardController::topBottomSelected(int index)
{
    selectedMenuKey.set(QString());
    if (index < 0 || index >= mainTabs.size())
        return;
    tabControllerMainBar.set(index);
    ConnectedScreen &tab = mainTabs[index];
    if (!tab.enabled)
        return;
    bodyPage.set(tab.accessKey);
    if (tab.visited) {
        if (tab.refresh)
            tab.refresh();
    } else {
        tab.visited = true;
        emit visitedChanged();
    }
}

void DashboardController::sideEntrySelected(const ConnectedScreen &entry, const QString &groupKey)
{
    if (!entry.hasPage())
        return;
    selectedMenuKey.set(entry.accessKey);
    bodyPage.set(entry.accessKey);
    if (scaffoldKey && scaffoldKey->frameWidth() < 960)
        scaffoldKey->closeDrawer();
    tabControllerMainBar.set(0);

    // The mark lives in sideMenu; the entry handed in may be a copy.
    const ConnectedScreen *held = nullptr;
    for (const ConnectedScreen &item : std::as_const(sideMenu)) {
        if (groupKey.isEmpty() && item.accessKey == entry.accessKey)
            held = &item;
        if (!groupKey.isEmpty() && item.accessKey == groupKey) {
            for (const ConnectedScreen &child : item.children) {
                if (child.accessKey == entry.accessKey)
                    held = &child;
            }
        }
    }
    if (held && held->visited) {
        if (held->refresh)
            held->refresh();
        return;
    }
    markVisited(entry.accessKey, groupKey);
}

void DashboardController::showMenuScreen(const QString &key)
{
    for (qsizetype index = 0; index < mainTabs.size(); ++index) {
        if (mainTabs.at(index).accessKey == key) {
            topBottomSelected(int(index));
            return;
        }
    }
    for (const ConnectedScreen &item : std::as_const(sideMenu)) {
        if (item.accessKey == key) {
            sideEntrySelected(item, QString());
            return;
        }
        for (const ConnectedScreen &child : item.children) {
            if (child.accessKey == key) {
                sideEntrySelected(child, item.accessKey);
                return;
            }
        }
    }
    // Not in the menu built so far: the menu is not built yet, or refuses the key (the body then stays empty).
    bool isMainTab = false;
    for (const ConnectedScreen &entry : menuTemplate)
        isMainTab = isMainTab || (entry.accessKey == key && entry.position == QLatin1String("Top"));
    selectedMenuKey.set(isMainTab ? QString() : key);
    bodyPage.set(key);
}

void DashboardController::markVisited(const QString &key, const QString &groupKey)
{
    for (ConnectedScreen &item : sideMenu) {
        if (groupKey.isEmpty() && item.accessKey == key)
            item.visited = true;
        if (!groupKey.isEmpty() && item.accessKey == groupKey) {
            for (ConnectedScreen &child : item.children) {
                if (child.accessKey == key)
                    child.visited = true;
            }
        }
    }
    emit visitedChanged();
}

void DashboardController::logOutHelper()
{
    if (!mainTabs.isEmpty())
        tabControllerMainBar.set(0);
    selectedMenuKey.set(QString());
    if (!mainTabs.isEmpty())
        bodyPage.set(mainTabs.first().accessKey);
}

void DashboardController::endSession()
{
    logOutHelper();
    // Nobody is signed in any more: no check and no notice may run until the next sign-in builds the menu again.
    stopTimers();
    m_noticeDialogOpen = false;
}

void DashboardController::showWarningPop()
{
    if (m_global->notices.isEmpty())
        return;
    auto id = std::make_shared<toolkit::Clock::TimerId>(0);
    *id = m_seams.clock->singleShot(noticeDelayMs, this, [this, id] {
        m_noticeTimers.removeOne(*id);
        showNotice();
    });
    m_noticeTimers.append(*id);
}

void DashboardController::showNotice()
{
    if (m_global->notices.isEmpty() || m_noticeDialogOpen || !m_seams.showNoticeDialog)
        return;
    m_noticeDialogOpen = true;
    const QString message = m_global->notices.at(0).message;
    m_seams.showNoticeDialog(message, [guard = QPointer<DashboardController>(this)] {
        if (!guard || !guard->m_noticeDialogOpen)
            return;
        guard->m_noticeDialogOpen = false;
        if (!guard->m_global->notices.isEmpty())
            guard->m_global->notices.removeAt(0);
        guard->showWarningPop();
    });
}

void DashboardController::runSyncCheck()
{
    // A tick left over from a session that has ended checks nothing.
    if (!m_global->isSignedIn()) {
        if (m_syncTimer != 0)
            m_seams.clock->cancel(m_syncTimer);
        m_syncTimer = 0;
        return;
    }
    const QString now = today();
    if (menuDate() == now) {
        showWarningPop();
        return;
    }
    menuDate.set(now);
    auto after = [guard = QPointer<DashboardController>(this)] {
        if (guard && guard->m_global->isSignedIn())
            guard->showWarningPop();
    };
    if (m_seams.reloadBackground)
        m_seams.reloadBackground(after);
    else
        m_global->fetchBackgroundRecords(after);
}

void DashboardController::openMainEndDrawer(const QString &mode)
{
    endDrawerMode.set(mode);
    if (mode == QLatin1String("notify")) {
        int count = 1;
        const auto counts = [this](const char *key) {
            if (!m_global->staffInfo)
                return false;
            const nlohmann::ordered_json &controls = m_global->staffInfo->accessLevel.activityControls;
            if (!controls.is_object())
                return false;
            const auto it = controls.find(key);
            // Any value but the number 0 switches a tab on (a text, flag or null too).
            return it != controls.end() && !(it->is_number() && it->get<double>() == 0.0);
        };
        if (counts("notify1")) {
            ++count;
            fetchDataSideBarTab1();
        }
        if (counts("notify2"))
            ++count;
        isLoadingSideBarTab1.set(false);
        sideBarTabCount.set(count);
        tabControllerSideBar.set(0);
    }
    if (scaffoldKey && !scaffoldKey->isEndDrawerOpen())
        scaffoldKey->openEndDrawer();
}

void DashboardController::openMainLeftDrawer()
{
    if (scaffoldKey && !scaffoldKey->isDrawerOpen())
        scaffoldKey->openDrawer();
}

void DashboardController::changeValue()
{
    const bool shown = !showDesktopSideBar();
    showDesktopSideBar.set(shown);
    if (m_seams.storeShowDesktopSideBar)
        m_seams.storeShowDesktopSideBar(shown);
}

void DashboardController::fetchDataSideBarTab1()
{
    fetchSideBarBodyData(0, sideBarTab1Body);
}

void DashboardController::fetchDataSideBarTab2()
{
    fetchSideBarBodyData(1, sideBarTab2Body);
}

void DashboardController::fetchSideBarBodyData(int tab, nlohmann::ordered_json body)
{
    toolkit::Rx<bool> &loading = tab == 0 ? isLoadingSideBarTab1 : isLoadingSideBarTab2;
    // Nothing says what a notification request asks for yet: an empty body would ask the server for nothing
    // meaningful, so none is sent and the tab shows its empty view.
    if (body.empty()) {
        loading.set(false);
        return;
    }
    loading.set(true);
    BasicApiProvider(m_seams.api)
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, body, true, this,
            [this, tab](const ApiReply &reply) {
                toolkit::RxList<nlohmann::ordered_json> &list = tab == 0 ? sideBarTab1Data : sideBarTab2Data;
                const nlohmann::ordered_json &envelope = reply.envelope();
                QList<nlohmann::ordered_json> records;
                if (envelope.is_object() && envelope.contains("data") && envelope["data"].is_object() &&
                    envelope["data"].contains("docs") && envelope["data"]["docs"].is_array()) {
                    for (const auto &doc : envelope["data"]["docs"])
                        records.append(doc);
                }
                list.reset(records);
                (tab == 0 ? isLoadingSideBarTab1 : isLoadingSideBarTab2).set(false);
            },
            [this, tab](const ApiFailure &) { (tab == 0 ? isLoadingSideBarTab1 : isLoadingSideBarTab2).set(false); });
}

void DashboardController::toast(const QString &message, toolkit::MessageKind kind)
{
    if (m_seams.showToast)
        m_seams.showToast(message, kind);
    else
        m_global->showToast(message, kind);
}

void DashboardController::serverLogoutAction()
{
    auto signOut = [guard = QPointer<DashboardController>(this)] {
        if (!guard || guard->m_logoutRunning)
            return;
        guard->m_logoutRunning = true;
        // The session ends here only once the server has ended it: until then its token stays valid there, so a
        // refused or unanswered request leaves the staff member signed in (the REST client has said why). A
        // rejected token has signed the user out already, with its own message.
        auto finish = [guard](bool serverSignedOut) {
            if (!guard)
                return;
            guard->m_logoutRunning = false;
            if (!serverSignedOut)
                return;
            if (guard->m_seams.localLogout)
                guard->m_seams.localLogout(QString());
            else
                dynamic_utils::localLogoutAction(QString());
            guard->m_seams.clock->singleShot(logoutToastDelayMs, guard, [guard] {
                if (guard)
                    guard->toast(QStringLiteral("Logout Successfully"), toolkit::MessageKind::Success);
            });
        };
        nlohmann::ordered_json body;
        body["skipMiddleWare"] = true;
        BasicApiProvider(guard->m_seams.api)
            .jsonApi(
                QStringLiteral("entry/logOut"), HttpMethod::Post, body, true, guard,
                [finish](const ApiReply &) { finish(true); }, [finish](const ApiFailure &) { finish(false); });
    };
    // A save still on its way would reach the server after the session has ended, and be refused unseen.
    if (m_seams.api && m_seams.api->writeKeys().onItsWay() > 0 && m_seams.ask) {
        m_seams.ask(QStringLiteral("A save is still on its way"),
                    QStringLiteral("A save is still on its way to the server. Wait for its answer, or sign out "
                                   "anyway: it may then not be saved."),
                    QStringLiteral("Sign Out Anyway"), QStringLiteral("Wait"), signOut);
        return;
    }
    if (m_seams.confirm)
        m_seams.confirm(QStringLiteral("Logout"), true, signOut);
    else
        signOut();
}

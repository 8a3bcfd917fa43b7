#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "modules/dashboard/controllers/connected_screen.h"
#include "toolkit/clock.h"
#include "toolkit/controller.h"
#include "toolkit/message_kind.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class GlobalController;
struct AppContext;
class QVariantAnimation;

// The dashboard frame as its controller sees it (the handle of the frame): the two drawers and the window width.
// The view registers itself while it lives.
class DashboardScaffold {
public:
    virtual ~DashboardScaffold() = default;
    virtual bool isDrawerOpen() const = 0;
    virtual void openDrawer() = 0;
    virtual void closeDrawer() = 0;
    virtual bool isEndDrawerOpen() const = 0;
    virtual void openEndDrawer() = 0;
    virtual void closeEndDrawer() = 0;
    virtual int frameWidth() const = 0;
};

// Everything the dashboard controller needs from outside, handed in by the composition root (or a test).
struct DashboardSeams {
    // The menu's entries in order, groups holding theirs (the screen table's menu template). The controller binds each
    // entry's refresh to refreshModule. Empty: the menu has no entries.
    QList<ConnectedScreen> menuTemplate;
    // Timers and today's date. Must outlive the controller.
    toolkit::Clock *clock = nullptr;
    // The REST environment (also the media server of the staff member's picture); null: requests fail as not
    // configured.
    ApiEnvironment *api = nullptr;
    // The running application's context: the window the dialogs belong to, the pages the reload replaces, the stored
    // theme preference and sign-in token. Null: the dialogs have the active window, the reload leaves the pages, the
    // theme is the default and nothing is stored.
    AppContext *context = nullptr;
    // Refetches the selected tab of the controller of the screen that the menu entry of that key shows, with
    // "topTabBar" (the home page reloads its figures). Only called for screens already shown, whose controllers
    // therefore exist.
    std::function<void(const QString &menuKey)> refreshModule;
    // The business profile, the WhatsApp balance and the version check (GlobalController::fetchBackgroundRecords
    // when empty); `done` runs when that load has ended, however.
    std::function<void(std::function<void()> done)> reloadBackground;
    // The "showDesktopSideBar" preference (true when empty) and its store.
    std::function<bool()> loadShowDesktopSideBar;
    std::function<void(bool)> storeShowDesktopSideBar;
    // The "ACTION REQUIRED" dialog with the message; `okay` is run by its "Okay". Without it notices stay queued.
    std::function<void(const QString &message, std::function<void()> okay)> showNoticeDialog;
    // "Are you sure?" with "Cancel" and `acceptText`; `onAccept` only when accepted.
    std::function<void(const QString &acceptText, bool destructive, std::function<void()> onAccept)> confirm;
    // A question of its own: `title`, `message`, the buttons `acceptText` (goes ahead, drawn as destructive) and
    // `cancelText`; `onAccept` only when accepted. Empty: confirm() asks instead.
    std::function<void(const QString &title, const QString &message, const QString &acceptText,
                       const QString &cancelText, std::function<void()> onAccept)>
        ask;
    // The local sign-out (dynamic_utils::localLogoutAction when empty); called with an empty message, the success
    // toast is shown by the controller.
    std::function<void(const QString &message)> localLogout;
    // A toast (GlobalController::showToast when empty).
    std::function<void(const QString &message, toolkit::MessageKind kind)> showToast;
};

// The dashboard's state: the menu built from the staff member's page controls, what the body shows, the drawers,
// the four-hourly check, the notices dialog and the zoom animation of the shared zoomable image. Created at
// start-up before anybody is signed in; lives for the whole run on the UI thread.
class DashboardController : public toolkit::Controller {
    Q_OBJECT
public:
    static constexpr int syncIntervalMs = 14'400'000;
    static constexpr int noticeDelayMs = 6000;
    static constexpr int logoutToastDelayMs = 1500;
    static constexpr int zoomDurationMs = 200;

    DashboardController(GlobalController *global, DashboardSeams seams, QObject *parent = nullptr);
    ~DashboardController() override;

    toolkit::Rx<bool> isMenuLoading{true};
    // "setting" or "notify".
    toolkit::Rx<QString> endDrawerMode{QStringLiteral("setting")};
    QList<ConnectedScreen> mainTabs;
    QList<ConnectedScreen> sideMenu;
    // The entries the menu is built from (the seams' template with the refresh actions bound); also the list of all
    // page-control keys.
    const QList<ConnectedScreen> menuTemplate;
    QList<MenuIcon> mainTabIcons;
    // The menu key of the page the body shows; "" for an empty body.
    toolkit::Rx<QString> bodyPage;
    // The selected main tab; the tab count is mainTabs.size().
    toolkit::Rx<int> tabControllerMainBar{0};
    // The dashboard frame while it is shown; not owned.
    DashboardScaffold *scaffoldKey = nullptr;
    toolkit::Rx<bool> showDesktopSideBar{true};
    toolkit::Rx<QString> selectedMenuKey;
    // The selected notification tab.
    toolkit::Rx<int> tabControllerSideBar{0};
    toolkit::Rx<int> sideBarTabCount{0};
    toolkit::Rx<QString> sideBarTab1Title{QStringLiteral("Notify 1")};
    nlohmann::ordered_json sideBarTab1Body = nlohmann::ordered_json::object();
    toolkit::Rx<bool> isLoadingSideBarTab1{true};
    toolkit::RxList<nlohmann::ordered_json> sideBarTab1Data;
    toolkit::Rx<QString> sideBarTab2Title{QStringLiteral("Notify 2")};
    nlohmann::ordered_json sideBarTab2Body = nlohmann::ordered_json::object();
    toolkit::Rx<bool> isLoadingSideBarTab2{true};
    toolkit::RxList<nlohmann::ordered_json> sideBarTab2Data;
    // The day ("yyyy-MM-dd") of the last check that reloaded the profile, or of the controller's creation.
    toolkit::Rx<QString> menuDate;
    std::function<void()> zoomListener = [] {};
    QVariantAnimation *zoomAnimationController = nullptr;
    QPointer<QVariantAnimation> zoomAnimation;
    // The business-profile and presets forms, opened from the settings drawer; set by the module that has them.
    std::function<void()> businessInfoDisplay;
    std::function<void()> softwarePresetDisplay;
    // The logo uploader of the business-profile form.
    QString firstImageName;
    toolkit::Rx<bool> isFileSelected{false};
    toolkit::Rx<bool> isFileUploading{false};

    // Every page-control key of the template, groups and their entries, in template order.
    QStringList allAccessKeys() const;

    // Builds the main tabs and the side menu from the signed-in staff member's page controls.
    void prepareMenu();
    // A main tab was chosen.
    void topBottomSelected(int index);
    // A side entry was chosen; `groupKey` is "" for a top-level entry.
    void sideEntrySelected(const ConnectedScreen &entry, const QString &groupKey);
    // The screen of the menu entry `key` is wanted in the body (its route was opened): the entry is chosen as the
    // menu chooses it. Before the menu is built the body is only set to it, and shows it once the staff member may
    // see it; a screen the staff member is refused is not shown.
    void showMenuScreen(const QString &key);
    // Back to the first tab and its page ("Reload Application", and the first step of a sign-out). The menu, its
    // visited marks, the four-hourly check and pending notices stay as they are.
    void logOutHelper();
    // Sign-out: logOutHelper, then the four-hourly check and pending notices stop, since nobody is signed in to
    // check for; the next sign-in builds the menu and starts them again.
    void endSession();
    // Shows the first queued notice 6 s from now (one dialog at a time).
    void showWarningPop();
    // One tick of the four-hourly check.
    void runSyncCheck();
    void openMainEndDrawer(const QString &mode);
    void openMainLeftDrawer();
    void changeValue();
    void fetchDataSideBarTab1();
    void fetchDataSideBarTab2();
    // Asks, then signs out on the server and, once the server has answered, locally. A refused or unanswered
    // request keeps the staff member signed in (the REST client has shown why); a rejected token has signed out
    // already.
    void serverLogoutAction();

    // Whether the page controls allow `key` (absent or true); nothing is allowed before the staff member is loaded.
    bool isKeyAllowed(const QString &key) const;
    // Whether the body may show the page of `key` now: its key allowed, and the key of the group it sits in.
    bool mayShowPage(const QString &key) const;
    bool isSyncRunning() const { return m_syncTimer != 0; }
    bool isNoticeDialogOpen() const { return m_noticeDialogOpen; }
    GlobalController *global() const { return m_global; }
    const DashboardSeams &seams() const { return m_seams; }
    QString today() const;

signals:
    // mainTabs, sideMenu or mainTabIcons were rebuilt.
    void menuChanged();
    // An entry's visited mark changed.
    void visitedChanged();

protected:
    void onInit() override;
    void onClose() override;

private:
    void fetchSideBarBodyData(int tab, nlohmann::ordered_json body);
    void showNotice();
    void stopTimers();
    void markVisited(const QString &key, const QString &groupKey);
    void toast(const QString &message, toolkit::MessageKind kind);

    GlobalController *m_global;
    DashboardSeams m_seams;
    toolkit::Clock::TimerId m_syncTimer = 0;
    QList<toolkit::Clock::TimerId> m_noticeTimers;
    bool m_noticeDialogOpen = false;
    bool m_logoutRunning = false;
};

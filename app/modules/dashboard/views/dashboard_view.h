#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "modules/dashboard/controllers/dashboard_controller.h"
#include "toolkit/navigation/navigator.h"

class CustomAppBar;
class CustomTabBar;
class QStackedWidget;
class RightSideBarMain;
class SideBarOptionsList;

// The screens the dashboard body shows, by menu key. A key without a factory of its own shows the stand-in page of
// its screen; a module plugs its real screen in here.
namespace dashboard_pages {
void setBodyFactory(const QString &menuKey, toolkit::PageFactory factory);
toolkit::PageFactory bodyFactory(const QString &menuKey);
} // namespace dashboard_pages

// The page of "/dashboard": a spinner while the menu or the staff member loads, an error with "Retry" and "Logout"
// when the staff member could not be loaded, else the frame around the chosen module screen. The frame's parts
// follow the window width: main tab bar in the top bar from 768 pixels, at the bottom below; side menu beside the
// body from 960 pixels (when shown), else in a drawer. Going back (Escape, the Back keys) closes the innermost thing
// the frame shows: the settings or notifications drawer, the menu drawer, then what the body's screen shows above
// itself (its filter drawer).
//
// A dashboard page may lie under another (a menu screen's route opens one more): only the one in front builds the
// screens its body shows, since a screen's controller belongs to the route in front when it is made; the one below
// catches up when it is shown again, and takes the frame's handle (scaffoldKey) back.
class DashboardView : public QWidget, public DashboardScaffold, public toolkit::DismissibleOverlays {
    Q_OBJECT
public:
    explicit DashboardView(DashboardController *controller, QWidget *parent = nullptr);
    ~DashboardView() override;

    // DashboardScaffold
    bool isDrawerOpen() const override;
    void openDrawer() override;
    void closeDrawer() override;
    bool isEndDrawerOpen() const override;
    void openEndDrawer() override;
    void closeEndDrawer() override;
    int frameWidth() const override;

    // toolkit::DismissibleOverlays
    bool dismissOverlay() override;

    enum class Shown { Spinner, StaffFailed, Frame };
    Shown shown() const;
    CustomAppBar *appBar() const { return m_appBar; }
    CustomTabBar *bottomTabBar() const { return m_bottomBar; }
    SideBarOptionsList *desktopSideBar() const { return m_sideBeside; }
    SideBarOptionsList *drawerSideBar() const { return m_sideDrawer; }
    RightSideBarMain *endDrawer() const { return m_endDrawer; }
    // The page the body shows now.
    QWidget *bodyWidget() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    void showBody();
    void applyWidth();
    void placeDrawers();
    // Whether another page of the navigator is in front of this one.
    bool isBehindAnotherPage() const;

    QPointer<DashboardController> m_controller;
    QStackedWidget *m_states;
    QWidget *m_spinner;
    QWidget *m_failed;
    QWidget *m_frame;
    CustomAppBar *m_appBar;
    SideBarOptionsList *m_sideBeside;
    QStackedWidget *m_body;
    QWidget *m_neutralBody;
    CustomTabBar *m_bottomBar;
    QWidget *m_bottomSlot;
    QWidget *m_scrim;
    SideBarOptionsList *m_sideDrawer;
    RightSideBarMain *m_endDrawer;
    QHash<QString, QWidget *> m_pages;
};

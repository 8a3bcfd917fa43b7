#pragma once

#include <QFrame>

class DashboardController;
class QStackedWidget;
class QTabBar;

// One row of a notification tab: a card reading "Notify".
class SideBarTab1Display : public QFrame {
    Q_OBJECT
public:
    explicit SideBarTab1Display(QWidget *parent = nullptr);
};

class SideBarTab2Display : public QFrame {
    Q_OBJECT
public:
    explicit SideBarTab2Display(QWidget *parent = nullptr);
};

// The end drawer: the notification tabs ("notify" mode with at least one tab) or the staff member's settings.
class RightSideBarMain : public QFrame {
    Q_OBJECT
public:
    explicit RightSideBarMain(DashboardController *controller, QWidget *parent = nullptr);

    bool showsNotifications() const;
    QTabBar *notifyTabs() const { return m_tabs; }

private:
    void showMode();
    void rebuildSettings();
    void rebuildTab(int tab);
    QWidget *optionRow(const QString &title, const QString &name, std::function<void()> action);

    DashboardController *m_controller;
    QStackedWidget *m_modes;
    QWidget *m_notify;
    QTabBar *m_tabs;
    QStackedWidget *m_tabContents;
    QWidget *m_settings;
};

#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QList>

#include "modules/dashboard/controllers/connected_screen.h"

class DashboardController;
class QScrollArea;
class QStackedWidget;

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

// The notification tabs' bar: one caption per tab, in the primary colour, bold (and underlined) while chosen. Only
// taps change the tab.
class NotifyTabBar : public QWidget {
    Q_OBJECT
public:
    explicit NotifyTabBar(QWidget *parent = nullptr);

    // Shows `titles.size()` tabs with these captions.
    void setTabs(const QStringList &titles);
    int count() const { return int(m_tabs.size()); }
    QString tabText(int index) const;
    QAbstractButton *tab(int index) const { return m_tabs.value(index); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

signals:
    // A tab was tapped (also the chosen one).
    void tapped(int index);

private:
    void showCurrent();

    QList<QAbstractButton *> m_tabs;
    int m_current = 0;
};

// The end drawer: the notification tabs ("notify" mode with at least one tab) or the staff member's settings.
class RightSideBarMain : public QFrame {
    Q_OBJECT
public:
    explicit RightSideBarMain(DashboardController *controller, QWidget *parent = nullptr);

    bool showsNotifications() const;
    NotifyTabBar *notifyTabs() const { return m_tabs; }

private:
    void showMode();
    void rebuildSettings();
    void rebuildTab(int tab);
    QWidget *optionRow(const MenuIcon &icon, const QString &title, const QString &name, std::function<void()> action);

    DashboardController *m_controller;
    QStackedWidget *m_modes;
    QWidget *m_notify;
    NotifyTabBar *m_tabs;
    QStackedWidget *m_tabContents;
    QWidget *m_settingsBox;
    QScrollArea *m_settings;
};

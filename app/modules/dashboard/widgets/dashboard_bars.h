#pragma once

#include <functional>

#include <QFrame>
#include <QList>
#include <QWidget>

#include "modules/dashboard/controllers/connected_screen.h"

class DashboardController;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The main tab bar: one icon per main tab, the selected one marked by a 3-pixel line in the primary colour (below
// the icon in the top bar, above it at the bottom). Follows the controller's selected main tab.
class CustomTabBar : public QWidget {
    Q_OBJECT
public:
    CustomTabBar(DashboardController *controller, std::function<void(int)> onTab, bool inTopBar,
                 QWidget *parent = nullptr);

    bool inTopBar() const { return m_inTopBar; }
    QToolButton *tabButton(int index) const;
    int tabCount() const { return int(m_buttons.size()); }

private:
    void rebuild();
    void showSelection();

    DashboardController *m_controller;
    std::function<void(int)> m_onTab;
    bool m_inTopBar;
    QHBoxLayout *m_row;
    QList<QToolButton *> m_buttons;
};

// The top bar: menu button, logo, the main tab bar on wide windows, the date chip and the notifications and
// settings buttons. The date chip follows the dashboard's clock: it turns to the new day at local midnight, and
// looks again whenever the window is activated (a timer does not count the time a computer spends asleep).
class CustomAppBar : public QFrame {
    Q_OBJECT
public:
    CustomAppBar(DashboardController *controller, std::function<void(int)> onTab, QWidget *parent = nullptr);

    // Shows the parts that fit a window `windowWidth` wide.
    void applyWidth(int windowWidth);

    QLabel *logo() const { return m_logo; }
    CustomTabBar *tabBar() const { return m_tabBar; }
    QWidget *dateChip() const { return m_dateChip; }
    // The chip's two lines, "dd" and "MMM - yyyy"; empty while the staff member loads.
    QString dateChipText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshDateChip();
    void paintDateChip();
    void showLogo();

    // The height the frame holds the bar to: the logo is as wide as its width class gives it while it fits.
    static constexpr int logoHeight = 50;

    DashboardController *m_controller;
    QToolButton *m_menuButton;
    QLabel *m_logo;
    int m_logoWidth = 120;
    CustomTabBar *m_tabBar;
    QWidget *m_dateChip;
    QLabel *m_day;
    QLabel *m_monthYear;
    int m_windowWidth = 0;
    quint64 m_midnightTimer = 0;
};

#pragma once

#include <QFrame>
#include <QString>

#include "modules/dashboard/widgets/connected_screen.h"

class DashboardController;
class QVBoxLayout;

// One side-menu entry: its icon and title; the entry shown in the body is highlighted. A click chooses it.
class LeftMenuOption : public QFrame {
    Q_OBJECT
public:
    LeftMenuOption(const ConnectedScreen &entry, DashboardController *controller, const QString &groupKey,
                   QWidget *parent = nullptr);

    const ConnectedScreen &entry() const { return m_entry; }
    bool isHighlighted() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showHighlight();

    ConnectedScreen m_entry;
    DashboardController *m_controller;
    QString m_groupKey;
};

// The side menu: the allowed entries and groups, and a footer with reload, support call, theme switch and logout.
class SideBarOptionsList : public QFrame {
    Q_OBJECT
public:
    // `onReload` runs after "Reload Application" was confirmed; `onSwitchTheme` switches the theme. Both may be
    // empty (then the buttons only do the controller's part).
    SideBarOptionsList(DashboardController *controller, QWidget *parent = nullptr);

    // The option of a key, nullptr when the menu does not show it.
    LeftMenuOption *option(const QString &key) const;

private:
    void rebuild();

    DashboardController *m_controller;
    QWidget *m_items = nullptr;
    QVBoxLayout *m_itemsLayout = nullptr;
};

#pragma once

#include <QFrame>
#include <QString>

#include "modules/dashboard/controllers/connected_screen.h"

class DashboardController;
class QVBoxLayout;

class QLabel;
class QToolButton;

namespace toolkit {
class AutoFitLabel;
}

// One side-menu entry: its icon and title in the on-primary colour on the menu's secondary colour; the entry shown
// in the body is highlighted (primary colour on an on-primary tile). A click chooses it.
class LeftMenuOption : public QFrame {
    Q_OBJECT
public:
    LeftMenuOption(const ConnectedScreen &entry, DashboardController *controller, const QString &groupKey,
                   QWidget *parent = nullptr);

    const ConnectedScreen &entry() const { return m_entry; }
    bool isHighlighted() const;
    // The colours the entry is drawn in now: its icon and title, and its tile.
    QColor foregroundColour() const;
    QColor tileColour() const;
    QLabel *iconLabel() const { return m_icon; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showHighlight();
    void choose();

    ConnectedScreen m_entry;
    DashboardController *m_controller;
    QString m_groupKey;
    QLabel *m_icon = nullptr;
    toolkit::AutoFitLabel *m_title = nullptr;
};

// The side menu, on the theme's secondary colour: the allowed entries and groups, and a footer on the secondary
// container with reload, support call, theme switch and logout. Follows a theme switch.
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
    void applyColours();

    DashboardController *m_controller;
    QWidget *m_footer = nullptr;
    QList<QToolButton *> m_footerButtons;
    QWidget *m_items = nullptr;
    QVBoxLayout *m_itemsLayout = nullptr;
};

#pragma once

#include "modules/loginControls/controllers/login_controls_controller.h"

#include <QCheckBox>
#include <QFrame>

class ListTrailingIcon;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace toolkit {
class AutoFitLabel;
}

// A staff member on a card: picture or initials, the name, the level's name, the contact on a call button and
// "Edit Data". A list recycles it for other members: setValues() redraws it whole.
class StaffRow : public QFrame {
    Q_OBJECT
public:
    static constexpr int pictureSize = 40;
    explicit StaffRow(QWidget *parent = nullptr);

    void setValues(const StaffRowValues &values);
    const StaffRowValues &values() const { return m_values; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }
    QLabel *levelLabel() const { return m_level; }
    QToolButton *callButton() const { return m_call; }
    ListTrailingIcon *editButton() const { return m_edit; }

signals:
    void editRequested();
    void callRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCallIcon();

    StaffRowValues m_values;
    QHBoxLayout *m_row;
    QWidget *m_leading = nullptr;
    toolkit::AutoFitLabel *m_title;
    QLabel *m_level;
    QToolButton *m_call = nullptr;
    ListTrailingIcon *m_edit;
};

// An access level on a card: initials, the name, "Administrator" or "Custom", and for a custom level the
// "Edit Options" menu ("Edit", "Page Access", "Activity Access").
class LevelRow : public QFrame {
    Q_OBJECT
public:
    static constexpr int pictureSize = 40;
    explicit LevelRow(QWidget *parent = nullptr);

    void setValues(const LevelRowValues &values);
    const LevelRowValues &values() const { return m_values; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }
    QPushButton *kindLabel() const { return m_kind; }
    QToolButton *optionsButton() const { return m_options; }
    QMenu *optionsMenu() const { return m_menu; }

signals:
    // "Edit" (the name form), "PAGE_EDIT_CONTROLS" or "EDIT_CONTROLS".
    void optionChosen(const QString &option);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showMenuIcon();

    LevelRowValues m_values;
    QHBoxLayout *m_row;
    QWidget *m_leading = nullptr;
    toolkit::AutoFitLabel *m_title;
    QPushButton *m_kind;
    QToolButton *m_options = nullptr;
    QMenu *m_menu;
};

// One tick box of the page access form: the tick, then the entry's title on an outlined button and its place in
// the menu ("Top Menu", "Side Menu", "Sub Menu"). Only the tick changes anything.
class PageControlToggle : public QCheckBox {
    Q_OBJECT
public:
    explicit PageControlToggle(const PageControlChoice &choice, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint &pos) const override;
};

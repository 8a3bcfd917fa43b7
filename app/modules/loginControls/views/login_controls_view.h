#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/loginControls/controllers/login_controls_controller.h"

#include <QPointer>

// The staff form: picture, "Staff Access Level", "Name", "Contact - Will Act as Username", and when editing
// "Change Password"; the masked "Password" while the controller shows it; "Remove All Logins" on another member.
class StaffForm : public RecordForm {
    Q_OBJECT
public:
    StaffForm(LoginControlsController *controller, const StaffFormSetup &setup, QWidget *parent = nullptr);
    void load(const StaffFormValues &values);
    StaffFormValues values() const;
    toolkit::FormField *passwordField() const { return m_password; }

private:
    void showPassword(bool shown);

    QPointer<LoginControlsController> m_controller;
    toolkit::FormField *m_password;
};

// The level's name form: "Access Level Name".
class AccessNameForm : public RecordForm {
    Q_OBJECT
public:
    explicit AccessNameForm(QWidget *parent = nullptr);
    void load(const QString &accessName);
    QString values() const;
};

// The page access form: one tick box per menu entry, in the menu's order.
class PageAccessForm : public RecordForm {
    Q_OBJECT
public:
    explicit PageAccessForm(const QList<PageControlChoice> &choices, QWidget *parent = nullptr);
    void load(const QList<PageControlChoice> &choices);
    QList<std::pair<QString, bool>> values() const;
};

// The activity access form: "Allow Add Data", "Allow Edit Data", "Allow Delete Data".
class ActivityAccessForm : public RecordForm {
    Q_OBJECT
public:
    explicit ActivityAccessForm(QWidget *parent = nullptr);
    void load(const ActivityControlValues &values);
    ActivityControlValues values() const;
};

// The "Login Controls" screen; the drawer filters the staff by access level.
class LoginControlsView : public ModuleScreen {
    Q_OBJECT
public:
    explicit LoginControlsView(LoginControlsController *controller, QWidget *parent = nullptr);
    toolkit::SearchableDropDownField *levelFilter() const { return m_levelFilter; }

private:
    ModuleScreen::FormContent levelFormContent(LoginControlsController *controller);
    toolkit::SearchableDropDownField *m_levelFilter = nullptr;
};

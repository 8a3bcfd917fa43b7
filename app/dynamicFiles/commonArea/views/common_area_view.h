#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/rx.h"

class QKeyEvent;
class QPushButton;
class QToolButton;

namespace toolkit {
class AutoFitLabel;
class FormChanges;
class ProgressButton;
} // namespace toolkit

// The shared form page: the title ("New …" or "Edit …"), "Delete Data" on the right of the top bar when editing a
// record the caller lets delete, the module's fields on the twelve-column grid in a scrolling form, and a floating
// Save button with the save symbol over its bottom-right corner (a spinner that takes no press while
// GlobalController::isProcessing is set, so while a save or delete runs; usable again as soon as it has ended, the
// module's toast telling what became of it). Delete asks
// "Are you sure?" first and is not offered again while a delete runs. A click beside the fields takes the focus away.
// A page that only shows values has "Close" where Save would be. Going back from fields the user has changed asks
// "Discard changes?" first.
//
// From the keyboard: the page opens with its first field in focus (unless the form put the focus on a field of its
// own), Tab goes from field to field and then to Save, and Enter in a one-line field or Ctrl+S anywhere on the page
// saves, as Save does. A save refused before it is sent puts the focus on the field at fault (GlobalController::
// refuseSave), or back where it was.
class CommonAreaView : public QWidget, public toolkit::LeaveGuard {
    Q_OBJECT
public:
    // With the page's controller from the application's registry (a fresh one per opening).
    explicit CommonAreaView(CommonAreaController *controller, QWidget *parent = nullptr);

    CommonAreaController *controller() const { return m_controller; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }
    // Null when delete is not offered.
    QToolButton *deleteButton() const { return m_delete; }
    // Null on a page that only shows values.
    toolkit::ProgressButton *saveButton() const { return m_save; }
    // Null unless the page only shows values.
    QPushButton *closeButton() const { return m_close; }
    bool hasChanges() const;

    void confirmLeave(std::function<void()> leave) override;
    // The form holding the fields, bound to GlobalController::sharedFormKey.
    QWidget *form() const { return m_form; }
    // The open delete confirmation, if any.
    QMessageBox *confirmation() const { return m_confirmation; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void askDelete();
    void updateButtons();
    void updateSaveButton();
    void save();
    void showRefusal(quint64 formKey, const QString &field);

    QPointer<CommonAreaController> m_controller;
    toolkit::AutoFitLabel *m_title = nullptr;
    QToolButton *m_delete = nullptr;
    toolkit::ProgressButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_page = nullptr;
    toolkit::FormChanges *m_changes = nullptr;
    QPointer<QMessageBox> m_confirmation;
    // The key this page's form is bound under, and where the focus was when Save was last pressed.
    quint64 m_formKey = 0;
    QPointer<QWidget> m_focusBeforeSave;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ApiReply;
class GlobalController;
class ModuleController;

// The one owner of a screen's save state: GlobalController::isProcessing (the busy flag the form page's Save and
// the drawers follow) and the shared save button. One save per guard at a time; a press while one runs is refused.
//
// The form page sets isProcessing itself before it hands a validated form over, so the guard tracks its own run
// rather than refusing on the busy flag.
class SaveGuard {
public:
    // `global` may be null (nothing is shown then); it is not owned.
    explicit SaveGuard(GlobalController *global);

    // False, changing nothing, while a save of this guard runs. Otherwise the save runs from now on: busy on.
    bool begin();
    // The save is done: busy off, the button back to idle.
    void succeeded();
    // The save failed (refused or rejected): busy off, the button shows "fail" and is usable again 2 s later.
    void failed();
    // Whether the form a save came back for still closes: a screen whose form may have been replaced meanwhile (a
    // newer opening) leaves the newer one open.
    enum class FormAfterSave { Close, StaysOpen };
    // The one way a form's save ends well: succeeded(), then the form closes (unless `after` keeps it), the server's
    // message shows as a success and tab `tab` of `screen` loads again from its first page, asked with
    // `reloadReason`. Without a screen only the guard's state changes.
    //
    // A reply saying that an earlier Save of the form was saved without the changes made since (savedEarlier) leaves
    // the form open with those changes, so they can be saved as an edit: an edit form stays the edit of its record,
    // and an add form goes on as the edit of the record saved (ModuleController::editSavedRecord) where the screen
    // allows it; otherwise it closes and the clerk is told to open the record from the list.
    void formSaved(ModuleController *screen, int tab, const ApiReply &reply,
                   const QString &reloadReason = QStringLiteral("server"), FormAfterSave after = FormAfterSave::Close);
    bool isRunning() const { return m_running; }

private:
    QPointer<GlobalController> m_global;
    bool m_running = false;
};

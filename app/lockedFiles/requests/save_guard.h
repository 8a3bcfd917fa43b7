#pragma once

#include <QObject>
#include <QPointer>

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
    // A form's save has come back: succeeded(), then the form closes, the server's message shows and tab `tab` of
    // `screen` loads again from its first page.
    void formSaved(ModuleController *screen, int tab, const ApiReply &reply);
    bool isRunning() const { return m_running; }

private:
    QPointer<GlobalController> m_global;
    bool m_running = false;
};

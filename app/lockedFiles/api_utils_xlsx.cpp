/*
 * Turns spreadsheet rows into a file in the Downloads folder, with feedback on the global
 * controller. The busy flag goes up, the file is named from the services' random source and clock,
 * and the workbook bytes are built asynchronously before being handed to the Downloads service.
 * Both steps are chained through toolkit::whenFinished with the global controller as context.
 * Every outcome ends in `finish`, which clears the busy flag and runs `done`; a failure first
 * shows the error toast with its reason.
 */
#include "lockedFiles/api_utils_xlsx.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "toolkit/download_saver.h"
#include "toolkit/when_finished.h"

#include <optional>
#include <utility>

void api_utils::saveXlsx(GlobalController *global, QList<toolkit::XlsxRow> rows, const QString &name,
                         std::function<void()> done)
{
    // Without a controller there is no flag or toast to use, so only `done` runs.
    if (!global) {
        if (done)
            done();
        return;
    }
    global->isProcessing.set(true);
    auto finish = [global, done] {
        global->isProcessing.set(false);
        if (done)
            done();
    };
    // The clerk asked for a file: one that is not written says so, with what stopped it.
    const auto failed = [global, finish](const QString &reason) {
        global->showToast(QStringLiteral("File Not Saved : ") + reason, toolkit::MessageKind::Error);
        finish();
    };
    const toolkit::Services &services = global->services();
    // All three services are dereferenced below; a missing one of any kind reports the same
    // reason.
    if (!services.downloads || !services.random || !services.clock) {
        failed(QStringLiteral("no Downloads folder"));
        return;
    }
    const QString fileName = xlsxFileName(name, *services.random, services.clock->now());
    toolkit::whenFinished(
        toolkit::xlsxBytesAsync(std::move(rows)), global,
        [global, fileName, finish, failed](std::optional<toolkit::XlsxResult> workbook) {
            // An empty result gets a fixed reason, since there is no error text to show.
            if (!workbook || !workbook->ok) {
                failed(workbook ? workbook->error : QStringLiteral("the spreadsheet was not written"));
                return;
            }
            toolkit::whenFinished(global->services().downloads->save(fileName, workbook->bytes), global,
                                  [global, finish, failed](std::optional<toolkit::SaveResult> saved) {
                                      if (!saved || !saved->ok) {
                                          failed(saved ? saved->error : QStringLiteral("the file was not written"));
                                          return;
                                      }
                                      global->showToast(QStringLiteral("File Saved : ") + saved->path);
                                      finish();
                                  });
        });
}

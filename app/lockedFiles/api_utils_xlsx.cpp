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
    const toolkit::Services &services = global->services();
    if (!services.downloads || !services.random || !services.clock) {
        finish();
        return;
    }
    const QString fileName = xlsxFileName(name, *services.random, services.clock->now());
    toolkit::whenFinished(toolkit::xlsxBytesAsync(std::move(rows)), global,
                          [global, fileName, finish](std::optional<toolkit::XlsxResult> workbook) {
                              if (!workbook || !workbook->ok) {
                                  finish();
                                  return;
                              }
                              toolkit::whenFinished(global->services().downloads->save(fileName, workbook->bytes),
                                                    global, [global, finish](std::optional<toolkit::SaveResult> saved) {
                                                        if (saved && saved->ok)
                                                            global->showToast(QStringLiteral("File Saved : ") +
                                                                              saved->path);
                                                        finish();
                                                    });
                          });
}

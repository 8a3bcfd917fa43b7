#pragma once

#include "toolkit/xlsx_writer.h"

#include <QList>
#include <QString>

#include <functional>

class GlobalController;

// The spreadsheet download of api_utils. It reports through the global controller (busy flag, toast, the services'
// clock, random source and Downloads folder), so it lives with the screens; the rows are built in the services.
namespace api_utils {

// Writes the rows into the sheet "Sheet1" of a new workbook (off the UI thread) and saves it in the Downloads
// folder under xlsxFileName(), then shows the success toast "File Saved : " followed by the saved file's full path.
// GlobalController::isProcessing is set for the duration. A failure to write the workbook or the file shows the
// error toast "File Not Saved : " followed by the reason. `done` (may be empty) runs at the end; nothing runs once
// the global controller is gone.
void saveXlsx(GlobalController *global, QList<toolkit::XlsxRow> rows, const QString &name,
              std::function<void()> done = {});

} // namespace api_utils

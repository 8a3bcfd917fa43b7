/*
 * Writes rows as a workbook through a module loaded on first use, optionally reading the file back
 * as bytes, on the calling thread or in the thread pool.
 */
#include "toolkit/xlsx_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include "toolkit/lazy/xlsx_module.h"
#include "toolkit/lazy_module.h"

namespace toolkit {

XlsxResult writeXlsxFile(const QString &path, const QList<XlsxRow> &rows)
{
    // Loaded once per process; a failed load is kept too, so later calls fail without trying
    // again.
    static const auto *module = loadModule<XlsxModule>(xlsxModuleName, xlsxModuleEntry);
    if (module == nullptr)
        return {false, {}, QStringLiteral("the spreadsheet writer is not installed")};
    return module->writeFile(path, rows);
}

XlsxResult xlsxBytes(const QList<XlsxRow> &rows)
{
    // The workbook file lives only as long as this folder, which is removed with its contents when
    // the function returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {false, {}, folder.errorString()};
    const QString path = folder.filePath(QStringLiteral("workbook.xlsx"));
    XlsxResult result = writeXlsxFile(path, rows);
    if (!result.ok)
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}, file.errorString()};
    result.bytes = file.readAll();
    return result;
}

QFuture<XlsxResult> xlsxBytesAsync(QList<XlsxRow> rows)
{
    // The rows are moved into the task, so the caller's list is not shared with the worker thread.
    return QtConcurrent::run([rows = std::move(rows)] { return xlsxBytes(rows); });
}

} // namespace toolkit

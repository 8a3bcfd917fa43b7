// The spreadsheet writer, kept out of the start-up path: libxlsxwriter brings zip and OpenSSL, whose initialisers
// alone cost more than the splash.
#include "toolkit/lazy/xlsx_module.h"

#include <cmath>

#include <QFile>

#include <xlsxwriter.h>

#include "toolkit/lazy_module.h"

namespace toolkit {

namespace {

QString cellError(qsizetype row, qsizetype column, const QString &what)
{
    // Shows one-based numbers as a spreadsheet does: row index 0 and column index 2 read "row 1,
    // column 3".
    return QStringLiteral("row %1, column %2: %3").arg(row + 1).arg(column + 1).arg(what);
}

QString libraryError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// Fills the sheet; an empty text on success.
QString fill(lxw_worksheet *sheet, const QList<XlsxRow> &rows)
{
    // The whole list is refused before any cell is written when it has more rows than the library
    // allows.
    if (rows.size() > LXW_ROW_MAX)
        return QStringLiteral("too many rows: %1").arg(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const XlsxRow &row = rows.at(r);
        // The reported column is the row's last one, so the message points past the limit.
        if (row.size() > LXW_COL_MAX)
            return cellError(r, row.size() - 1, QStringLiteral("too many columns"));
        for (qsizetype c = 0; c < row.size(); ++c) {
            const auto at = lxw_row_t(r);
            const auto column = lxw_col_t(c);
            lxw_error error = LXW_NO_ERROR;
            // Anything that is neither text nor a whole number is read as a double.
            if (const auto *text = std::get_if<QString>(&row.at(c))) {
                if (text->isEmpty())
                    continue; // an empty text is an empty cell
                error = worksheet_write_string(sheet, at, column, xlsxCellText(*text).toUtf8().constData(), nullptr);
            } else if (const auto *whole = std::get_if<qint64>(&row.at(c))) {
                // Whole numbers beyond 2^53 are rounded by the conversion to double.
                error = worksheet_write_number(sheet, at, column, double(*whole), nullptr);
            } else {
                const double number = std::get<double>(row.at(c));
                // NaN and infinities stop the fill with an error instead of being written.
                if (!std::isfinite(number))
                    return cellError(r, c, QStringLiteral("not a finite number"));
                error = worksheet_write_number(sheet, at, column, number, nullptr);
            }
            if (error != LXW_NO_ERROR)
                return cellError(r, c, libraryError(error));
        }
    }
    // An empty text tells writeFile() that the sheet was filled.
    return {};
}

XlsxResult writeFile(const QString &path, const QList<XlsxRow> &rows)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return {false, {}, QStringLiteral("cannot create a workbook")};
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");
    // A missing sheet is reported like a fill error, so the workbook is still closed below.
    const QString fillError = sheet ? fill(sheet, rows) : QStringLiteral("cannot add a sheet");
    // workbook_close() writes the file and frees the workbook in every case.
    const lxw_error closed = workbook_close(workbook);
    // A fill error is reported ahead of a close error; either way the partly written file is
    // removed.
    if (!fillError.isEmpty()) {
        QFile::remove(path);
        return {false, {}, fillError};
    }
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        return {false, {}, libraryError(closed)};
    }
    return {true, {}, {}};
}

} // namespace

} // namespace toolkit

VARNELL_MODULE_EXPORT const void *varnell_xlsx_module()
{
    // Built once, and static so the returned pointer stays valid while the module stays loaded.
    static const toolkit::XlsxModule table{&toolkit::writeFile};
    return &table;
}

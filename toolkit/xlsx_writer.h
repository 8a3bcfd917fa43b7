#pragma once

#include <variant>

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

namespace toolkit {

// A cell: text (always a text cell, even when it looks like a number, so codes keep their digits),
// a whole number or a decimal number (numeric cells).
using XlsxCell = std::variant<QString, qint64, double>;
using XlsxRow = QList<XlsxCell>;

// The most characters one cell holds. A longer text is cut to it and ends in "…", so the cut shows and one long
// value (a pasted description) never stops the export of the rest.
inline constexpr qsizetype xlsxCellTextLimit = 32767;

// `text` as a cell holds it: cut to xlsxCellTextLimit with "…" as its last character when longer (never between
// the two halves of a character), and a NUL, which would end the cell's text there, shown as U+FFFD.
inline QString xlsxCellText(const QString &text)
{
    QString cell = text;
    cell.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
    if (cell.size() <= xlsxCellTextLimit)
        return cell;
    // Counted in UTF-16 units, so the cell is within the limit however its reader counts characters.
    qsizetype kept = xlsxCellTextLimit - 1;
    if (cell.at(kept - 1).isHighSurrogate())
        --kept;
    cell.truncate(kept);
    cell += QChar(u'\u2026');
    return cell;
}

struct XlsxResult {
    bool ok = false;
    QByteArray bytes; // the workbook, for xlsxBytes()
    QString error;
};

// One workbook with the single sheet "Sheet1"; row i of rows is sheet row i + 1, cells from column A on.
// Texts are written as xlsxCellText() gives them. Failures (a number that is not finite, too many rows, a file that
// cannot be written) come back in the result, with what failed; nothing is thrown.
XlsxResult writeXlsxFile(const QString &path, const QList<XlsxRow> &rows);
XlsxResult xlsxBytes(const QList<XlsxRow> &rows);

// xlsxBytes() off the UI thread (QtConcurrent), for big exports.
QFuture<XlsxResult> xlsxBytesAsync(QList<XlsxRow> rows);

} // namespace toolkit

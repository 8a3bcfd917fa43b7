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

struct XlsxResult {
    bool ok = false;
    QByteArray bytes; // the workbook, for xlsxBytes()
    QString error;
};

// One workbook with the single sheet "Sheet1"; row i of rows is sheet row i + 1, cells from column A on.
// Failures (a text over the cell limit, a number that is not finite, too many rows, a file that cannot be
// written) come back in the result; nothing is thrown.
XlsxResult writeXlsxFile(const QString &path, const QList<XlsxRow> &rows);
XlsxResult xlsxBytes(const QList<XlsxRow> &rows);

// xlsxBytes() off the UI thread (QtConcurrent), for big exports.
QFuture<XlsxResult> xlsxBytesAsync(QList<XlsxRow> rows);

} // namespace toolkit

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Reading back a workbook written by the XLSX writer, through the unzip tool.
namespace testlib {

struct Cell {
    QString type; // "s" for a shared text, empty for a number
    QString value;
    bool operator==(const Cell &) const = default;
};

// One member of the workbook's zip ("xl/worksheets/sheet1.xml"). required: a missing member fails the test;
// otherwise it reads as empty.
QByteArray unzipMember(const QString &xlsx, const QString &member, bool required = true);

// Cells of "Sheet1" by reference ("A1"), with texts resolved from the shared strings.
QMap<QString, Cell> readCells(const QString &xlsx);

} // namespace testlib

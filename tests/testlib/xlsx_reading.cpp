/*
 * Reads back an XLSX workbook by piping members out of its zip with the unzip tool and parsing the
 * XML with QXmlStreamReader. readCells first collects the shared strings, then walks the first
 * worksheet, files each value under its cell's r reference, and turns shared-string indexes into
 * their text.
 */
#include "testlib/xlsx_reading.h"

#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace testlib {

// required: a missing member fails the test; otherwise it reads as empty.
QByteArray unzipMember(const QString &xlsx, const QString &member, bool required)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, xlsx, member});
    // A timeout fails the test even when the member is optional. For an optional member that is
    // missing, unzip's nonzero exit is ignored and its empty output is returned.
    if (!unzip.waitForFinished(30000) || (required && unzip.exitCode() != 0)) {
        ADD_FAILURE() << "unzip failed for " << member.toStdString();
        return {};
    }
    return unzip.readAllStandardOutput();
}

static QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    // Each t element's text is appended in document order, so index n stored in a cell maps to
    // strings[n].
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == u"t")
            strings << reader.readElementText();
        else if (!reader.isStartElement())
            reader.readNext();
    }
    return strings;
}

// Cells by reference ("A1"), with texts resolved from the shared strings.
QMap<QString, Cell> readCells(const QString &xlsx)
{
    // A workbook without texts has no shared strings at all.
    const QStringList strings = sharedStrings(unzipMember(xlsx, u"xl/sharedStrings.xml"_s, false));
    QMap<QString, Cell> cells;
    QXmlStreamReader reader(unzipMember(xlsx, u"xl/worksheets/sheet1.xml"_s));
    QString ref;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        // ref and type come from the last c element seen, so each v is filed under its own cell.
        // For example, <c r="B2" t="s"><v>3</v></c> becomes B2 → {"s", strings[3]}, and an index
        // out of range gives an empty text.
        if (reader.isStartElement() && reader.name() == u"c") {
            ref = reader.attributes().value(u"r"_s).toString();
            type = reader.attributes().value(u"t"_s).toString();
        } else if (reader.isStartElement() && reader.name() == u"v") {
            const QString raw = reader.readElementText();
            cells.insert(ref, {type, type == u"s"_s ? strings.value(raw.toInt()) : raw});
        }
    }
    // A parse error ends the loop and fails the test, but the cells read before it are still
    // returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return cells;
}

} // namespace testlib

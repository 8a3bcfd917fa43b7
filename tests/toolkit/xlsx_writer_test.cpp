/*
 * Tests for toolkit's XLSX writer: writeXlsxFile writes a workbook to a path, and xlsxBytesAsync
 * returns the bytes through a QFuture. The testlib helpers read the written sheet back as a map
 * from cell reference to type and value, and can unzip single members of the workbook. Texts must
 * come back with type "s" however numeric they look, numbers with no type, and an empty text with
 * no cell at all. Failures return ok false with an error text and leave no file, and xlsxCellText
 * shows how long or NUL-bearing texts are stored.
 */
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "testlib/xlsx_reading.h"
#include "toolkit/xlsx_writer.h"

using namespace Qt::StringLiterals;
using toolkit::XlsxRow;

using testlib::Cell;
using testlib::readCells;
using testlib::unzipMember;

TEST(XlsxWriter, TextsStayTextsAndNumbersAreNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.xlsx"_s);
    // Each text looks like a number to a spreadsheet (a long digit run, leading zeros, a plus
    // sign, an exponent), and each must still be stored as text. Numbers are passed as qint64 or
    // double.
    const QList<XlsxRow> rows{
        {u"SKU"_s, u"Qty"_s, u"Price"_s},
        {u"356938035643809"_s, qint64(2), 12500.5},
        {u"00123"_s, qint64(-7), 0.1},
        {u"+919812345678"_s, u""_s, u"1e5"_s},
    };

    const toolkit::XlsxResult result = toolkit::writeXlsxFile(path, rows);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    // B4 is missing because the empty text in row 4 must produce no cell, and the key comparison
    // below catches any extra cell.
    const QMap<QString, Cell> expected{
        {u"A1"_s, {u"s"_s, u"SKU"_s}},   {u"B1"_s, {u"s"_s, u"Qty"_s}},
        {u"C1"_s, {u"s"_s, u"Price"_s}}, {u"A2"_s, {u"s"_s, u"356938035643809"_s}},
        {u"B2"_s, {u""_s, u"2"_s}},      {u"C2"_s, {u""_s, u"12500.5"_s}},
        {u"A3"_s, {u"s"_s, u"00123"_s}}, {u"B3"_s, {u""_s, u"-7"_s}},
        {u"C3"_s, {u""_s, u"0.1"_s}},    {u"A4"_s, {u"s"_s, u"+919812345678"_s}},
        {u"C4"_s, {u"s"_s, u"1e5"_s}},
    };
    const QMap<QString, Cell> cells = readCells(path);
    EXPECT_EQ(cells.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_EQ(cells.value(it.key()).type, it->type) << it.key().toStdString();
        EXPECT_EQ(cells.value(it.key()).value, it->value) << it.key().toStdString();
    }
    EXPECT_TRUE(unzipMember(path, u"xl/workbook.xml"_s).contains("name=\"Sheet1\""));
}

TEST(XlsxWriter, NoRowsGiveAnEmptySheet1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"empty.xlsx"_s);
    // With no rows the result holds only bytes. "PK" is the signature at the start of a ZIP
    // archive, and the bytes are written to a file so the reading helpers can open them.
    QFuture<toolkit::XlsxResult> future = toolkit::xlsxBytesAsync({});
    future.waitForFinished();
    const toolkit::XlsxResult result = future.result();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(result.bytes.startsWith("PK"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(result.bytes);
    file.close();

    EXPECT_TRUE(readCells(path).isEmpty());
    EXPECT_TRUE(unzipMember(path, u"xl/worksheets/sheet1.xml"_s).contains("<sheetData/>"));
    EXPECT_TRUE(unzipMember(path, u"xl/workbook.xml"_s).contains("name=\"Sheet1\""));
}

TEST(XlsxWriter, FailuresComeBackAsResults)
{
    QTemporaryDir dir;
    // Each case must fail: NaN and infinity as numbers, a folder that does not exist, and a row of
    // 20000 columns, more than the 16,384 a sheet allows.
    const struct {
        const char *name;
        QString path;
        QList<XlsxRow> rows;
    } cases[] = {
        {"NotANumber", dir.filePath(u"a.xlsx"_s), {{u"x"_s, std::numeric_limits<double>::quiet_NaN()}}},
        {"Infinite", dir.filePath(u"b.xlsx"_s), {{std::numeric_limits<double>::infinity()}}},
        {"MissingFolder", dir.filePath(u"no/such/folder/d.xlsx"_s), {{u"x"_s}}},
        {"TooManyColumns", dir.filePath(u"e.xlsx"_s), {XlsxRow(20000, u"x"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const toolkit::XlsxResult result = toolkit::writeXlsxFile(c.path, c.rows);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        // Nothing may be left at the target path after a failure, not even a partial file.
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

// A cell holds at most 32,767 characters: a longer text is cut to that with "…" last, whatever its characters; a
// character of two UTF-16 units is never split; a NUL would end the cell's text, and shows as U+FFFD instead.
TEST(XlsxWriter, TextsAreCutToTheCellLimitWithAMark)
{
    const QString emoji = u"\U0001F600"_s; // two UTF-16 units
    const QString atLimit(toolkit::xlsxCellTextLimit, u'a');
    const struct {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        {"AtTheLimit", atLimit, atLimit},
        {"OneOver", atLimit + u"b"_s, QString(toolkit::xlsxCellTextLimit - 1, u'a') + u"\u2026"_s},
        {"FarOver", QString(40000, u'z'), QString(toolkit::xlsxCellTextLimit - 1, u'z') + u"\u2026"_s},
        // The cut would fall between the two halves of the emoji: the emoji goes whole.
        {"PairAtTheCut", QString(toolkit::xlsxCellTextLimit - 2, u'a') + emoji + u"tail"_s,
         QString(toolkit::xlsxCellTextLimit - 2, u'a') + u"\u2026"_s},
        {"Nul", u"Ram\0esh"_s, u"Ram\uFFFDesh"_s},
        {"Short", u"=1+1"_s, u"=1+1"_s},
    };
    QTemporaryDir dir;
    QList<XlsxRow> rows;
    // Each case gets its own one-cell row, so case i ends up in cell A(i + 1).
    for (const auto &c : cases)
        rows.append({c.text});
    const QString path = dir.filePath(u"cut.xlsx"_s);
    const toolkit::XlsxResult result = toolkit::writeXlsxFile(path, rows);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QMap<QString, Cell> cells = readCells(path);
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Checks both the helper's result and what the written file holds for the same input.
        EXPECT_EQ(toolkit::xlsxCellText(cases[i].text), cases[i].expected);
        const Cell cell = cells.value(u"A"_s + QString::number(i + 1));
        EXPECT_EQ(cell.type, u"s"_s);
        EXPECT_EQ(cell.value, cases[i].expected);
    }
}

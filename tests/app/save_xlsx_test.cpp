/*
 * Tests exporting rows to an xlsx workbook in the Downloads folder through a global controller
 * wired with a fake clock, fake random and a download saver. exportRows runs the save, checks that
 * the busy flag goes true then false, and lists the saved files. The tests then read cells back
 * and check the toast text, the file name and the failures from a cell that cannot be written or a
 * saver that fails. A last test checks the range of the number in the file name.
 */
#include "testlib/frame_support.h"

#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "testlib/xlsx_reading.h"
#include "toolkit/download_saver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SaveXlsxTest : public FrameTest {
protected:
    QTemporaryDir downloadsDir;
    // Declared after downloadsDir so that the temporary path exists when the saver is built; files
    // go away with the directory.
    toolkit::DownloadsFolderSaver downloads{downloadsDir.path()};
    std::unique_ptr<GlobalController> global;

    void SetUp() override
    {
        FrameTest::SetUp();
        // The fixed clock gives the 2024-03-05 date in every file name.
        fakes.clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc()));
        GlobalControllerSeams s = seams();
        s.services.downloads = &downloads;
        global = std::make_unique<GlobalController>(std::move(s));
        // Starts false so that the recorded changes are exactly true, then false.
        global->isProcessing.set(false);
    }

    // Exports and waits for the end; returns the files in the Downloads folder.
    QStringList exportRows(QList<toolkit::XlsxRow> rows, const QString &name)
    {
        QList<bool> processing;
        global->isProcessing.subscribe(global.get(), [&] { processing << global->isProcessing.value(); });
        bool done = false;
        api_utils::saveXlsx(global.get(), std::move(rows), name, [&done] { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(processing, (QList<bool>{true, false}));
        return QDir(downloadsDir.path()).entryList(QDir::Files);
    }
};

TEST_F(SaveXlsxTest, RowsAreSavedInDownloadsUnderANumberedDatedName)
{
    // The name's number is the random value plus 1000: 51341 + 1000 = 52341.
    fakes.random.script({51341});
    const QStringList files = exportRows({{u"SKU"_s, u"Net"_s}, {u"356938035643809"_s, 20199.5}}, u"saleBills"_s);

    ASSERT_EQ(files, QStringList{u"saleBills_52341_2024-03-05.xlsx"_s});
    const QString path = QFileInfo(downloadsDir.filePath(files[0])).absoluteFilePath();
    EXPECT_EQ(ui.shown, QStringList{u"toast success: File Saved : "_s + path});
    const auto cells = testlib::readCells(path);
    EXPECT_EQ(cells.value(u"A1"_s).value, u"SKU"_s);
    // Type "s" shows the long SKU is written as text, keeping all its digits.
    EXPECT_EQ(cells.value(u"A2"_s), (testlib::Cell{u"s"_s, u"356938035643809"_s}));
    EXPECT_EQ(cells.value(u"B2"_s).value.toDouble(), 20199.5);
}

TEST_F(SaveXlsxTest, AnEmptyExportStillSavesAWorkbook)
{
    const QStringList files = exportRows({}, u"saleValue"_s);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(u"^saleValue_(\\d+)_2024-03-05\\.xlsx$"_s).match(files[0]).hasMatch());
    // With nothing scripted, the name gets 1000, the smallest number.
    EXPECT_EQ(files[0], u"saleValue_1000_2024-03-05.xlsx"_s) << "the smallest number the random part gives";
    const QString path = downloadsDir.filePath(files[0]);
    EXPECT_TRUE(testlib::unzipMember(path, u"xl/workbook.xml"_s).contains("name=\"Sheet1\""));
    EXPECT_TRUE(testlib::readCells(path).isEmpty());
    EXPECT_EQ(ui.shown.size(), 1);
}

TEST_F(SaveXlsxTest, AFailureSaysWhyAndClearsTheBusyFlag)
{
    // A cell that cannot be written fails the workbook: no file, and the toast names the cell.
    EXPECT_TRUE(exportRows({{u"x"_s, std::numeric_limits<double>::quiet_NaN()}}, u"saleReport"_s).isEmpty());
    // The NaN in row 1, column 2 fails the whole workbook.
    EXPECT_EQ(ui.shown, QStringList{u"toast error: File Not Saved : row 1, column 2: not a finite number"_s});
    // A Downloads folder that cannot be written fails the save, with the saver's reason.
    ui.shown.clear();
    toolkit::FakeDownloadSaver failing;
    failing.setFailure(u"disk full"_s);
    GlobalControllerSeams s = seams();
    s.services.downloads = &failing;
    // A new controller with the failing saver; its busy flag is cleared again so that exportRows's
    // true-then-false check still holds.
    global = std::make_unique<GlobalController>(std::move(s));
    global->isProcessing.set(false);
    exportRows({{u"x"_s}}, u"saleReport"_s);
    EXPECT_EQ(ui.shown, QStringList{u"toast error: File Not Saved : disk full"_s});
}

// One long text (a pasted description) is cut in its cell; the rest of the export is written as it is.
TEST_F(SaveXlsxTest, ATextOverTheCellLimitIsCutAndTheExportGoesOn)
{
    const QString longText = QString(40000, u'x');
    const QStringList files = exportRows({{u"Product"_s, u"SKU"_s}, {longText, u"A-1"_s}}, u"otherSale"_s);
    ASSERT_EQ(files.size(), 1);
    const auto cells = testlib::readCells(downloadsDir.filePath(files[0]));
    // The text is cut to the cell limit with an ellipsis as its last character.
    EXPECT_EQ(cells.value(u"A2"_s).value.size(), toolkit::xlsxCellTextLimit);
    EXPECT_TRUE(cells.value(u"A2"_s).value.endsWith(u"x\u2026"_s));
    EXPECT_EQ(cells.value(u"B2"_s).value, u"A-1"_s);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"toast success: File Saved : "_s));
}

TEST(XlsxFileName, NumberRunsFrom1000To100999)
{
    toolkit::FakeRandom random;
    // The tests show the random value is taken modulo 100000 before 1000 is added: 0 gives 1000,
    // 99999 gives 100999 and 100000 gives 1000 again.
    random.script({0, 99999, 100000});
    const QDateTime now(QDate(2024, 3, 5), QTime(1, 0), QTimeZone::utc());
    EXPECT_EQ(api_utils::xlsxFileName(u"a"_s, random, now).section(u'_', 1, 1), u"1000"_s);
    EXPECT_EQ(api_utils::xlsxFileName(u"a"_s, random, now).section(u'_', 1, 1), u"100999"_s);
    EXPECT_EQ(api_utils::xlsxFileName(u"a"_s, random, now).section(u'_', 1, 1), u"1000"_s);
}

} // namespace

// The date-range drawer of the invoice lists: it shows the controller's range, hands the user's range back and starts
// the list over, and swaps "Download Excel" for a progress bar while an export runs.
#include "lockedFiles/kit/range_drawer.h"

#include <memory>

#include <QDate>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/forms/date_range_field.h"
#include "testlib/qt_printers.h"
#include "toolkit/widgets/icon_font.h"

using namespace Qt::StringLiterals;

namespace {

// The parts of a list controller and of the global controller the drawer is bound to.
class ListOwner : public QObject {
public:
    toolkit::Rx<QString> fromDate{u"2024-03-01"_s};
    toolkit::Rx<QString> toDate{u"2024-03-31"_s};
    toolkit::Rx<bool> isProcessing{false};
    int restarts = 0;
    int downloads = 0;
};

std::unique_ptr<RangeDrawer> drawerOver(ListOwner *owner)
{
    RangeDrawer::Binding binding;
    binding.owner = owner;
    binding.from = &owner->fromDate;
    binding.to = &owner->toDate;
    binding.rangeChanged = [owner] { ++owner->restarts; };
    binding.download = [owner] { ++owner->downloads; };
    binding.processingOwner = owner;
    binding.processing = &owner->isProcessing;
    return std::make_unique<RangeDrawer>(binding);
}

// Given a drawer over a controller's range, when the controller or the user changes the range, then the drawer shows
// the controller's range, and only the user's choice sets it and starts the list over.
TEST(RangeDrawer, ShowsTheControllersRangeAndStartsOverOnTheUsersChoice)
{
    ListOwner owner;
    std::unique_ptr<RangeDrawer> drawer = drawerOver(&owner);
    const struct {
        const char *name;
        std::function<void()> step;
        QDate shownFrom;
        QString from;
        int restarts;
    } steps[] = {
        {"opened", [] {}, QDate(2024, 3, 1), u"2024-03-01"_s, 0},
        {"the controller moves", [&] { owner.fromDate.set(u"2024-02-10"_s); }, QDate(2024, 2, 10), u"2024-02-10"_s, 0},
        {"the user picks a start",
         [&] {
             drawer->range()->fromEdit()->setDate(QDate(2024, 3, 5));
             QTest::keyClick(drawer->range()->fromEdit(), Qt::Key_Enter);
         },
         QDate(2024, 3, 5), u"2024-03-05"_s, 1},
    };
    for (const auto &s : steps) {
        s.step();
        EXPECT_EQ(drawer->range()->fromEdit()->date(), s.shownFrom) << s.name;
        EXPECT_EQ(owner.fromDate(), s.from) << s.name;
        EXPECT_EQ(owner.toDate(), u"2024-03-31"_s) << s.name;
        EXPECT_EQ(owner.restarts, s.restarts) << s.name;
    }
}

// The download button, "Download Excel" after its download arrow (a glyph the installed icon font has), runs the
// export; while one runs the progress bar shows in its place.
TEST(RangeDrawer, DownloadGivesWayToProgressWhileAnExportRuns)
{
    ListOwner owner;
    std::unique_ptr<RangeDrawer> drawer = drawerOver(&owner);
    EXPECT_EQ(drawer->downloadButton()->text(), u"Download Excel"_s);
    EXPECT_FALSE(drawer->downloadButton()->icon().isNull());
    EXPECT_TRUE(
        toolkit::IconFont::supports(toolkit::IconFont::Family::MaterialIcons, common_tabs_display::downloadCodePoint));
    for (const bool busy : {false, true, false}) {
        owner.isProcessing.set(busy);
        EXPECT_EQ(drawer->downloadButton()->isHidden(), busy) << busy;
        EXPECT_EQ(drawer->progress()->isHidden(), !busy) << busy;
    }
    drawer->downloadButton()->click();
    EXPECT_EQ(owner.downloads, 1);
}

// Given a drawer bound without a download (the list exports from its own menu), then neither "Download Excel" nor the
// progress bar shows, whether an export runs or not, and the range still works.
TEST(RangeDrawer, WithoutADownloadShowsNeitherButtonNorProgress)
{
    ListOwner owner;
    RangeDrawer::Binding binding;
    binding.owner = &owner;
    binding.from = &owner.fromDate;
    binding.to = &owner.toDate;
    binding.rangeChanged = [&owner] { ++owner.restarts; };
    binding.processingOwner = &owner;
    binding.processing = &owner.isProcessing;
    RangeDrawer drawer(binding);
    for (const bool busy : {false, true, false}) {
        owner.isProcessing.set(busy);
        EXPECT_TRUE(drawer.downloadButton()->isHidden()) << busy;
        EXPECT_TRUE(drawer.progress()->isHidden()) << busy;
    }
    drawer.range()->toEdit()->setDate(QDate(2024, 4, 2));
    QTest::keyClick(drawer.range()->toEdit(), Qt::Key_Enter);
    EXPECT_EQ(owner.toDate(), u"2024-04-02"_s);
    EXPECT_EQ(owner.restarts, 1);
}

// Fields the screen adds sit between the range and the download button.
TEST(RangeDrawer, AddedFieldsSitAboveTheDownload)
{
    ListOwner owner;
    std::unique_ptr<RangeDrawer> drawer = drawerOver(&owner);
    auto *first = new QWidget;
    auto *second = new QWidget;
    drawer->addField(first);
    drawer->addField(second);
    const QLayout *column = drawer->layout();
    ASSERT_NE(column, nullptr);
    const int range = column->indexOf(drawer->range());
    EXPECT_LT(range, column->indexOf(first));
    EXPECT_LT(column->indexOf(first), column->indexOf(second));
    EXPECT_LT(column->indexOf(second), column->indexOf(drawer->downloadButton()));
}

} // namespace

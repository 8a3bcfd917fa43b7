// module_screen.h (under titled_list_page.h) needs ModuleController whole and does not include it.
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/kit/page_parts.h"
#include "lockedFiles/kit/titled_list_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/rx.h"
#include "toolkit/widgets/auto_fit_label.h"

// The parts the kit's pages are built from (lockedFiles/kit/page_parts.h) and the title of a page of one list under its
// own bar (lockedFiles/kit/titled_list_page.h), offscreen.

namespace {

using namespace Qt::StringLiterals;

// Given a page's title value, the bar's title and a titled list's bar title show it and follow each change.
TEST(PageParts, BarTitlesFollowTheTitleValue)
{
    toolkit::Rx<QString> title{u"Ledger"_s};
    const page_parts::TopBarPage parts = page_parts::topBarPage(title, u"ledgerBar"_s);
    std::unique_ptr<QWidget> page(parts.page);
    std::unique_ptr<QLabel> listTitle(titled_list_page::barTitle(title, u"listTitle"_s));
    EXPECT_EQ(parts.bar->objectName(), u"ledgerBar"_s);
    EXPECT_EQ(parts.title->objectName(), u"pageTitle"_s);
    EXPECT_EQ(listTitle->objectName(), u"listTitle"_s);
    EXPECT_TRUE(listTitle->font().bold());
    for (const char16_t *text : {u"Ledger", u"Ravi Kumar", u"", u"Ledger of Ravi Kumar, Surat"}) {
        title.set(QString::fromUtf16(text));
        EXPECT_EQ(parts.title->text(), QString::fromUtf16(text));
        EXPECT_EQ(listTitle->text(), QString::fromUtf16(text));
    }
    EXPECT_EQ(parts.column->itemAt(0)->widget(), parts.bar);
}

// Given a form's cells, the grid holds each one in order and leaves out the null ones; without a builder it is empty.
TEST(PageParts, FieldGridHoldsTheCellsGiven)
{
    struct Case {
        const char *name;
        QList<bool> cells; // true: a cell, false: a null one
        int held;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"three", {true, true, true}, 3},
        {"nulls left out", {true, false, true, false}, 2},
        {"only nulls", {false, false}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QWidget *> made;
        std::unique_ptr<QWidget> form(page_parts::fieldGrid(
            u"memberForm"_s,
            [&] {
                QList<QWidget *> cells;
                for (bool real : c.cells) {
                    QWidget *cell = real ? new QLineEdit : nullptr;
                    if (cell)
                        made.append(cell);
                    cells.append(cell);
                }
                return cells;
            },
            8));
        EXPECT_EQ(form->objectName(), u"memberForm"_s);
        ASSERT_EQ(form->layout()->count(), c.held);
        for (int i = 0; i < c.held; ++i)
            EXPECT_EQ(form->layout()->itemAt(i)->widget(), made.at(i));
        EXPECT_EQ(form->layout()->contentsMargins(), QMargins(8, 8, 8, 8));
    }
    std::unique_ptr<QWidget> empty(page_parts::fieldGrid(u"empty"_s, {}, 0));
    EXPECT_EQ(empty->layout()->count(), 0);
}

} // namespace

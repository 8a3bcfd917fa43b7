#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"

#include <functional>
#include <memory>
#include <utility>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;

namespace {

// The part of a list controller the date range is bound to.
class RangeOwner : public QObject {
public:
    toolkit::Rx<QString> fromDate{u"2024-03-01"_s};
    toolkit::Rx<QString> toDate{u"2024-03-31"_s};
    QList<std::pair<QString, QString>> chosen;

    void chooseRange(const QString &from, const QString &to) { chosen.append({from, to}); }
};

QString shown(const QDateEdit *edit)
{
    return edit->date().toString(u"yyyy-MM-dd"_s);
}

// The user puts a day into the edit and confirms it with Enter, as a typed or stepped day is taken.
void pick(QDateEdit *edit, const QDate &day)
{
    edit->setDate(day);
    QTest::keyClick(edit, Qt::Key_Enter);
}

TEST(FilterFieldsDateRange, ShowsTheControllersRangeAndHandsItTheUsersChoices)
{
    auto owner = std::make_unique<RangeOwner>();
    std::unique_ptr<DateRangeField> field(filter_fields::dateRange(owner.get()));

    // Each step changes the controller's range or picks a day in an edit, then reads what the field shows and what
    // the controller was handed.
    const struct {
        const char *name;
        std::function<void()> step;
        QString from;
        QString to;
        QList<std::pair<QString, QString>> chosen;
    } steps[] = {
        {"opened", [] {}, u"2024-03-01"_s, u"2024-03-31"_s, {}},
        {"the controller moves its start",
         [&] { owner->fromDate.set(u"2024-02-10"_s); },
         u"2024-02-10"_s,
         u"2024-03-31"_s,
         {}},
        {"a text that is no date leaves the edit",
         [&] { owner->toDate.set(u"soon"_s); },
         u"2024-02-10"_s,
         u"2024-03-31"_s,
         {}},
        {"the user picks a start after the end: earlier day first",
         [&] { pick(field->fromEdit(), QDate(2024, 4, 5)); },
         u"2024-04-05"_s,
         u"2024-03-31"_s,
         {{u"2024-03-31"_s, u"2024-04-05"_s}}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        owner->chosen.clear();
        s.step();
        EXPECT_EQ(shown(field->fromEdit()), s.from);
        EXPECT_EQ(shown(field->toEdit()), s.to);
        EXPECT_EQ(owner->chosen, s.chosen);
    }

    // Once the controller has gone, a pick is handed to nobody.
    owner.reset();
    pick(field->toEdit(), QDate(2024, 5, 1));
    EXPECT_EQ(shown(field->toEdit()), u"2024-05-01"_s);
}

// Given the field on its own, a range shown by code tells nothing; each day the user picks and confirms tells the
// range with the earlier day first; days outside 1970 to 2030 are held at those bounds.
TEST(DateRangeField, TellsOnlyTheUsersChoicesEarlierDayFirst)
{
    DateRangeField field;
    QList<std::pair<QString, QString>> told;
    QObject::connect(&field, &DateRangeField::rangeChosen, [&told](const QString &from, const QString &to) {
        told.append({from, to});
    });
    field.setRange(u"2024-03-01"_s, u"2024-03-31"_s);
    EXPECT_TRUE(told.isEmpty());

    const struct {
        const char *name;
        bool fromEdit;
        QDate day;
        QString shownFrom;
        QString shownTo;
        std::pair<QString, QString> range;
    } picks[] = {
        {"a later end",
         false,
         QDate(2024, 4, 15),
         u"2024-03-01"_s,
         u"2024-04-15"_s,
         {u"2024-03-01"_s, u"2024-04-15"_s}},
        {"a start after the end",
         true,
         QDate(2024, 5, 2),
         u"2024-05-02"_s,
         u"2024-04-15"_s,
         {u"2024-04-15"_s, u"2024-05-02"_s}},
        {"an end before 1970",
         false,
         QDate(1965, 6, 1),
         u"2024-05-02"_s,
         u"1970-01-01"_s,
         {u"1970-01-01"_s, u"2024-05-02"_s}},
        {"a start after 2030",
         true,
         QDate(2031, 1, 1),
         u"2030-01-01"_s,
         u"1970-01-01"_s,
         {u"1970-01-01"_s, u"2030-01-01"_s}},
    };
    for (const auto &p : picks) {
        SCOPED_TRACE(p.name);
        told.clear();
        pick(p.fromEdit ? field.fromEdit() : field.toEdit(), p.day);
        EXPECT_EQ(shown(field.fromEdit()), p.shownFrom);
        EXPECT_EQ(shown(field.toEdit()), p.shownTo);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.front(), p.range);
    }

    told.clear();
    field.setRange(u"2025-01-01"_s, u"not a day"_s);
    EXPECT_EQ(shown(field.fromEdit()), u"2025-01-01"_s);
    EXPECT_EQ(shown(field.toEdit()), u"1970-01-01"_s);
    EXPECT_TRUE(told.isEmpty());
}

// Given the field over a shown range, when the user steps or types a day, then nothing is told until the day is
// confirmed (Enter, or the focus leaving it) or picked in the calendar, and then the range is told once: six presses
// of Down ask for one list, not six. A day confirmed as it was, or a calendar opened and left, tells nothing.
TEST(DateRangeField, TellsARangeOnceItIsChosenNotOnEveryStep)
{
    QWidget window;
    auto *field = new DateRangeField(&window);
    auto *other = new QLineEdit(&window);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(field);
    column->addWidget(other);
    QList<std::pair<QString, QString>> told;
    QObject::connect(field, &DateRangeField::rangeChosen, [&told](const QString &from, const QString &to) {
        told.append({from, to});
    });
    field->setRange(u"2024-03-10"_s, u"2024-03-31"_s);
    window.resize(360, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QDateEdit *from = field->fromEdit();
    auto *text = from->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);

    const struct {
        const char *name;
        std::function<void()> steps;
        std::function<void()> confirm;
        QList<std::pair<QString, QString>> told;
    } cases[] = {
        {"six presses of Down, then Enter",
         [&] {
             for (int i = 0; i < 6; ++i)
                 QTest::keyClick(from, Qt::Key_Down);
         },
         [&] { QTest::keyClick(from, Qt::Key_Enter); },
         {{u"2024-03-04"_s, u"2024-03-31"_s}}},
        {"a day typed, then the focus leaves",
         [&] { QTest::keyClicks(from, u"12"_s); },
         [&] { other->setFocus(); },
         {{u"2024-03-12"_s, u"2024-03-31"_s}}},
        {"Enter on the day as it was", [] {}, [&] { QTest::keyClick(from, Qt::Key_Enter); }, {}},
        {"a day picked in the calendar",
         [] {},
         [&] {
             QCalendarWidget *calendar = from->calendarWidget();
             calendar->setSelectedDate(QDate(2024, 3, 20));
             QTest::keyClick(calendar->findChild<QAbstractItemView *>(), Qt::Key_Enter);
         },
         {{u"2024-03-20"_s, u"2024-03-31"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        from->setFocus();
        // The day part, as a click into it selects it.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
        QCoreApplication::processEvents();
        c.steps();
        QCoreApplication::processEvents();
        EXPECT_TRUE(told.isEmpty()) << "a step on the way is no choice";
        c.confirm();
        QCoreApplication::processEvents();
        EXPECT_EQ(told, c.told);
    }
}

// A list controller's range that takes each range it is handed, as the screens' controllers do (the field then
// shows it back while the user may still be typing).
class TakingRangeOwner : public QObject {
public:
    toolkit::Rx<QString> fromDate{u"2024-03-15"_s};
    toolkit::Rx<QString> toDate{u"2024-03-31"_s};
    QList<std::pair<QString, QString>> chosen;

    void chooseRange(const QString &from, const QString &to)
    {
        chosen.append({from, to});
        fromDate.set(from);
        toDate.set(to);
    }
};

// Given the date range of a filter drawer, when the user clicks anywhere into a day and types its digits, then the
// day is taken digit by digit: "01" as the 1st (a leading zero included), "10" as the 10th, a single "5" as the 5th.
TEST(DateRangeField, TypedDaysAreTakenDigitByDigitWhereverTheClickLands)
{
    const struct {
        const char *name;
        bool fromEdit;
        int clickX; // into the day part "15" or "31": its left edge, its middle, just after it
        QString typed;
        std::pair<QString, QString> range;
    } cases[] = {
        {"01 into the first day, clicked at its start", true, 2, u"01"_s, {u"2024-03-01"_s, u"2024-03-31"_s}},
        {"01 into the first day, clicked after it", true, 14, u"01"_s, {u"2024-03-01"_s, u"2024-03-31"_s}},
        {"10 into the first day", true, 8, u"10"_s, {u"2024-03-10"_s, u"2024-03-31"_s}},
        {"a single 5 into the first day", true, 8, u"5"_s, {u"2024-03-05"_s, u"2024-03-31"_s}},
        {"05 into the last day, before the first: earlier day first",
         false,
         2,
         u"05"_s,
         {u"2024-03-05"_s, u"2024-03-15"_s}},
        {"20 into the last day", false, 8, u"20"_s, {u"2024-03-15"_s, u"2024-03-20"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<TakingRangeOwner>();
        QWidget window;
        auto *field = filter_fields::dateRange(owner.get(), &window);
        field->setGeometry(0, 0, 360, 60);
        window.resize(360, 60);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QDateEdit *edit = c.fromEdit ? field->fromEdit() : field->toEdit();
        auto *text = edit->findChild<QLineEdit *>();
        ASSERT_NE(text, nullptr);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(c.clickX, text->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(edit, c.typed);
        // A single digit is taken as the edit is left.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCoreApplication::processEvents();
        ASSERT_FALSE(owner->chosen.isEmpty());
        EXPECT_EQ(owner->chosen.back(), c.range);
        EXPECT_EQ(shown(field->fromEdit()), c.range.first);
        EXPECT_EQ(shown(field->toEdit()), c.range.second);
    }
}

// Given the date range of a filter drawer, when a click lands on a day's frame (its left edge or the line above its
// text) rather than on the text, then the date stays and nothing is reloaded: the click selects the part nearest it,
// so the digits typed next replace that part.
TEST(DateRangeField, AClickOnADaysFrameMovesNoDateAndSelectsThePartNearIt)
{
    const struct {
        const char *name;
        QPoint at; // in the date edit, outside its text
    } cases[] = {
        {"left edge", {0, 15}},
        {"one pixel in from the left edge", {1, 15}},
        {"top edge over the day", {8, 0}},
        {"bottom edge over the day", {8, 29}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<TakingRangeOwner>();
        QWidget window;
        auto *field = filter_fields::dateRange(owner.get(), &window);
        field->setGeometry(0, 0, 360, 60);
        window.resize(360, 60);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QDateEdit *edit = field->fromEdit();
        edit->setFixedHeight(30);
        QCoreApplication::processEvents();
        ASSERT_FALSE(edit->findChild<QLineEdit *>()->geometry().contains(c.at)) << "the click is on the frame";
        QTest::mouseClick(edit, Qt::LeftButton, {}, c.at);
        QCoreApplication::processEvents();
        EXPECT_TRUE(owner->chosen.isEmpty());
        EXPECT_EQ(shown(edit), u"2024-03-15"_s);
        QTest::keyClicks(edit, u"01"_s);
        QTest::keyClick(edit, Qt::Key_Enter);
        QCoreApplication::processEvents();
        ASSERT_FALSE(owner->chosen.isEmpty());
        EXPECT_EQ(owner->chosen.back(), (std::pair<QString, QString>{u"2024-03-01"_s, u"2024-03-31"_s}));
    }
}

// The part of a list controller a filter drop-down hands its picks to.
class PickOwner : public QObject {
public:
    QStringList picked;

    void pick(const QString &id) { picked << id; }
};

// The rows a drop-down shows after `query` is typed into its search box.
QStringList rowsFor(toolkit::SearchableDropDownField *field, const QString &query)
{
    field->openPopup();
    toolkit::DropDownPopup *popup = field->popup();
    if (!popup)
        return {u"no popup"_s};
    QTest::keyClicks(popup->searchBox(), query);
    QStringList rows;
    const QAbstractItemModel *model = popup->list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    popup->close();
    return rows;
}

// Given a filter drop-down of either kind (entries set as the screen's values change, or fixed entries), then it
// carries its label and form name, its entries are found by their search key, and a pick hands the entry's id on
// while the controller lives.
TEST(FilterFieldsDropDown, IsNamedAndHandsEachPickToTheControllerWhileItLives)
{
    const QList<SearchableDropDown> entries{{u""_s, u"all"_s, u"All"_s, {}},
                                            {u"finance"_s, u"emi loan"_s, u"Finance"_s, {}}};
    const struct {
        const char *name;
        bool fixedEntries;
    } cases[] = {
        {"entries set as the screen's values change", false},
        {"fixed entries", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<PickOwner>();
        QWidget window;
        QPointer<PickOwner> guard(owner.get());
        toolkit::SearchableDropDownField *field =
            c.fixedEntries ? filter_fields::dropDown(u"Type"_s, u"filter1Finance"_s, entries,
                                                     [guard](const QString &id) {
                                                         if (guard)
                                                             guard->pick(id);
                                                     })
                           : filter_fields::dropDown(u"Type"_s, u"filter1Finance"_s, owner.get(), &PickOwner::pick);
        field->setParent(&window);
        if (!c.fixedEntries)
            field->setEntries(common_utils::toDropDownEntries(entries));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        EXPECT_EQ(field->objectName(), u"filter1Finance"_s);
        EXPECT_EQ(field->label(), u"Type"_s);
        EXPECT_EQ(field->entries().size(), 2);
        // "loan" is only in the search key.
        EXPECT_EQ(rowsFor(field, u"loan"_s), QStringList{u"Finance"_s});

        emit field->entrySelected(field->entries().at(1));
        EXPECT_EQ(owner->picked, QStringList{u"finance"_s});
        owner.reset();
        emit field->entrySelected(field->entries().at(0));
    }
}

} // namespace

#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/forms/filter_fields.h"

#include <functional>
#include <memory>
#include <utility>

#include <QDate>
#include <QDateEdit>
#include <QList>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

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
         [&] { field->fromEdit()->setDate(QDate(2024, 4, 5)); },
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
    field->toEdit()->setDate(QDate(2024, 5, 1));
    EXPECT_EQ(shown(field->toEdit()), u"2024-05-01"_s);
}

// Given the field on its own, a range shown by code tells nothing; each day the user picks tells the range with the
// earlier day first; days outside 1970 to 2030 are held at those bounds.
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
        (p.fromEdit ? field.fromEdit() : field.toEdit())->setDate(p.day);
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

} // namespace

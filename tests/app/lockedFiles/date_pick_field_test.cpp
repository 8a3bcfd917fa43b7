#include "lockedFiles/forms/date_pick_field.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

// The date of a bill picked on a calendar (lockedFiles/forms/date_pick_field.h), offscreen.

namespace {

using namespace Qt::StringLiterals;

// Given a bill started at a time of day, each date set shows as "EEE, dd-MM-yyyy", goes to the form as "y-MM-dd"
// and keeps the time it started with; an invalid date changes nothing.
TEST(DatePickField, ShowsAndGivesThePickedDateKeepingTheTime)
{
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 30, 15));
    DatePickField field(start);
    EXPECT_EQ(field.text(), u"Tue, 05-03-2024"_s);
    EXPECT_EQ(field.formValue().toString(), u"2024-03-05"_s);

    struct Case {
        QDate date;
        const char16_t *shown;
        const char16_t *value;
    };
    const Case cases[] = {
        {QDate(2024, 2, 29), u"Thu, 29-02-2024", u"2024-02-29"},
        {QDate(2023, 12, 31), u"Sun, 31-12-2023", u"2023-12-31"},
        {QDate(2025, 1, 1), u"Wed, 01-01-2025", u"2025-01-01"},
        // Not a date: the one shown before stays.
        {QDate(2025, 2, 30), u"Wed, 01-01-2025", u"2025-01-01"},
        {QDate(), u"Wed, 01-01-2025", u"2025-01-01"},
    };
    for (const Case &c : cases) {
        field.setDate(c.date);
        EXPECT_EQ(field.text(), QString::fromUtf16(c.shown)) << c.date.toString().toStdString();
        EXPECT_EQ(field.formValue().toString(), QString::fromUtf16(c.value));
        EXPECT_EQ(field.dateTime().time(), QTime(14, 30, 15));
    }
}

// Given the field's picker, a press opens the calendar on the date shown, and a day clicked there becomes the date
// and closes the calendar.
TEST(DatePickField, CalendarOpensOnTheDateAndTakesTheClickedDay)
{
    QWidget page;
    auto *field = new DatePickField(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), &page);
    page.show();
    emit field->trailingActionTriggered();
    QPointer<QCalendarWidget> calendar = field->findChild<QCalendarWidget *>(u"saleDateCalendar"_s);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 5));

    emit calendar->clicked(QDate(2024, 3, 18));
    EXPECT_EQ(field->text(), u"Mon, 18-03-2024"_s);
    EXPECT_EQ(field->dateTime(), QDateTime(QDate(2024, 3, 18), QTime(9, 0)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calendar.isNull(); }, 2000));
}

} // namespace

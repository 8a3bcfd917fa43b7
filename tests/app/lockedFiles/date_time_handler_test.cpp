#include "lockedFiles/date_time_handler.h"

#include <ctime>
#include <initializer_list>
#include <optional>

#include <QLocale>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

namespace dth = date_time_handler;

namespace {

// Runs a test in a given time zone through TZ, as the process would start there, and puts the old zone back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_oldZone(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_oldZone);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_hadZone;
    QByteArray m_oldZone;
};

// The shop's own zone, UTC+5:30 with no daylight saving.
class DatesInKolkata : public ::testing::Test {
protected:
    ScopedTimeZone m_zone{"Asia/Kolkata"};
};

// A zone west of UTC with daylight saving.
class DatesInNewYork : public ::testing::Test {
protected:
    ScopedTimeZone m_zone{"America/New_York"};
};

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A 24-character record id created at `secondsSinceEpoch`.
QString idAt(qint64 secondsSinceEpoch)
{
    return QStringLiteral("%1").arg(secondsSinceEpoch, 8, 16, QLatin1Char('0')) + QStringLiteral("a1b2c3d4e5f6a7b8");
}

// A date text as the screens show it: whole, and its day, month and year alone.
struct ShownDate {
    const char *text;
    const char *full;
    const char *day;
    const char *month;
    const char *year;
};

void expectShownDates(std::initializer_list<ShownDate> cases)
{
    for (const ShownDate &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(dth::myNowDateForUser(text), QString::fromLatin1(c.full)) << c.text;
        EXPECT_EQ(dth::myNowOnlyDateForUser(text), QString::fromLatin1(c.day)) << c.text;
        EXPECT_EQ(dth::myNowOnlyMonthForUser(text), QString::fromLatin1(c.month)) << c.text;
        EXPECT_EQ(dth::myNowOnlyYearForUser(text), QString::fromLatin1(c.year)) << c.text;
    }
}

TEST_F(DatesInKolkata, ZoneIsInEffect)
{
    EXPECT_EQ(utc(2024, 3, 5).toLocalTime().time(), QTime(5, 30));
}

TEST_F(DatesInKolkata, DateForInputUsesTheValuesOwnCalendarDate)
{
    EXPECT_EQ(dth::myDateForInput(local(2024, 3, 5, 14, 7, 9)), QStringLiteral("2024-03-05"));
    // 22:00 UTC is already 6 March here, but a UTC value keeps its UTC date.
    EXPECT_EQ(dth::myDateForInput(utc(2024, 3, 5, 22)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(dth::myDateForInput(local(2024, 12, 31, 23, 59, 59)), QStringLiteral("2024-12-31"));
    EXPECT_EQ(dth::myDateForInput(QDateTime()), QString());
}

TEST_F(DatesInKolkata, TodayIsTheLocalDateOfTheClock)
{
    // 20:00 UTC on 5 March is 01:30 on 6 March here.
    dth::setClock([] { return utc(2024, 3, 5, 20); });
    const QString today = dth::myTodayDate();
    const QDateTime now = dth::currentDateTime();
    dth::setClock({});
    EXPECT_EQ(today, QStringLiteral("2024-03-06"));
    EXPECT_EQ(now, utc(2024, 3, 5, 20));
    EXPECT_LE(qAbs(dth::currentDateTime().secsTo(QDateTime::currentDateTime())), 5);

    EXPECT_EQ(dth::myTodayDate(utc(2024, 3, 5, 18, 29, 59)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(dth::myTodayDate(utc(2024, 3, 5, 18, 30)), QStringLiteral("2024-03-06"));
}

TEST_F(DatesInKolkata, DateTimeTextIsReadAsUtcAndGivenInLocalTime)
{
    const auto read = dth::myNowDateTimeForInput(QStringLiteral("2024-03-05 14:07:09"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*read, local(2024, 3, 5, 19, 37, 9));
    EXPECT_EQ(*read, utc(2024, 3, 5, 14, 7, 9));

    // Whatever follows the pattern's fields is ignored.
    EXPECT_EQ(dth::myNowDateTimeForInput(QStringLiteral("2024-03-05 22:00:00.000Z")), local(2024, 3, 6, 3, 30));
}

TEST_F(DatesInKolkata, DateTextIsUtcMidnightInLocalTime)
{
    EXPECT_EQ(dth::myNowDateForFilter(QStringLiteral("2024-03-05")), local(2024, 3, 5, 5, 30));
    EXPECT_EQ(dth::myNowDateForFilter(QStringLiteral("2024-03-05 22:00:00.000Z")), local(2024, 3, 5, 5, 30));
}

TEST_F(DatesInKolkata, TextsThatDoNotBeginWithThePatternFail)
{
    const char *dateTexts[] = {"",           "2024-3-5",   "05-03-2024", "2024/03/05", "24-03-05",
                               "2024-13-01", "2024-02-30", "2023-02-29", "abcd-ef-gh", "2024-03-0"};
    for (const char *text : dateTexts) {
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(dth::myNowDateForFilter(t), std::nullopt) << text;
        EXPECT_EQ(dth::myNowDateForUser(t), std::nullopt) << text;
        EXPECT_EQ(dth::myNowOnlyDateForUser(t), std::nullopt) << text;
        EXPECT_EQ(dth::myNowOnlyMonthForUser(t), std::nullopt) << text;
        EXPECT_EQ(dth::myNowOnlyYearForUser(t), std::nullopt) << text;
    }
    const char *dateTimeTexts[] = {"2024-03-05",          "2024-03-05T14:07:09", "2024-03-05 14:07",
                                   "2024-03-05 24:00:00", "2024-03-05 14:60:00", "2024-03-05 1:07:09",
                                   "2024-02-30 10:00:00"};
    for (const char *text : dateTimeTexts)
        EXPECT_EQ(dth::myNowDateTimeForInput(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST_F(DatesInKolkata, DatesForTheUserAreDayMonthYearOfTheLocalDate)
{
    expectShownDates({
        // The time part is ignored, although 22:00 UTC is already 6 March here.
        {"2024-03-05 22:00:00.000Z", "05-Mar-2024", "05", "Mar", "2024"},
        {"2024-03-05", "05-Mar-2024", "05", "Mar", "2024"},
        {"2024-01-01", "01-Jan-2024", "01", "Jan", "2024"},
        {"2024-12-31", "31-Dec-2024", "31", "Dec", "2024"},
        {"2024-02-29", "29-Feb-2024", "29", "Feb", "2024"},
    });
}

TEST_F(DatesInKolkata, MonthNamesStayEnglishUnderAnotherLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
    const auto month = dth::myNowOnlyMonthForUser(QStringLiteral("2024-03-05"));
    const auto time = dth::mongoIdTime(idAt(1709633984));
    QLocale::setDefault(previous);
    EXPECT_EQ(month, QStringLiteral("Mar"));
    EXPECT_EQ(time, QStringLiteral("3:49:44 PM"));
}

TEST_F(DatesInKolkata, RangePickerGivesTheTwoCalendarDates)
{
    EXPECT_EQ(dth::dateFromRangePicker(local(2024, 3, 5), local(2024, 3, 9, 23, 59, 59)),
              QStringList({QStringLiteral("2024-03-05"), QStringLiteral("2024-03-09")}));
    EXPECT_EQ(dth::dateFromRangePicker(local(1970, 1, 1), local(2030, 1, 1)),
              QStringList({QStringLiteral("1970-01-01"), QStringLiteral("2030-01-01")}));
    EXPECT_EQ(dth::dateFromRangePicker(QDateTime(), local(2030, 1, 1)),
              QStringList({QString(), QStringLiteral("2030-01-01")}));
}

TEST_F(DatesInKolkata, DaysBetweenCountsCalendarDays)
{
    const struct {
        QDateTime from;
        QDateTime to;
        int days;
    } cases[] = {
        {local(2024, 3, 5, 23, 59), local(2024, 3, 6, 0, 1), 1},
        {local(2024, 3, 5, 10), local(2024, 3, 5, 22), 0},
        {local(2024, 3, 6), local(2024, 3, 5), -1},
        {local(2024, 3, 6, 23, 59), local(2024, 3, 5, 0, 1), -1},
        {local(2023, 12, 31), local(2024, 3, 1), 61},
        {local(2024, 3, 1), local(2023, 3, 1), -366},
        // Each value counts by its own calendar date: 22:00 UTC on 5 March is 5 March, not the local 6 March.
        {utc(2024, 3, 5, 22), local(2024, 3, 6, 1), 1},
        {QDateTime(), local(2024, 3, 6), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dth::daysBetween(c.from, c.to), c.days)
            << c.from.toString(Qt::ISODate).toStdString() << " -> " << c.to.toString(Qt::ISODate).toStdString();
}

TEST_F(DatesInKolkata, RecordIdGivesTheLocalTimeOfCreation)
{
    const struct {
        qint64 seconds;
        const char *time;
    } cases[] = {
        {1709633984, "3:49:44 PM"},  // 2024-03-05 10:19:44 UTC
        {1709663400, "12:00:00 AM"}, // 18:30:00 UTC is local midnight
        {1709620200, "12:00:00 PM"}, // 06:30:00 UTC is local noon
        {1709620199, "11:59:59 AM"}, {0, "5:30:00 AM"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dth::mongoIdTime(idAt(c.seconds)), QString::fromLatin1(c.time)) << c.seconds;
    EXPECT_EQ(dth::mongoIdTime(QStringLiteral("65E6F1C0")), QStringLiteral("3:49:44 PM"));

    for (const char *id : {"", "65e6f1c", "65e6f1cg00000000", "-5e6f1c000000000", " 65e6f1c0", "0x65e6f1"})
        EXPECT_EQ(dth::mongoIdTime(QString::fromLatin1(id)), std::nullopt) << id;
}

// West of UTC a date text's UTC midnight falls on the evening before, but the day shown is the day written: a
// record's day is the shop's, and a picked filter date is shown as picked.
TEST_F(DatesInNewYork, DateTextsShowTheDayAsWritten)
{
    EXPECT_EQ(dth::myNowDateForFilter(QStringLiteral("2024-03-05")), local(2024, 3, 4, 19));
    expectShownDates({
        {"2024-03-05", "05-Mar-2024", "05", "Mar", "2024"},
        {"2024-01-01 10:00:00.000Z", "01-Jan-2024", "01", "Jan", "2024"},
        {"2024-01-01T00:00:00.000", "01-Jan-2024", "01", "Jan", "2024"},
        {"1990-05-17T00:00:00.000Z", "17-May-1990", "17", "May", "1990"},
    });
}

TEST_F(DatesInNewYork, DaysBetweenAbsorbsTheDaylightSavingHour)
{
    // Clocks go forward on 10 March 2024 (a 23-hour day) and back on 3 November (a 25-hour day).
    EXPECT_EQ(dth::daysBetween(local(2024, 3, 9, 12), local(2024, 3, 11, 12)), 2);
    EXPECT_EQ(dth::daysBetween(local(2024, 3, 10), local(2024, 3, 11)), 1);
    EXPECT_EQ(dth::daysBetween(local(2024, 11, 2), local(2024, 11, 4)), 2);
    EXPECT_EQ(dth::daysBetween(local(2024, 11, 4), local(2024, 11, 3)), -1);
    EXPECT_EQ(dth::daysBetween(local(2024, 1, 1), local(2024, 12, 31)), 365);
}

TEST_F(DatesInNewYork, RecordIdTimeFollowsTheZone)
{
    EXPECT_EQ(dth::mongoIdTime(idAt(1709633984)), QStringLiteral("5:19:44 AM"));
    // 2024-07-01 16:00:00 UTC is noon in daylight-saving time.
    EXPECT_EQ(dth::mongoIdTime(idAt(1719849600)), QStringLiteral("12:00:00 PM"));
}

} // namespace

/*
 * Checks how DateTimeValue reads ISO-8601 text and writes it back. A table of texts drives a
 * parameterized round-trip test, where each text must either come back in one exact form or be
 * refused. A value given with a zone or offset is held in UTC and written with Z; a value without
 * a zone keeps its wall-clock fields and is written without Z. The other tests pin the process
 * time zone with ScopedTimeZone, so their results for QDateTime conversion and date-only text do
 * not depend on the machine's zone.
 */
#include "dataModels/core/date_time_value.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

using records::DateTimeValue;

namespace {

// One table row: the input text and the exact text toIsoText must give back.
struct RoundTrip {
    const char *text;
    const char *written; // nullptr: the text must be rejected
};

// Lets gtest print a row as its quoted input text in failure messages.
std::ostream &operator<<(std::ostream &out, const RoundTrip &roundTrip)
{
    return out << '"' << roundTrip.text << '"';
}

// Three fractional digits are the fewest written. Six are written only when the microseconds are
// not whole milliseconds, so .123000 writes .123 and .000100 stays as it is. A comma before the
// fraction and a lowercase t or z are accepted. Year 0 at +01:00 moves back into year -1, and a
// year past 9999 is written with a sign and six digits.
const RoundTrip kRoundTrips[] = {
    // Zone given: held in UTC, written with milliseconds and Z.
    {"2024-03-05T10:19:44Z", "2024-03-05T10:19:44.000Z"},
    {"2024-03-05T10:19:44.123Z", "2024-03-05T10:19:44.123Z"},
    {"2024-03-05T10:19:44.5Z", "2024-03-05T10:19:44.500Z"},
    {"2024-03-05T10:19:44.123456Z", "2024-03-05T10:19:44.123456Z"},
    {"2024-03-05T10:19:44.000100Z", "2024-03-05T10:19:44.000100Z"},
    {"2024-03-05T10:19:44.123000Z", "2024-03-05T10:19:44.123Z"},
    // Digits beyond the sixth are cut, not rounded.
    {"2024-03-05T10:19:44.1234567Z", "2024-03-05T10:19:44.123456Z"},
    {"2024-03-05T10:19:44.9999999999Z", "2024-03-05T10:19:44.999999Z"},
    {"2024-03-05T10:19:44,25Z", "2024-03-05T10:19:44.250Z"},
    {"2024-03-05t10:19:44z", "2024-03-05T10:19:44.000Z"},
    // Offsets are converted to UTC, with or without colon, with or without minutes.
    {"2024-03-05T10:19:44+05:30", "2024-03-05T04:49:44.000Z"},
    {"2024-03-05T10:19:44+0530", "2024-03-05T04:49:44.000Z"},
    {"2024-03-05T10:19:44+05", "2024-03-05T05:19:44.000Z"},
    {"2024-03-05T10:19:44.5-00:00", "2024-03-05T10:19:44.500Z"},
    {"2024-03-05T02:00:00+05:30", "2024-03-04T20:30:00.000Z"},
    {"2024-12-31T22:00:00-05:00", "2025-01-01T03:00:00.000Z"},
    {"2024-03-01T01:00:00+02:00", "2024-02-29T23:00:00.000Z"},
    {"0000-01-01T00:30:00+01:00", "-000001-12-31T23:30:00.000Z"},
    // No zone: held as local wall-clock fields, written without Z.
    {"2024-03-05", "2024-03-05T00:00:00.000"},
    {"2024-03-05T10:19:44", "2024-03-05T10:19:44.000"},
    {"2024-03-05 10:19", "2024-03-05T10:19:00.000"},
    {"2024-03-05T10", "2024-03-05T10:00:00.000"},
    {"2024-03-05T101944", "2024-03-05T10:19:44.000"},
    {"2024-03-05T1019", "2024-03-05T10:19:00.000"},
    {"2024-03-05T10:19:44.000001", "2024-03-05T10:19:44.000001"},
    // Calendar edges and years outside four digits.
    {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00.000Z"},
    {"2000-02-29", "2000-02-29T00:00:00.000"},
    {"0900-01-01T00:00:00Z", "0900-01-01T00:00:00.000Z"},
    {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000Z"},
    {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
    {"+002024-03-05T10:19:44Z", "2024-03-05T10:19:44.000Z"},
    {"+012345-01-01T00:00:00Z", "+012345-01-01T00:00:00.000Z"},
    {"-000001-12-31", "-000001-12-31T00:00:00.000"},
    {"9999-12-31T23:00:00-05:00", "+010000-01-01T04:00:00.000Z"},
    // Rejected: not ISO-8601, or a field out of range.
    {"", nullptr},
    {"2024", nullptr},
    {"2024-03", nullptr},
    {"2024-3-5", nullptr},
    {"24-03-05", nullptr},
    {"2024/03/05", nullptr},
    {"20240305", nullptr},
    {" 2024-03-05", nullptr},
    {"2024-03-05 ", nullptr},
    {"2024-13-01", nullptr},
    {"2024-00-10", nullptr},
    {"2024-01-00", nullptr},
    {"2024-02-30", nullptr},
    {"2023-02-29", nullptr},
    {"1900-02-29", nullptr},
    {"2024-04-31", nullptr},
    {"2024-03-05T25:00:00Z", nullptr},
    {"2024-03-05T24:00:00", nullptr},
    {"2024-03-05T10:60:00", nullptr},
    {"2024-03-05T10:19:60", nullptr},
    {"2024-03-05T", nullptr},
    {"2024-03-05T1", nullptr},
    {"2024-03-05T10:1", nullptr},
    {"2024-03-05T10.5", nullptr},
    {"2024-03-05T10:19:44.", nullptr},
    {"2024-03-05T10:19:44Zjunk", nullptr},
    {"2024-03-05Z", nullptr},
    {"2024-03-05T10:19:44+24:00", nullptr},
    {"2024-03-05T10:19:44+05:60", nullptr},
    {"2024-03-05T10:19:44+5", nullptr},
    {"2024-03-05T10:19:44 +05:30", nullptr},
    {"+999999-12-31T23:00:00-05:00", nullptr},
    {"+12345-01-01", nullptr},
    // The server's usual form is read by a shorter road; it must refuse the same things.
    {"2024-02-30T00:00:00.000Z", nullptr},
    {"2024-13-05T10:19:44.000Z", nullptr},
    {"2024-03-05T24:00:00.000Z", nullptr},
    {"2024-03-05T10:60:44.000Z", nullptr},
    {"2024-03-05T10:19:60.000Z", nullptr},
    {"2024-03-05T10:19:44.00aZ", nullptr},
    {"2024-03-05X10:19:44.000Z", nullptr},
    {"2024-03-05T10:19:44.000+", nullptr},
    {"2024-03-05\xE2\x80\x8B", nullptr},
};

// Runs each row of kRoundTrips as its own test case.
class DateTimeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// A refused text must give no value. An accepted text must write the expected form and read back
// to an equal value, so the written form loses nothing the value holds.
TEST_P(DateTimeRoundTrip, ReadsAndWritesBack)
{
    const RoundTrip &roundTrip = GetParam();
    const std::optional<DateTimeValue> value = DateTimeValue::fromIsoText(roundTrip.text);
    if (!roundTrip.written) {
        // gtest evaluates the message only when the expectation fails, which is when a value
        // exists, so the empty optional is never dereferenced here.
        EXPECT_FALSE(value.has_value()) << value->toIsoText();
        return;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toIsoText(), roundTrip.written);
    // What is written reads back to the same value.
    EXPECT_EQ(DateTimeValue::fromIsoText(value->toIsoText()), value);
}

INSTANTIATE_TEST_SUITE_P(IsoTexts, DateTimeRoundTrip, ::testing::ValuesIn(kRoundTrips));

// Sets the process time zone for the life of the object.
class ScopedTimeZone {
public:
    // Saves TZ, and whether it was set at all, before replacing it. tzset makes the C runtime
    // reread TZ so that local-time conversions use the new zone at once.
    explicit ScopedTimeZone(const char *zone)
        : m_previous(qgetenv("TZ"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Restores TZ exactly: a variable that was unset before is unset again rather than left empty.
    // tzset runs again so later tests see the original zone.
    ~ScopedTimeZone()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Kolkata is UTC+05:30 with no daylight saving. So 20:00Z shows as 01:30 the next day, and local
// midnight on 2024-03-05 is 18:30Z the day before. The QDateTime holds only milliseconds, so
// .123456 shows as .123.
TEST(DateTimeValue, ConvertsToQDateTimeKeepingTheForm)
{
    const ScopedTimeZone kolkata("Asia/Kolkata");
    const DateTimeValue utc = *DateTimeValue::fromIsoText("2024-03-05T20:00:00.123456Z");
    EXPECT_EQ(utc.toQDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(utc.toUtc().toString(Qt::ISODateWithMs), QStringLiteral("2024-03-05T20:00:00.123Z"));
    EXPECT_EQ(utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-03-06 01:30"));

    const DateTimeValue local = *DateTimeValue::fromIsoText("2024-03-05");
    // A value with no zone converts to a QDateTime in local time, not UTC.
    EXPECT_EQ(local.toQDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-03-05 00:00"));
    EXPECT_EQ(local.toUtc().toString(Qt::ISODate), QStringLiteral("2024-03-04T18:30:00Z"));
}

// The same zone-less text keeps hour 10 and its written form under three process zones, which
// shows it is held as fields and not as an instant.
TEST(DateTimeValue, LocalTextsKeepTheirFieldsWhateverTheZone)
{
    for (const char *zone : {"UTC", "Asia/Kolkata", "America/New_York"}) {
        const ScopedTimeZone scoped(zone);
        const DateTimeValue local = *DateTimeValue::fromIsoText("2024-03-05T10:19:44");
        EXPECT_EQ(local.toIsoText(), "2024-03-05T10:19:44.000") << zone;
        EXPECT_EQ(local.toQDateTime().time().hour(), 10) << zone;
    }
}

TEST(DateTimeValue, BuildsFromQDateTime)
{
    const ScopedTimeZone kolkata("Asia/Kolkata");
    // The offset is 5*3600+1800 seconds, which is +05:30, so 10:19:44.007 becomes 04:49:44.007Z.
    // The local QDateTime that follows stays zone-less.
    const QDateTime offset(QDate(2024, 3, 5), QTime(10, 19, 44, 7), QTimeZone(5 * 3600 + 1800));
    EXPECT_EQ(DateTimeValue::fromQDateTime(offset)->toIsoText(), "2024-03-05T04:49:44.007Z");
    const QDateTime local(QDate(2024, 3, 5), QTime(10, 19), Qt::LocalTime);
    EXPECT_EQ(DateTimeValue::fromQDateTime(local)->toIsoText(), "2024-03-05T10:19:00.000");
    // QDate counts 1 BCE as year -1, ISO-8601 as year 0.
    const QDateTime bce(QDate(-1, 6, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(DateTimeValue::fromQDateTime(bce)->toIsoText(), "0000-06-01T00:00:00.000Z");
    EXPECT_EQ(DateTimeValue::fromQDateTime(bce)->toQDateTime(), bce);
    // An invalid QDateTime gives no value.
    EXPECT_FALSE(DateTimeValue::fromQDateTime(QDateTime()).has_value());
}

TEST(DateTimeValue, DateTextTakesTheFieldsAsHeld)
{
    const ScopedTimeZone kolkata("Asia/Kolkata");
    // Late in the UTC day is already the next day in Kolkata; the written date stays the UTC one.
    EXPECT_EQ(DateTimeValue::fromIsoText("2024-03-05T22:00:00Z")->toDateText(), "2024-03-05");
    // A three-digit year is zero-padded to four digits in the date text.
    EXPECT_EQ(DateTimeValue::fromIsoText("0900-01-02T00:00:00Z")->toDateText(), "0900-01-02");
    // 01:00 at +05:30 is 19:30Z on the 4th, and the value is held in UTC, so the written date is
    // 2024-03-04.
    EXPECT_EQ(DateTimeValue::fromIsoText("2024-03-05T01:00:00+05:30")->toDateText(), "2024-03-04");
}

} // namespace

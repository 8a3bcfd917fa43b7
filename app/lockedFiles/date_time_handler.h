#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Dates as the screens show them and as the server receives them.
//
// Dates go to the server as "y-MM-dd" (2024-03-05) and are shown as "dd-MMM-y" (05-Mar-2024), month names always in
// English whatever the system locale. Date texts coming back ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss") are read field by
// field, whatever follows the fields ignored. A date shown to the user is the calendar date the text begins with, as
// written, in every zone (a record's day is the shop's day, and a picked filter date is shown as picked); the
// date-time readers take the fields as UTC and give local time.
//
// Failures: a function that reads a text returns std::nullopt when the text does not begin with the fields its
// pattern needs (four-digit year, two-digit month, day, hour, minute and second, the separators as written) or when
// those fields name no real date or time. Nothing here throws.
namespace date_time_handler {

// Where "now" comes from; tests set a fixed clock. An empty clock means the system clock.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime currentDateTime();

// `dateTime`'s own calendar date (in its own UTC or local time) as "y-MM-dd"; an invalid date-time gives an empty text.
QString myDateForInput(const QDateTime &dateTime);

// Today's local date as "y-MM-dd", from the clock or from `now`.
QString myTodayDate();
QString myTodayDate(const QDateTime &now);

// A text beginning "yyyy-MM-dd HH:mm:ss", read as UTC, as a local date-time.
std::optional<QDateTime> myNowDateTimeForInput(const QString &text);

// A text beginning "yyyy-MM-dd": UTC midnight of that date as a local date-time.
std::optional<QDateTime> myNowDateForFilter(const QString &text);

// A text beginning "yyyy-MM-dd" (a filter's "y-MM-dd" or a record's standard text "2024-03-05 22:00:00.000Z"): that
// calendar date, as written, shown as "dd-MMM-y", or only its "dd", "MMM" or "y".
std::optional<QString> myNowDateForUser(const QString &text);
std::optional<QString> myNowOnlyDateForUser(const QString &text);
std::optional<QString> myNowOnlyMonthForUser(const QString &text);
std::optional<QString> myNowOnlyYearForUser(const QString &text);

// The calendar dates of a picked range (each in its own UTC or local time) as two "yyyy-MM-dd" texts: start, end. An
// invalid date-time gives an empty text in its place.
QStringList dateFromRangePicker(const QDateTime &start, const QDateTime &end);

// Whole days from `from` to `to`: the local midnights of their calendar dates, subtracted in whole hours, divided by
// 24 and rounded (halves away from zero), so a daylight-saving hour does not change the count. Negative when `to`
// lies before `from`. An invalid date-time counts as no distance (0).
int daysBetween(const QDateTime &from, const QDateTime &to);

// The local time of day at which a record was created, from its 24-character id whose first 8 hexadecimal digits
// are the seconds since 1970-01-01 UTC: "3:49:44 PM" (en-US, hour without leading zero, a plain space before AM/PM).
// std::nullopt when the id does not begin with 8 hexadecimal digits.
std::optional<QString> mongoIdTime(const QString &id);

} // namespace date_time_handler

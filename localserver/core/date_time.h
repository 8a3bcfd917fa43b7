#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Dates of the shop. Two kinds of date-time are kept:
// - stamps (createdAt, updatedAt): instants, "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC;
// - dates of the business (every date field of a record: invDate, transDate, memberDob, purchaseDate, …): the
//   shop's own calendar and clock, "yyyy-MM-ddTHH:mm:ss.SSS" without a zone. A bare day "y-MM-dd" is that day's
//   midnight in the shop, "1990-05-17T00:00:00.000", so it is the same day read back in any zone: the app reads a
//   text without a zone as its own local time, which is the shop's on the shop's machine.
// Every day the server compares (day filters, the dashboard, reports, invoices) is a day of the shop's zone.
namespace localserver::date_time {

// The shop's zone: a fixed offset from UTC in minutes, or nothing for the machine's own zone (with its daylight
// saving), which the app on the same machine follows too. The machine's zone unless the server is told otherwise.
void setShopZone(std::optional<int> offsetMinutes);
std::optional<int> shopZone();
// "+05:30", "-04:00", "+0530", "Z": the offset in minutes, within ±14 hours; nothing for any other text.
std::optional<int> parseOffset(std::string_view text);

// Milliseconds since 1970-01-01 UTC of an ISO-8601 text: a date ("2024-1-5" or "2024-01-05"), optionally followed
// by "T" or a space and a time, optionally followed by "Z" or an offset. A text without a zone is the shop's
// wall-clock time (a bare date its midnight).
std::optional<std::int64_t> parseMillis(std::string_view text);

// The calendar day of a date-only text ("y-MM-dd") as yyyymmdd; nothing when the text is not a bare date.
std::optional<int> parseDayKey(std::string_view text);

// The shop's calendar day of a date text as yyyymmdd: its own date when it has no zone, else the day its instant
// falls on in the shop's zone. Nothing when the text is no date.
std::optional<int> shopDayOf(std::string_view text);

// The form a date field is kept in: a bare day as its midnight, a text with a zone as its time in the shop's zone,
// a text without one as the wall-clock time it names, each as "yyyy-MM-ddTHH:mm:ss.SSS". Nothing when the text is
// no date.
std::optional<std::string> shopDateText(std::string_view text);

// "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC: the form of the stamps.
std::string formatUtc(std::int64_t millis);

// "yyyy-MM-ddTHH:mm:ss.SSS": an instant as the shop's wall-clock time, the form of the date fields.
std::string formatShopTime(std::int64_t millis);
// The same at a fixed offset from UTC.
std::string formatAtOffset(std::int64_t millis, int offsetMinutes);

// "yyyy-MM-ddT00:00:00.000": how a day is kept in a date field.
std::string shopDayStart(int dayKey);

// The calendar day of an instant in the shop's zone as yyyymmdd.
int localDayKey(std::int64_t millis);

// Midnight of the given calendar day in the shop's zone, as milliseconds since the epoch.
std::int64_t localMidnight(int dayKey);

// The calendar day `days` after (before, when negative) the given one.
int addDays(int dayKey, int days);

// "yyyy-MM-dd" of a yyyymmdd key.
std::string dayKeyText(int dayKey);

std::int64_t systemNowMillis();

} // namespace localserver::date_time

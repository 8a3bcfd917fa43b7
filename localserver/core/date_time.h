#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localserver::date_time {

// The shop's zone, as an offset from UTC in minutes: India (+05:30) unless the server is started with another.
// The business day of everything the server dates (today's figures, records dated "now", day filters) is taken in it.
inline constexpr int defaultShopOffsetMinutes = 5 * 60 + 30;
void setShopOffsetMinutes(int minutes);
int shopOffsetMinutes();
// "+05:30", "-04:00", "+0530", "Z": the offset in minutes, within ±14 hours; nothing for any other text.
std::optional<int> parseOffset(std::string_view text);

// Milliseconds since 1970-01-01 UTC of an ISO-8601 text: a date ("2024-1-5" or "2024-01-05"), optionally followed
// by "T" or a space and a time, optionally followed by "Z" or an offset. A text without a zone is UTC: the app
// keeps a calendar date as UTC midnight of that date and reads it back from the date part.
std::optional<std::int64_t> parseMillis(std::string_view text);

// The calendar day of a date-only text ("y-MM-dd") as yyyymmdd; nothing when the text is not a bare date.
std::optional<int> parseDayKey(std::string_view text);

// "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC, the form every stored date-time takes.
std::string formatUtc(std::int64_t millis);

// The calendar day of an instant in the shop's zone as yyyymmdd.
int localDayKey(std::int64_t millis);

// Midnight of the given calendar day in the shop's zone, as milliseconds since the epoch.
std::int64_t localMidnight(int dayKey);

// "yyyy-MM-dd" of a yyyymmdd key.
std::string dayKeyText(int dayKey);

// The shop's business day of an instant as the app keeps a date: "yyyy-MM-ddT00:00:00.000Z".
std::string shopDayText(std::int64_t millis);

std::int64_t systemNowMillis();

} // namespace localserver::date_time

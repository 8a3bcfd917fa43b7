#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localserver::date_time {

// Milliseconds since 1970-01-01 UTC of an ISO-8601 text: a date ("2024-1-5" or "2024-01-05"), optionally followed
// by "T" or a space and a time, optionally followed by "Z" or an offset. A text without a zone is local time.
std::optional<std::int64_t> parseMillis(std::string_view text);

// The calendar day of a date-only text ("y-MM-dd") as yyyymmdd; nothing when the text is not a bare date.
std::optional<int> parseDayKey(std::string_view text);

// "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC, the form every stored date-time takes.
std::string formatUtc(std::int64_t millis);

// The local calendar day of an instant as yyyymmdd.
int localDayKey(std::int64_t millis);

// Local midnight of the given calendar day, as milliseconds since the epoch.
std::int64_t localMidnight(int dayKey);

// "yyyy-MM-dd" of a yyyymmdd key.
std::string dayKeyText(int dayKey);

std::int64_t systemNowMillis();

} // namespace localserver::date_time

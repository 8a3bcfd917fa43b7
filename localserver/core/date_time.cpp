/*
 * Parses ISO-8601-like date texts into their written fields and converts them to epoch
 * milliseconds, and formats instants back as UTC stamps, as shop wall-clock texts or as yyyymmdd
 * day keys. readText runs readDate and then readTime into a Fields value. millisOf then applies
 * either the offset written in the text or the shop's zone through shopMillis. The shop's zone is
 * one process-wide atomic setting: a fixed offset in minutes, or a sentinel that selects the
 * machine's zone through localtime_r and mktime. Output goes through wholeSeconds, a std::tm
 * breakdown and formatParts, and the day-key helpers rebuild tm values from yyyymmdd integers.
 */
#include "core/date_time.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>

namespace localserver::date_time {
namespace {

// The setting of the shop's zone: an offset in minutes, or this value for the machine's own zone.
constexpr int machineZone = INT_MIN;
// Atomic so setShopZone can change it while other threads convert; each reader loads it once into
// a local, so one conversion never mixes two settings.
std::atomic<int> zoneSetting{machineZone};

// Reads at most maxCount digits from pos and stops early at the first non-digit, leaving pos just
// past the digits it read. "2024-" with 4,4 gives 2024 with pos on the '-'. It fails when fewer
// than minCount digits were read, but pos has still moved past any digits it did read.
bool readDigits(std::string_view text, std::size_t &pos, int minCount, int maxCount, int &value)
{
    int count = 0;
    value = 0;
    while (pos < text.size() && count < maxCount && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count >= minCount;
}

// Gregorian leap rule: 2000 is a leap year (divisible by 400), 1900 is not (divisible by 100), so
// "1900-02-29" is rejected. Years are never above 9999 because readDate reads four digits.
bool validDate(int year, int month, int day)
{
    static const int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : daysIn[month - 1];
    return day <= last;
}

// The fields of a date text as written, and its zone when it names one.
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millis = 0;
    bool hasTime = false;
    bool hasZone = false;
    int offsetMinutes = 0;

    // 2024-01-05 gives 20240105, so keys order as plain integers in calendar order.
    int dayKey() const { return year * 10000 + month * 100 + day; }
};

// The year takes exactly four digits and the month and day take one or two, so "2024-1-5" and
// "2024-01-05" both pass; validDate then rejects days such as "2024-02-30".
bool readDate(std::string_view text, std::size_t &pos, Fields &fields)
{
    if (!readDigits(text, pos, 4, 4, fields.year) || pos >= text.size() || text[pos] != '-')
        return false;
    ++pos;
    if (!readDigits(text, pos, 1, 2, fields.month) || pos >= text.size() || text[pos] != '-')
        return false;
    ++pos;
    return readDigits(text, pos, 1, 2, fields.day) && validDate(fields.year, fields.month, fields.day);
}

// Minutes and seconds are optional, and each is read only after a ':'. Up to three fraction digits
// weigh 100, 10 and 1 ms, and further digits are consumed and dropped: ".5" gives 500 and ".1239"
// gives 123. A '.' with no digit after it fails.
bool readTime(std::string_view text, std::size_t &pos, Fields &fields)
{
    if (!readDigits(text, pos, 2, 2, fields.hour) || fields.hour > 23)
        return false;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!readDigits(text, pos, 2, 2, fields.minute) || fields.minute > 59)
            return false;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!readDigits(text, pos, 2, 2, fields.second) || fields.second > 59)
                return false;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                int digits = 0;
                int scale = 100;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    if (digits < 3) {
                        fields.millis += (text[pos] - '0') * scale;
                        scale /= 10;
                    }
                    ++digits;
                    ++pos;
                }
                if (digits == 0)
                    return false;
            }
        }
    }
    // 'Z' means offset 0. Otherwise two hour digits, an optional colon and, if any text is left,
    // two minute digits: "+0530" and "+05:30" both give 330, and "-04" at the end gives -240.
    if (pos < text.size() && text[pos] == 'Z') {
        fields.hasZone = true;
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int offHour = 0;
        int offMinute = 0;
        if (!readDigits(text, pos, 2, 2, offHour))
            return false;
        if (pos < text.size() && text[pos] == ':')
            ++pos;
        if (pos < text.size() && !readDigits(text, pos, 2, 2, offMinute))
            return false;
        fields.hasZone = true;
        fields.offsetMinutes = sign * (offHour * 60 + offMinute);
    }
    return true;
}

// A bare date leaves hasTime false and every time field zero, which is midnight. Any character
// left after the date or time rejects the whole text, so "2024-01-05x" yields nothing.
std::optional<Fields> readText(std::string_view text)
{
    std::size_t pos = 0;
    Fields fields;
    if (!readDate(text, pos, fields))
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        fields.hasTime = true;
        if (!readTime(text, pos, fields))
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    return fields;
}

// std::tm counts years from 1900 and months from 0; the milliseconds do not fit in it, so callers
// add fields.millis themselves.
std::tm partsOf(const Fields &fields)
{
    std::tm parts{};
    parts.tm_year = fields.year - 1900;
    parts.tm_mon = fields.month - 1;
    parts.tm_mday = fields.day;
    parts.tm_hour = fields.hour;
    parts.tm_min = fields.minute;
    parts.tm_sec = fields.second;
    return parts;
}

// Seconds and the milliseconds after them, the milliseconds never negative.
std::int64_t wholeSeconds(std::int64_t millis, int &rest)
{
    // C++ division truncates toward zero: -1500 ms gives -1 s remainder -500, which is moved to -2
    // s remainder 500, so an instant before 1970 formats as ...:58.500 and never with a negative
    // millisecond part.
    std::int64_t seconds = millis / 1000;
    std::int64_t remainder = millis % 1000;
    if (remainder < 0) {
        remainder += 1000;
        --seconds;
    }
    rest = static_cast<int>(remainder);
    return seconds;
}

// Callers shift seconds by an offset before calling to get the fields at that fixed offset.
std::tm utcParts(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts;
}

// The wall-clock fields of an instant in the shop's zone.
std::tm shopParts(std::int64_t millis, int &rest)
{
    const std::int64_t seconds = wholeSeconds(millis, rest);
    const int zone = zoneSetting;
    // Fixed zone: the offset is added before the UTC breakdown, so +330 adds 19800 s and 00:00Z
    // reads as 05:30.
    if (zone != machineZone)
        return utcParts(seconds + static_cast<std::int64_t>(zone) * 60);
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    return parts;
}

// The instant of a wall-clock time in the shop's zone. On the machine's zone a time that daylight saving skips
// counts from the end of the gap, and one it repeats is taken once, as the C library decides.
std::int64_t shopMillis(const Fields &fields)
{
    std::tm parts = partsOf(fields);
    const int zone = zoneSetting;
    std::int64_t seconds = 0;
    if (zone != machineZone) {
        // timegm reads the fields as if they were UTC, and subtracting the offset gives the
        // instant: 10:00 at +330 becomes 04:30 UTC.
        seconds = static_cast<std::int64_t>(timegm(&parts)) - static_cast<std::int64_t>(zone) * 60;
    } else {
        // -1 lets mktime decide whether daylight saving applies to that wall-clock time.
        parts.tm_isdst = -1;
        seconds = static_cast<std::int64_t>(std::mktime(&parts));
    }
    return seconds * 1000 + fields.millis;
}

// Only a text without a zone depends on the shop's zone; a zoned text is read at its own offset,
// for example "10:00+05:30" is 04:30 UTC whatever the shop's zone.
std::int64_t millisOf(const Fields &fields)
{
    if (!fields.hasZone)
        return shopMillis(fields);
    std::tm parts = partsOf(fields);
    const std::int64_t seconds =
        static_cast<std::int64_t>(timegm(&parts)) - static_cast<std::int64_t>(fields.offsetMinutes) * 60;
    return seconds * 1000 + fields.millis;
}

// Expects millis within 0–999 (wholeSeconds ensures this) so the fraction keeps exactly three
// digits; utc only adds the trailing "Z".
std::string formatParts(const std::tm &parts, int millis, bool utc)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis, utc ? "Z" : "");
    return buffer;
}

int dayKeyOf(const std::tm &parts)
{
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

} // namespace

void setShopZone(std::optional<int> offsetMinutes)
{
    // An empty optional stores the machineZone sentinel, so shopZone reports nothing again.
    zoneSetting = offsetMinutes ? *offsetMinutes : machineZone;
}

std::optional<int> shopZone()
{
    const int zone = zoneSetting;
    return zone == machineZone ? std::nullopt : std::optional<int>(zone);
}

// "+14:00" gives 840, "+14:01" is rejected by the ±14 hour bound, "+5" fails the length check, and
// minutes above 59 fail even when the total would fit.
std::optional<int> parseOffset(std::string_view text)
{
    if (text == "Z")
        return 0;
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    std::size_t pos = 1;
    int hours = 0;
    int minutes = 0;
    if (!readDigits(text, pos, 2, 2, hours))
        return std::nullopt;
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    if (pos < text.size() && !readDigits(text, pos, 2, 2, minutes))
        return std::nullopt;
    if (pos != text.size() || minutes > 59 || hours * 60 + minutes > 14 * 60)
        return std::nullopt;
    return sign * (hours * 60 + minutes);
}

// Accepts only a bare date: "2024-01-05T00:00" fails because pos stops short of the end.
std::optional<int> parseDayKey(std::string_view text)
{
    std::size_t pos = 0;
    Fields fields;
    if (!readDate(text, pos, fields) || pos != text.size())
        return std::nullopt;
    return fields.dayKey();
}

std::optional<std::int64_t> parseMillis(std::string_view text)
{
    const auto fields = readText(text);
    if (!fields)
        return std::nullopt;
    return millisOf(*fields);
}

std::optional<int> shopDayOf(std::string_view text)
{
    const auto fields = readText(text);
    if (!fields)
        return std::nullopt;
    // A zoned text can land on a different shop day: "2024-01-05T20:00:00Z" with the shop at +330
    // is 01:30 on the 6th, so 20240106.
    return fields->hasZone ? localDayKey(millisOf(*fields)) : fields->dayKey();
}

std::optional<std::string> shopDateText(std::string_view text)
{
    const auto fields = readText(text);
    if (!fields)
        return std::nullopt;
    if (fields->hasZone)
        return formatShopTime(millisOf(*fields));
    // The wall-clock time as written: the shop's calendar and clock need no conversion.
    return formatParts(partsOf(*fields), fields->millis, false);
}

std::string formatUtc(std::int64_t millis)
{
    int rest = 0;
    const std::int64_t seconds = wholeSeconds(millis, rest);
    return formatParts(utcParts(seconds), rest, true);
}

std::string formatShopTime(std::int64_t millis)
{
    int rest = 0;
    const std::tm parts = shopParts(millis, rest);
    return formatParts(parts, rest, false);
}

std::string formatAtOffset(std::int64_t millis, int offsetMinutes)
{
    int rest = 0;
    const std::int64_t seconds = wholeSeconds(millis, rest);
    return formatParts(utcParts(seconds + static_cast<std::int64_t>(offsetMinutes) * 60), rest, false);
}

std::string shopDayStart(int dayKey)
{
    // Appends midnight to the day's text, for example 20240105 becomes "2024-01-05T00:00:00.000".
    return dayKeyText(dayKey) + "T00:00:00.000";
}

int localDayKey(std::int64_t millis)
{
    int rest = 0;
    return dayKeyOf(shopParts(millis, rest));
}

std::int64_t localMidnight(int dayKey)
{
    // A Fields without a zone and with zero time fields is midnight of the shop day, converted
    // through shopMillis.
    Fields fields;
    fields.year = dayKey / 10000;
    fields.month = dayKey / 100 % 100;
    fields.day = dayKey % 100;
    return shopMillis(fields);
}

// timegm normalises an out-of-range day of the month: 20240130 plus 3 is January 33, which gives
// 20240202, and a negative count steps back across months. Working in UTC keeps daylight saving
// out of it.
int addDays(int dayKey, int days)
{
    std::tm parts{};
    parts.tm_year = dayKey / 10000 - 1900;
    parts.tm_mon = dayKey / 100 % 100 - 1;
    parts.tm_mday = dayKey % 100 + days;
    return dayKeyOf(utcParts(static_cast<std::int64_t>(timegm(&parts))));
}

std::string dayKeyText(int dayKey)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", dayKey / 10000, dayKey / 100 % 100, dayKey % 100);
    return buffer;
}

std::int64_t systemNowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace localserver::date_time

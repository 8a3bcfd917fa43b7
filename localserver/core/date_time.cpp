#include "core/date_time.h"

#include <atomic>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace localserver::date_time {
namespace {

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

bool validDate(int year, int month, int day)
{
    static const int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : daysIn[month - 1];
    return day <= last;
}

struct DatePart {
    int year = 0;
    int month = 0;
    int day = 0;
};

std::optional<DatePart> readDate(std::string_view text, std::size_t &pos)
{
    DatePart date;
    if (!readDigits(text, pos, 4, 4, date.year) || pos >= text.size() || text[pos] != '-')
        return std::nullopt;
    ++pos;
    if (!readDigits(text, pos, 1, 2, date.month) || pos >= text.size() || text[pos] != '-')
        return std::nullopt;
    ++pos;
    if (!readDigits(text, pos, 1, 2, date.day) || !validDate(date.year, date.month, date.day))
        return std::nullopt;
    return date;
}

} // namespace

std::optional<int> parseDayKey(std::string_view text)
{
    std::size_t pos = 0;
    const auto date = readDate(text, pos);
    if (!date || pos != text.size())
        return std::nullopt;
    return date->year * 10000 + date->month * 100 + date->day;
}

std::optional<std::int64_t> parseMillis(std::string_view text)
{
    std::size_t pos = 0;
    const auto date = readDate(text, pos);
    if (!date)
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millis = 0;
    bool hasZone = false;
    int offsetMinutes = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!readDigits(text, pos, 2, 2, hour) || hour > 23)
            return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!readDigits(text, pos, 2, 2, minute) || minute > 59)
                return std::nullopt;
            if (pos < text.size() && text[pos] == ':') {
                ++pos;
                if (!readDigits(text, pos, 2, 2, second) || second > 59)
                    return std::nullopt;
                if (pos < text.size() && text[pos] == '.') {
                    ++pos;
                    int digits = 0;
                    int scale = 100;
                    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                        if (digits < 3) {
                            millis += (text[pos] - '0') * scale;
                            scale /= 10;
                        }
                        ++digits;
                        ++pos;
                    }
                    if (digits == 0)
                        return std::nullopt;
                }
            }
        }
        if (pos < text.size() && text[pos] == 'Z') {
            hasZone = true;
            ++pos;
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int offHour = 0;
            int offMinute = 0;
            if (!readDigits(text, pos, 2, 2, offHour))
                return std::nullopt;
            if (pos < text.size() && text[pos] == ':')
                ++pos;
            if (pos < text.size() && !readDigits(text, pos, 2, 2, offMinute))
                return std::nullopt;
            hasZone = true;
            offsetMinutes = sign * (offHour * 60 + offMinute);
        }
    }
    if (pos != text.size())
        return std::nullopt;

    std::tm parts{};
    parts.tm_year = date->year - 1900;
    parts.tm_mon = date->month - 1;
    parts.tm_mday = date->day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    std::int64_t seconds = 0;
    seconds = static_cast<std::int64_t>(timegm(&parts));
    if (hasZone)
        seconds -= static_cast<std::int64_t>(offsetMinutes) * 60;
    return seconds * 1000 + millis;
}

std::string formatUtc(std::int64_t millis)
{
    std::int64_t seconds = millis / 1000;
    std::int64_t rest = millis % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(rest));
    return buffer;
}

namespace {

std::atomic<int> shopOffset{defaultShopOffsetMinutes};

} // namespace

void setShopOffsetMinutes(int minutes)
{
    shopOffset = minutes;
}

int shopOffsetMinutes()
{
    return shopOffset;
}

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

int localDayKey(std::int64_t millis)
{
    millis += static_cast<std::int64_t>(shopOffsetMinutes()) * 60 * 1000;
    std::int64_t seconds = millis / 1000;
    if (millis % 1000 < 0)
        --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::int64_t localMidnight(int dayKey)
{
    std::tm parts{};
    parts.tm_year = dayKey / 10000 - 1900;
    parts.tm_mon = dayKey / 100 % 100 - 1;
    parts.tm_mday = dayKey % 100;
    return (static_cast<std::int64_t>(timegm(&parts)) - static_cast<std::int64_t>(shopOffsetMinutes()) * 60) * 1000;
}

std::string shopDayText(std::int64_t millis)
{
    return dayKeyText(localDayKey(millis)) + "T00:00:00.000Z";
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

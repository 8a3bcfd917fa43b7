#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// A date-time as the server sends it. A text that carried a zone (Z or an offset) is held as a UTC instant; a text
// without one is held as local wall-clock fields, because the writer must give back the same form it read: UTC texts
// come back with "Z", local ones without.
//
// Fields are kept with microseconds (QDateTime keeps milliseconds only). Years run from -999999 to 999999.
class DateTimeValue {
public:
    // 1970-01-01T00:00:00.000Z.
    DateTimeValue() = default;

    // Reads ISO-8601 text. Accepted:
    //   date      YYYY-MM-DD, or a sign and six digits for the year (+012345-01-02, -000001-12-31);
    //   then optionally "T", "t" or a space and a time:
    //   time      HH, HH:MM, HH:MM:SS, HH:MM:SS.f (or ","), where each colon may be left out (HHMMSS);
    //             the fraction has at least one digit, its first six count and further digits are cut;
    //   zone      after a time only: "Z"/"z", or an offset +HH, +HHMM or +HH:MM (likewise "-").
    // Rejected (nullopt): empty text, anything left over, a zone without a time, month outside 1-12, a day that the
    // month does not have (Feb 30, Feb 29 of a common year), hour above 23, minute or second above 59, offsets above
    // 23:59, and a UTC result outside the year range.
    static std::optional<DateTimeValue> fromIsoText(std::string_view text);

    // Builds a value from fields; nullopt when a field is out of range (as above).
    static std::optional<DateTimeValue> fromUtcFields(int year, int month, int day, int hour = 0, int minute = 0,
                                                      int second = 0, int microsecond = 0);
    static std::optional<DateTimeValue> fromLocalFields(int year, int month, int day, int hour = 0, int minute = 0,
                                                        int second = 0, int microsecond = 0);
    // UTC and offset date-times become UTC values, local ones local values; an invalid QDateTime gives nullopt.
    static std::optional<DateTimeValue> fromQDateTime(const QDateTime &dateTime);

    bool isUtc() const { return m_utc; }

    // The fields as held: UTC fields for a UTC value, wall-clock fields for a local one.
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }
    int microsecond() const { return static_cast<int>(m_microsecond); }

    // "2024-03-05T10:19:44.000Z": four-digit year (sign and six digits outside 0-9999), milliseconds always, three
    // more digits only when the microseconds are not a whole millisecond, "Z" only for a UTC value.
    std::string toIsoText() const;
    QString toIsoString() const;

    // "2024-03-05" from the fields as held (the UTC date of a UTC value), the year padded to four digits.
    std::string toDateText() const;

    // The value as QDateTime (milliseconds; the microseconds below them are cut): a UTC value in Qt::UTC, a local
    // value in Qt::LocalTime.
    QDateTime toQDateTime() const;
    QDateTime toLocalTime() const { return toQDateTime().toLocalTime(); }
    QDateTime toUtc() const { return toQDateTime().toUTC(); }

    // Same fields and same form (UTC or local).
    friend bool operator==(const DateTimeValue &, const DateTimeValue &) = default;

private:
    std::int32_t m_year = 1970;
    std::uint8_t m_month = 1;
    std::uint8_t m_day = 1;
    std::uint8_t m_hour = 0;
    std::uint8_t m_minute = 0;
    std::uint8_t m_second = 0;
    bool m_utc = true;
    std::uint32_t m_microsecond = 0;
};

} // namespace records

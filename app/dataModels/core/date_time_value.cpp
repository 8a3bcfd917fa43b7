/*
 * Holds a calendar date-time as separate fields with a UTC flag, and converts it to and from
 * ISO-8601 text and QDateTime. Parsing first tries a fixed-position reader for the server's usual
 * millisecond UTC form. Anything else goes to a character cursor that accepts expanded years,
 * optional time parts, fractions and zone offsets. Offsets are folded into UTC by counting days
 * since 1970 and converting back. Every factory here ends in fromLocalFields, whose range check is
 * the rule all stored values keep.
 */
#include "dataModels/core/date_time_value.h"

#include <cstdio>

namespace records {

namespace {

// The largest year the signed six-digit form can hold; both the reader and the range check stop
// there.
constexpr int kMaxYear = 999999;

// The proleptic Gregorian rule, which also holds for negative years because only zero remainders
// are tested: 2000 and 0 are leap years, 1900 is not.
bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Expects a month from 1 to 12; fieldsInRange tests the month before calling this, so the table
// index stays within bounds.
int daysInMonth(std::int64_t year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The order of the conditions matters: daysInMonth runs only once the month is known to be valid,
// and February 29 passes only in leap years.
bool fieldsInRange(std::int64_t year, int month, int day, int hour, int minute, int second, int microsecond)
{
    return year >= -kMaxYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59 && microsecond >= 0 && microsecond <= 999999;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil-date algorithms).
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // Years are counted from March so that the leap day ends the year. For 1970-01-01 the year
    // becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 × 146097 + 135080
    // − 719468 gives 0.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years, so each era is a whole 400-year block of 146097 days.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, std::int64_t &year, int &month, int &day)
{
    // The inverse of daysFromCivil: day 0 gives back 1970-01-01, and day −1 gives 1969-12-31.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthPart = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
    // monthPart counts from March, so 0 to 9 are March to December and 10 and 11 are January and
    // February of the following year; the year correction below depends on this.
    month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// A small cursor over the text; every read checks the bounds.
class TextReader {
public:
    // Holds a view rather than its own copy, so the text must outlive the reader.
    explicit TextReader(std::string_view text)
        : m_text(text)
    {}

    bool atEnd() const { return m_pos == m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool peekDigit() const { return !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9'; }
    bool take(char c)
    {
        // The atEnd test stops a request for '\0' from matching the '\0' that peek returns at the
        // end.
        if (peek() != c || atEnd())
            return false;
        ++m_pos;
        return true;
    }
    // Has no bounds check; each call in fromIsoText comes after a peek or peekDigit that saw a
    // character.
    char takeAny() { return m_text[m_pos++]; }
    // Exactly `count` digits.
    bool digits(int count, std::int64_t &value)
    {
        // On failure the cursor has already moved past the digits read and value holds a partial
        // number; every caller then rejects the whole text.
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (!peekDigit())
                return false;
            value = value * 10 + (m_text[m_pos++] - '0');
        }
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

void appendPadded(std::string &out, std::int64_t value, int width)
{
    // 24 bytes hold any 64-bit value with its sign and terminator; the widths used here are at
    // most 6.
    char buffer[24];
    // Zero-padded to at least width digits: 7 with width 2 gives "07", and 123456 with width 4
    // stays "123456"; callers pass only non-negative values.
    const int length = std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    out.append(buffer, static_cast<std::size_t>(length));
}

// Fields of "YYYY-MM-DDTHH:MM:SS.mmmZ" (microseconds last); false for any other form.
bool readCanonicalUtc(std::string_view text, int (&fields)[7])
{
    // Only this exact 24-character shape is taken, such as "2024-05-09T14:03:07.250Z"; any other
    // length or separator is left to the general reader.
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return false;
    unsigned bad = 0;
    const auto digit = [&text, &bad](std::size_t index) {
        // Characters below '0' wrap around to large unsigned values, so one comparison flags every
        // non-digit; the flags accumulate instead of returning early.
        const unsigned value = static_cast<unsigned>(static_cast<unsigned char>(text[index])) - '0';
        bad |= value > 9 ? 1u : 0u;
        return static_cast<int>(value);
    };
    fields[0] = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    fields[1] = digit(5) * 10 + digit(6);
    fields[2] = digit(8) * 10 + digit(9);
    fields[3] = digit(11) * 10 + digit(12);
    fields[4] = digit(14) * 10 + digit(15);
    fields[5] = digit(17) * 10 + digit(18);
    // Three millisecond digits scaled to microseconds: ".250" gives 250000.
    fields[6] = (digit(20) * 100 + digit(21) * 10 + digit(22)) * 1000;
    return bad == 0;
}

} // namespace

// Returns nullopt for any text it cannot read in full; a text with no zone gives a local value,
// and Z or an offset gives a UTC one.
std::optional<DateTimeValue> DateTimeValue::fromIsoText(std::string_view text)
{
    // The server writes almost every date-time as "YYYY-MM-DDTHH:MM:SS.mmmZ"; reading that form directly keeps long
    // lists cheap. Anything else goes to the general reader below.
    if (int fields[7]; readCanonicalUtc(text, fields)) {
        // A text of the canonical shape with an impossible field, such as month 13, is rejected
        // here without trying the general reader.
        return fromUtcFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
    }
    TextReader in(text);
    std::int64_t year = 0;
    // An expanded year needs a sign and exactly six digits (+010000, -000044); a plain year needs
    // exactly four, so "24-05-09" fails.
    if (in.peek() == '+' || in.peek() == '-') {
        const bool negative = in.takeAny() == '-';
        if (!in.digits(6, year))
            return std::nullopt;
        if (negative)
            year = -year;
    } else if (!in.digits(4, year)) {
        return std::nullopt;
    }
    std::int64_t month = 0;
    std::int64_t day = 0;
    // The date part is required; a bare date such as "2024-05-09" ends here and gives local
    // midnight.
    if (!in.take('-') || !in.digits(2, month) || !in.take('-') || !in.digits(2, day))
        return std::nullopt;

    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t microsecond = 0;
    bool utc = false;
    std::int64_t offsetMinutes = 0;
    if (!in.atEnd()) {
        // The date and time may be separated by T, t or a space.
        if (!in.take('T') && !in.take('t') && !in.take(' '))
            return std::nullopt;
        if (!in.digits(2, hour))
            return std::nullopt;
        // Reads two digits after an optional colon, so "14:03" and "1403" both work; a missing
        // part leaves its value at 0 and present false.
        const auto optionalPart = [&in](std::int64_t &value, bool &present) {
            present = false;
            if (in.take(':')) {
                present = true;
                return in.digits(2, value);
            }
            if (in.peekDigit()) {
                present = true;
                return in.digits(2, value);
            }
            return true;
        };
        bool hasMinutes = false;
        bool hasSeconds = false;
        if (!optionalPart(minute, hasMinutes))
            return std::nullopt;
        // Seconds are read only after minutes, and a fraction only after seconds, so "T14.5" fails
        // at the trailing-text check.
        if (hasMinutes && !optionalPart(second, hasSeconds))
            return std::nullopt;
        if (hasSeconds && (in.peek() == '.' || in.peek() == ',')) {
            in.takeAny();
            if (!in.peekDigit())
                return std::nullopt;
            // Any number of fraction digits is accepted, but only the first six are kept; shorter
            // fractions are scaled up, so ".5" gives 500000 and ".1234567" gives 123456.
            int counted = 0;
            while (in.peekDigit()) {
                const int digit = in.takeAny() - '0';
                if (counted < 6) {
                    microsecond = microsecond * 10 + digit;
                    ++counted;
                }
            }
            for (; counted < 6; ++counted)
                microsecond *= 10;
        }
        // Z and any offset both make the value UTC; with no zone it stays local.
        if (in.take('Z') || in.take('z')) {
            utc = true;
        } else if (in.peek() == '+' || in.peek() == '-') {
            const bool negative = in.takeAny() == '-';
            std::int64_t offsetHours = 0;
            std::int64_t offsetMins = 0;
            if (!in.digits(2, offsetHours))
                return std::nullopt;
            bool hasOffsetMinutes = false;
            if (!optionalPart(offsetMins, hasOffsetMinutes))
                return std::nullopt;
            // Offset hours and minutes are each bounded separately, so +23:59 is the widest offset
            // accepted.
            if (offsetHours > 23 || offsetMins > 59)
                return std::nullopt;
            // +05:30 gives 330 and -02:00 gives -120.
            offsetMinutes = (offsetHours * 60 + offsetMins) * (negative ? -1 : 1);
            utc = true;
        }
    }
    // Trailing text of any kind rejects the whole string.
    if (!in.atEnd())
        return std::nullopt;
    // Checked before the shift, so hour 24 or second 60 is refused even when an offset is present;
    // seconds and microseconds never change in the shift.
    if (!fieldsInRange(year, static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                       static_cast<int>(minute), static_cast<int>(second), static_cast<int>(microsecond)))
        return std::nullopt;

    // A zero offset such as +00:00 skips the arithmetic and only sets UTC.
    if (offsetMinutes != 0) {
        // Move the wall-clock fields of the offset to UTC; the date may change, and with it the year.
        std::int64_t totalMinutes = daysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) * 1440 +
                                    hour * 60 + minute - offsetMinutes;
        // Division truncates toward zero, so negative totals are corrected below:
        // 1970-01-01T01:00+02:00 gives −60 minutes, which is day 0 with remainder −60, then day −1
        // at minute 1380, that is 1969-12-31T23:00Z.
        std::int64_t days = totalMinutes / 1440;
        std::int64_t minuteOfDay = totalMinutes % 1440;
        if (minuteOfDay < 0) {
            minuteOfDay += 1440;
            --days;
        }
        int newMonth = 0;
        int newDay = 0;
        civilFromDays(days, year, newMonth, newDay);
        month = newMonth;
        day = newDay;
        hour = minuteOfDay / 60;
        minute = minuteOfDay % 60;
        // Only a shifted year can leave the range here; for example, +999999-12-31T23:00-02:00
        // moves into year 1000000.
        if (year < -kMaxYear || year > kMaxYear)
            return std::nullopt;
    }
    return utc ? fromUtcFields(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                               static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                               static_cast<int>(microsecond))
               : fromLocalFields(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                                 static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                                 static_cast<int>(microsecond));
}

std::optional<DateTimeValue> DateTimeValue::fromUtcFields(int year, int month, int day, int hour, int minute,
                                                          int second, int microsecond)
{
    // The range check is done in fromLocalFields; this step only marks the result as UTC.
    std::optional<DateTimeValue> value = fromLocalFields(year, month, day, hour, minute, second, microsecond);
    if (value)
        value->m_utc = true;
    return value;
}

std::optional<DateTimeValue> DateTimeValue::fromLocalFields(int year, int month, int day, int hour, int minute,
                                                            int second, int microsecond)
{
    // Returns nullopt rather than clamping, for example for February 30 or minute 60.
    if (!fieldsInRange(year, month, day, hour, minute, second, microsecond))
        return std::nullopt;
    DateTimeValue value;
    value.m_year = year;
    value.m_month = static_cast<std::uint8_t>(month);
    value.m_day = static_cast<std::uint8_t>(day);
    value.m_hour = static_cast<std::uint8_t>(hour);
    value.m_minute = static_cast<std::uint8_t>(minute);
    value.m_second = static_cast<std::uint8_t>(second);
    value.m_microsecond = static_cast<std::uint32_t>(microsecond);
    value.m_utc = false;
    return value;
}

std::optional<DateTimeValue> DateTimeValue::fromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return std::nullopt;
    // Local values keep their wall-clock fields; all other time specs are converted to UTC fields
    // first.
    const bool local = dateTime.timeSpec() == Qt::LocalTime;
    const QDateTime fields = local ? dateTime : dateTime.toUTC();
    const QDate date = fields.date();
    const QTime time = fields.time();
    const auto make = local ? &DateTimeValue::fromLocalFields : &DateTimeValue::fromUtcFields;
    // QDate has no year 0, so its year −1 becomes 0 here and −2 becomes −1; only milliseconds come
    // across, so the microsecond field is always a multiple of 1000.
    return make(date.year() > 0 ? date.year() : date.year() + 1, date.month(), date.day(), time.hour(), time.minute(),
                time.second(), time.msec() * 1000);
}

std::string DateTimeValue::toIsoText() const
{
    std::string out;
    out.reserve(32);
    // Years 0 to 9999 get four digits; other years get a sign and six digits, so −44 gives
    // "-000044" and 10000 gives "+010000", both forms that fromIsoText reads back.
    if (m_year >= 0 && m_year <= 9999) {
        appendPadded(out, m_year, 4);
    } else {
        out.push_back(m_year < 0 ? '-' : '+');
        appendPadded(out, m_year < 0 ? -static_cast<std::int64_t>(m_year) : m_year, 6);
    }
    out.push_back('-');
    appendPadded(out, m_month, 2);
    out.push_back('-');
    appendPadded(out, m_day, 2);
    out.push_back('T');
    appendPadded(out, m_hour, 2);
    out.push_back(':');
    appendPadded(out, m_minute, 2);
    out.push_back(':');
    appendPadded(out, m_second, 2);
    out.push_back('.');
    // Milliseconds always appear, and three more digits follow only when there is a
    // sub-millisecond part: 250000 µs writes ".250", while 123456 writes ".123456".
    appendPadded(out, m_microsecond / 1000, 3);
    if (m_microsecond % 1000 != 0)
        appendPadded(out, m_microsecond % 1000, 3);
    // A local value is written with no zone and reads back as local.
    if (m_utc)
        out.push_back('Z');
    return out;
}

QString DateTimeValue::toIsoString() const
{
    return QString::fromStdString(toIsoText());
}

std::string DateTimeValue::toDateText() const
{
    std::string out;
    // A negative year gets a minus sign and at least four digits, not six as in toIsoText; the
    // time and zone are dropped.
    if (m_year < 0) {
        out.push_back('-');
        appendPadded(out, -static_cast<std::int64_t>(m_year), 4);
    } else {
        appendPadded(out, m_year, 4);
    }
    out.push_back('-');
    appendPadded(out, m_month, 2);
    out.push_back('-');
    appendPadded(out, m_day, 2);
    return out;
}

QDateTime DateTimeValue::toQDateTime() const
{
    // QDate has no year 0: its year -1 is the year 0 of ISO-8601.
    const QDate date(m_year > 0 ? m_year : m_year - 1, m_month, m_day);
    // Sub-millisecond digits are dropped because QTime keeps only milliseconds.
    const QTime time(m_hour, m_minute, m_second, static_cast<int>(m_microsecond / 1000));
    // A local value becomes a QDateTime in local time, so the host's time zone decides which
    // instant it is.
    return QDateTime(date, time, m_utc ? Qt::UTC : Qt::LocalTime);
}

} // namespace records

#include "lockedFiles/date_time_handler.h"

#include <array>
#include <cmath>
#include <utility>

#include <QDate>
#include <QTime>

namespace {

// English month names: the screens show "Mar" whatever language the system runs in.
constexpr std::array<const char *, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

date_time_handler::Clock &clockSlot()
{
    static date_time_handler::Clock clock;
    return clock;
}

// `count` ASCII digits at `position`; QChar::isDigit would also take digits of other scripts.
std::optional<int> readNumber(const QString &text, qsizetype position, int count)
{
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool hasSeparator(const QString &text, qsizetype position, char16_t separator)
{
    return position < text.size() && text.at(position).unicode() == separator;
}

// The "yyyy-MM-dd" at the start of `text`.
std::optional<QDate> readDate(const QString &text)
{
    const auto year = readNumber(text, 0, 4);
    const auto month = readNumber(text, 5, 2);
    const auto day = readNumber(text, 8, 2);
    if (!year || !month || !day || !hasSeparator(text, 4, u'-') || !hasSeparator(text, 7, u'-'))
        return std::nullopt;
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The "HH:mm:ss" that follows the date and a space at the start of `text`.
std::optional<QTime> readTimeAfterDate(const QString &text)
{
    const auto hour = readNumber(text, 11, 2);
    const auto minute = readNumber(text, 14, 2);
    const auto second = readNumber(text, 17, 2);
    if (!hour || !minute || !second || !hasSeparator(text, 10, u' ') || !hasSeparator(text, 13, u':') ||
        !hasSeparator(text, 16, u':'))
        return std::nullopt;
    const QTime time(*hour, *minute, *second);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The "y" field: the year without padding.
QString yearText(const QDate &date)
{
    return QString::number(date.year());
}

QString monthName(const QDate &date)
{
    return QString::fromLatin1(kMonthNames.at(static_cast<std::size_t>(date.month() - 1)));
}

// "y-MM-dd"
QString inputText(const QDate &date)
{
    if (!date.isValid())
        return {};
    return yearText(date) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') + twoDigits(date.day());
}

// The calendar date a text begins with, as written. A record's day is the shop's day: read as UTC midnight and
// turned into local time it would fall on the day before west of UTC (and a picked filter date would be shown as
// the day before it).
std::optional<QDate> shownDateOfText(const QString &text)
{
    return readDate(text);
}

} // namespace

namespace date_time_handler {

void setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

QDateTime currentDateTime()
{
    const Clock &clock = clockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

QString myDateForInput(const QDateTime &dateTime)
{
    return inputText(dateTime.date());
}

QString myTodayDate()
{
    return myTodayDate(currentDateTime());
}

QString myTodayDate(const QDateTime &now)
{
    return inputText(now.toLocalTime().date());
}

std::optional<QDateTime> myNowDateTimeForInput(const QString &text)
{
    const auto date = readDate(text);
    const auto time = readTimeAfterDate(text);
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time, Qt::UTC).toLocalTime();
}

std::optional<QDateTime> myNowDateForFilter(const QString &text)
{
    const auto date = readDate(text);
    if (!date)
        return std::nullopt;
    return QDateTime(*date, QTime(0, 0), Qt::UTC).toLocalTime();
}

std::optional<QString> myNowDateForUser(const QString &text)
{
    const auto date = shownDateOfText(text);
    if (!date)
        return std::nullopt;
    return twoDigits(date->day()) + QLatin1Char('-') + monthName(*date) + QLatin1Char('-') + yearText(*date);
}

std::optional<QString> myNowOnlyDateForUser(const QString &text)
{
    const auto date = shownDateOfText(text);
    return date ? std::optional(twoDigits(date->day())) : std::nullopt;
}

std::optional<QString> myNowOnlyMonthForUser(const QString &text)
{
    const auto date = shownDateOfText(text);
    return date ? std::optional(monthName(*date)) : std::nullopt;
}

std::optional<QString> myNowOnlyYearForUser(const QString &text)
{
    const auto date = shownDateOfText(text);
    return date ? std::optional(yearText(*date)) : std::nullopt;
}

QStringList dateFromRangePicker(const QDateTime &start, const QDateTime &end)
{
    // Years with four digits, as the server's date texts have them.
    const auto text = [](const QDate &date) {
        if (!date.isValid())
            return QString();
        return QStringLiteral("%1-%2-%3")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(twoDigits(date.month()), twoDigits(date.day()));
    };
    return {text(start.date()), text(end.date())};
}

int daysBetween(const QDateTime &from, const QDateTime &to)
{
    // startOfDay() also copes with a zone whose clocks skip midnight itself.
    const QDateTime fromMidnight = from.date().startOfDay(Qt::LocalTime);
    const QDateTime toMidnight = to.date().startOfDay(Qt::LocalTime);
    const qint64 wholeHours = fromMidnight.secsTo(toMidnight) / 3600;
    return static_cast<int>(std::lround(static_cast<double>(wholeHours) / 24.0));
}

std::optional<QString> mongoIdTime(const QString &id)
{
    if (id.size() < 8)
        return std::nullopt;
    qint64 seconds = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        const int digit = hexDigit(id.at(i).unicode());
        if (digit < 0)
            return std::nullopt;
        seconds = seconds * 16 + digit;
    }
    // Built by hand rather than through QLocale: ICU puts a narrow no-break space before AM/PM, which would not
    // match what the user types or what other texts show.
    const QTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime().time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour12)
        .arg(twoDigits(time.minute()), twoDigits(time.second()),
             time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

} // namespace date_time_handler

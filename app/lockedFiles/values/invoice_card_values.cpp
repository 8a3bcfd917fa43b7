/*
 * Builds a card's date block from a record's date-time text: day, month and year each come from
 * their own date helper, an unreadable part becomes empty, and month and year are joined by " - ".
 */
#include "lockedFiles/values/invoice_card_values.h"

#include "lockedFiles/date_time_handler.h"

DateBlockValues DateBlockValues::fromDateText(const QString &dateTime, bool gstMark)
{
    DateBlockValues values;
    values.gstMark = gstMark;
    values.day = date_time_handler::myNowOnlyDateForUser(dateTime).value_or(QString());
    values.monthYear = date_time_handler::myNowOnlyMonthForUser(dateTime).value_or(QString()) + QStringLiteral(" - ") +
                       date_time_handler::myNowOnlyYearForUser(dateTime).value_or(QString());
    return values;
}

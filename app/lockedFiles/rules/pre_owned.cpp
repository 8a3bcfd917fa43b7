/*
 * Formats what the pre-owned unit screens show about a unit: warranty days counted to a calendar
 * date and turned into card or sheet text, record dates, the product text and the buyer text.
 * Every name goes through toolkit::isolated.
 */
#include "lockedFiles/rules/pre_owned.h"

#include "lockedFiles/date_time_handler.h"
#include "toolkit/text_direction.h"

namespace pre_owned {

int warrantyDaysLeft(const QDateTime &now, const records::DateTimeValue &warrantyDate)
{
    // Only year, month and day are kept, so the stored time of day cannot shift the count.
    const QDate day(warrantyDate.year(), warrantyDate.month(), warrantyDate.day());
    return date_time_handler::daysBetween(now, QDateTime(day, QTime(0, 0)));
}

QString warrantyCardText(int daysLeft)
{
    return daysLeft < 1 ? QStringLiteral("Expired") : QString::number(daysLeft) + QStringLiteral(" Days");
}

QString warrantySheetText(int daysLeft)
{
    return daysLeft < 0 ? QStringLiteral("-") : QString::number(daysLeft);
}

QString shownDate(const records::DateTimeValue &date)
{
    return date_time_handler::myNowDateForUser(QString::fromStdString(date.toDateText())).value_or(QString());
}

QString productText(const SecondStock &unit)
{
    return toolkit::isolated(unit.brand.valueName) + QStringLiteral(" | ") + toolkit::isolated(unit.modelName);
}

QString saleMemberText(const SecondStock &unit)
{
    // A record with both buyer fields empty shows "-". A record with only one half empty still
    // prints the separator.
    if (!unit.saleMember || (unit.saleMember->memberName.isEmpty() && unit.saleMember->memberContact.isEmpty()))
        return QStringLiteral("-");
    return toolkit::isolated(unit.saleMember->memberName) + QStringLiteral(" | ") +
           toolkit::isolated(unit.saleMember->memberContact);
}

} // namespace pre_owned

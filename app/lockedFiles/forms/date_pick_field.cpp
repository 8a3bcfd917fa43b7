/*
 * A bill's date field. The calendar picks only the day, while m_dateTime keeps the time of day it
 * was built with, and formValue hands the whole date-time to date_time_handler::myDateForInput.
 */
#include "lockedFiles/forms/date_pick_field.h"

#include <QCalendarWidget>
#include <QLocale>

#include "lockedFiles/date_time_handler.h"
#include "toolkit/widgets/icon_font.h"

DatePickField::DatePickField(const QDateTime &start, QWidget *parent)
    : toolkit::FormField(Kind::ReadOnly, parent)
    , m_dateTime(start)
{
    setDate(start.date());
    setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE916),
                      QStringLiteral("Pick a date"));
    connect(this, &FormField::clicked, this, [this] { openCalendar(); });
    connect(this, &FormField::trailingActionTriggered, this, [this] { openCalendar(); });
}

void DatePickField::setDate(const QDate &date)
{
    // An invalid date is ignored, so the field keeps its last day instead of emptying.
    if (!date.isValid())
        return;
    // Only the date part changes; the starting time stays.
    m_dateTime.setDate(date);
    setText(QLocale::c().toString(m_dateTime.date(), QStringLiteral("ddd, dd-MM-yyyy")));
}

QVariant DatePickField::formValue() const
{
    return date_time_handler::myDateForInput(m_dateTime);
}

void DatePickField::openCalendar()
{
    // A popup, not a modal dialog: the page keeps running while the user picks.
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("saleDateCalendar"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    // The calendar opens on the bill's current day.
    calendar->setSelectedDate(m_dateTime.date());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate &date) {
        // setDate runs before validate, so the check sees the new day; one click picks and closes
        // the popup.
        setDate(date);
        validate();
        calendar->close();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

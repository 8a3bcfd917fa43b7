/*
 * A read-only form date picked from a popup calendar opened by the trailing icon. At most one
 * calendar is open at a time: m_calendar tracks it and is cleared when the popup is destroyed.
 * setDate shows the date with English day names, and dateText gives it as yyyy-MM-dd.
 */
#include "lockedFiles/forms/date_form_field.h"

#include "toolkit/widgets/icon_font.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>

DateFormField::DateFormField(const QString &label, QWidget *parent)
    : toolkit::FormField(Kind::ReadOnly, parent)
{
    setLabel(label);
    setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE916),
                      QStringLiteral("Pick a date"));
    connect(this, &toolkit::FormField::trailingActionTriggered, this, &DateFormField::openCalendar);
}

void DateFormField::setDate(const QDate &date)
{
    m_date = date;
    // Weekday names in English whatever the system's language, as every other date of the forms.
    setText(date.isValid() ? QLocale(QLocale::English).toString(date, QStringLiteral("ddd, dd-MM-yyyy")) : QString());
}

QString DateFormField::dateText() const
{
    return m_date.isValid() ? m_date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void DateFormField::openCalendar()
{
    // A second trigger while the popup is open does nothing.
    if (m_calendar)
        return;
    // A popup, not a modal dialog: the page keeps running while the user picks.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("dateCalendar"));
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setAttribute(Qt::WA_DeleteOnClose);
    if (m_date.isValid())
        m_calendar->setSelectedDate(m_date);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
        setDate(date);
        validate();
        // Checked again because the destroyed connection below nulls the pointer.
        if (m_calendar)
            m_calendar->close();
    });
    // WA_DeleteOnClose deletes the popup however it closes, including a click outside it; this
    // reset lets the icon open a new calendar.
    connect(m_calendar, &QObject::destroyed, this, [this] { m_calendar = nullptr; });
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}

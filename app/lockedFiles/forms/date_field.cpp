/*
 * A read-only form field whose date comes from a popup calendar, opened by a click on the field or
 * on its trailing icon. A picked date is checked against the optional maximum, stored, shown with
 * English day names and given to the form as a yyyy-MM-dd text. datePicked is emitted only for
 * picks, never for setDate.
 */
#include "lockedFiles/forms/date_field.h"

#include "toolkit/widgets/icon_font.h"

#include <QCalendarWidget>
#include <QLocale>

DateField::DateField(const QString &label, QWidget *parent)
    : toolkit::FormField(Kind::ReadOnly, parent)
{
    setLabel(label);
    setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE916),
                      QStringLiteral("Pick a date"));
    connect(this, &FormField::clicked, this, [this] { openCalendar(); });
    connect(this, &FormField::trailingActionTriggered, this, [this] { openCalendar(); });
}

QString DateField::shownText(const QDate &date)
{
    // English day names whatever the system's language, like every date the screens show.
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("ddd, dd-MM-yyyy")) : QString();
}

void DateField::setDate(const QDate &date)
{
    // Every invalid date is stored as the null QDate, so date() and formValue() agree that the
    // field is empty.
    m_date = date.isValid() ? date : QDate();
    setText(shownText(m_date));
}

void DateField::setMaximumDate(const QDate &date)
{
    m_maximum = date;
}

bool DateField::pick(const QDate &date)
{
    // An invalid maximum means no limit; a date equal to the maximum is still accepted.
    if (!date.isValid() || (m_maximum.isValid() && date > m_maximum))
        return false;
    setDate(date);
    // validate() runs after the new text is set, so the check sees the picked date.
    validate();
    emit datePicked(date);
    return true;
}

QVariant DateField::formValue() const
{
    return m_date.isValid() ? m_date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void DateField::openCalendar()
{
    // A popup, not a modal dialog: the page keeps running while the user picks.
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("dateFieldCalendar"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    if (m_maximum.isValid())
        calendar->setMaximumDate(m_maximum);
    calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate &date) {
        pick(date);
        calendar->close();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

#pragma once

#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"

#include <QDate>

// A date picked on a calendar, date only: shown as "EEE, dd-MM-yyyy" ("Mon, 14-12-2026") and given to the form's
// values as "y-MM-dd", the form the server reads dates in. It starts empty unless a date is set; an empty field
// gives "" (so a "required" rule refuses it). Dates after the maximum, when one is set, cannot be picked.
class DateField : public toolkit::FormField, public toolkit::FormValueProvider {
    Q_OBJECT
public:
    explicit DateField(const QString &label, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    // Shows `date` (an invalid date empties the field) without counting as the user's pick.
    void setDate(const QDate &date);
    // The latest date the calendar offers; an invalid date lifts the limit.
    void setMaximumDate(const QDate &date);
    QDate maximumDate() const { return m_maximum; }
    // Takes `date` as the user's pick, as a click on the calendar does: refused (false) after the maximum.
    bool pick(const QDate &date);

    QVariant formValue() const override;

    static QString shownText(const QDate &date);

signals:
    // The user picked a date on the calendar.
    void datePicked(const QDate &date);

private:
    void openCalendar();

    QDate m_date;
    QDate m_maximum;
};

#pragma once

#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"

#include <QDate>

class QCalendarWidget;

// A form's date, picked on a calendar (date only), shown as "EEE, dd-MM-yyyy" ("Tue, 05-03-2024") and given to the
// form as "y-MM-dd". An invalid date shows empty, so a "required" rule refuses it.
class DateFormField : public toolkit::FormField, public toolkit::FormValueProvider {
    Q_OBJECT
public:
    explicit DateFormField(const QString &label, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    // "y-MM-dd", or "" without a date.
    QString dateText() const;
    QVariant formValue() const override { return dateText(); }
    // The calendar while it is open.
    QCalendarWidget *calendar() const { return m_calendar; }
    void openCalendar();

private:
    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
};

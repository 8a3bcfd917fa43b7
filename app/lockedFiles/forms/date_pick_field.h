#pragma once

#include <QDateTime>

#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"

// The date of a bill, picked on a calendar: shown as "EEE, dd-MM-yyyy" and given to the form's values as "y-MM-dd".
// The time of day it started with is kept, so a date picked today still sorts after the bills made earlier today.
class DatePickField : public toolkit::FormField, public toolkit::FormValueProvider {
    Q_OBJECT
public:
    explicit DatePickField(const QDateTime &start, QWidget *parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    void setDate(const QDate &date);
    QVariant formValue() const override;

private:
    void openCalendar();

    QDateTime m_dateTime;
};

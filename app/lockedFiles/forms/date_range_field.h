#pragma once

#include <QString>
#include <QWidget>

class QDateEdit;

// The "Date Range" field of a filter drawer: a first and a last day, each picked from a calendar or typed (a click
// selects the day, month or year it lands in, so digits replace it one by one), days from 1 January 1970 to
// 1 January 2030. A choice by the user is told as two "y-MM-dd" texts, the earlier day first
// whichever edit was changed; showing a range (setRange) tells nothing.
class DateRangeField : public QWidget {
    Q_OBJECT
public:
    explicit DateRangeField(QWidget *parent = nullptr);

    // Shows the range of two "y-MM-dd" texts; a text that is not a date leaves its edit as it was.
    void setRange(const QString &from, const QString &to);
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }

signals:
    void rangeChosen(const QString &from, const QString &to);

private:
    void chosen();

    QDateEdit *m_from;
    QDateEdit *m_to;
};

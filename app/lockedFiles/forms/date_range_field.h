#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QDateEdit;

// The "Date Range" field of a filter drawer: a first and a last day, each picked from a calendar or typed (a click
// selects the day, month or year it lands in, so digits replace it one by one), days from 1 January 1970 to
// 1 January 2030. A range is chosen when a day is picked in the calendar, or when a day typed or stepped with the
// arrow keys is confirmed (Enter, or the keyboard focus leaving the day): only then is it told, as two "y-MM-dd"
// texts, the earlier day first whichever edit was changed, and only when it differs from the range told or shown
// last. The steps on the way (six presses of Down, the digits of a day) tell nothing, so a list asks once for the
// range it is to show. Showing a range (setRange) tells nothing.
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
    // The range told or shown last, as its two texts.
    QStringList m_told;
};

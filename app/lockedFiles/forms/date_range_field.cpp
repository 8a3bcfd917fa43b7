#include "lockedFiles/forms/date_range_field.h"

#include "lockedFiles/date_time_handler.h"
#include "toolkit/widgets/text_label.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

// A click into a date selects the part it lands in (day, month or year), as Tab does, so the digits typed next
// replace that part one by one ("0" then "1" makes the 1st) instead of being refused by a part already full. A drag
// that selected some text keeps its selection.
class SelectPartOnClick : public QObject {
public:
    SelectPartOnClick(QDateEdit *edit, QLineEdit *text)
        : QObject(edit)
        , m_edit(edit)
        , m_text(text)
    {
        text->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_text && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_text->hasSelectedText()) {
            // After the edit has placed the cursor (and with it its current part) for this click.
            QMetaObject::invokeMethod(
                m_edit,
                [edit = m_edit, text = m_text] {
                    if (!text->hasSelectedText())
                        edit->setSelectedSection(edit->currentSection());
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDateEdit *m_edit;
    QLineEdit *m_text;
};

// A click on the date's frame (the pixels around its text, outside the calendar arrow) lands on the date edit itself,
// which reads the frame as a step button and moves the date a day. Such a click is handed to the text at the
// nearest point instead, so it selects a part of the date like any other click into it.
class FrameClickIntoText : public QObject {
public:
    FrameClickIntoText(QDateEdit *edit, QLineEdit *text)
        : QObject(edit)
        , m_edit(edit)
        , m_text(text)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            m_forwarding = mouse->button() == Qt::LeftButton && !onArrow(mouse->position().toPoint());
            if (m_forwarding)
                m_edit->setFocus(Qt::MouseFocusReason);
        }
        if (!m_forwarding)
            return false;
        if (type == QEvent::MouseButtonRelease)
            m_forwarding = false;
        const QRect inside = m_text->rect().adjusted(0, 0, -1, -1);
        QPoint at = m_text->mapFrom(m_edit, mouse->position().toPoint());
        at.setX(std::clamp(at.x(), inside.left(), inside.right()));
        at.setY(std::clamp(at.y(), inside.top(), inside.bottom()));
        QMouseEvent moved(type, QPointF(at), mouse->globalPosition(), mouse->button(), mouse->buttons(),
                          mouse->modifiers());
        QCoreApplication::sendEvent(m_text, &moved);
        return true;
    }

private:
    bool onArrow(const QPoint &at) const
    {
        QStyleOptionComboBox option;
        option.initFrom(m_edit);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return m_edit->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, at, m_edit) ==
               QStyle::SC_ComboBoxArrow;
    }

    QDateEdit *m_edit;
    QLineEdit *m_text;
    bool m_forwarding = false;
};

QDateEdit *dayEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDateRange(QDate(1970, 1, 1), QDate(2030, 1, 1));
    edit->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    edit->setMinimumWidth(0);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (auto *text = edit->findChild<QLineEdit *>()) {
        new SelectPartOnClick(edit, text);
        new FrameClickIntoText(edit, text);
    }
    return edit;
}

} // namespace

DateRangeField::DateRangeField(QWidget *parent)
    : QWidget(parent)
    , m_from(dayEdit(QStringLiteral("rangeFrom"), this))
    , m_to(dayEdit(QStringLiteral("rangeTo"), this))
{
    setObjectName(QStringLiteral("date_range_1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new toolkit::TextLabel(QStringLiteral("Date Range"), this));
    auto *days = new QHBoxLayout;
    days->setSpacing(6);
    days->addWidget(m_from, 1);
    days->addWidget(new toolkit::TextLabel(QStringLiteral("to"), this));
    days->addWidget(m_to, 1);
    column->addLayout(days);
    const QDate today = date_time_handler::currentDateTime().date();
    setRange(today.toString(Qt::ISODate), today.toString(Qt::ISODate));
    for (QDateEdit *edit : {m_from, m_to}) {
        // Enter, or the focus leaving the day, confirms what was typed or stepped to.
        connect(edit, &QDateEdit::editingFinished, this, &DateRangeField::chosen);
        // A day picked in the calendar is a choice at once. Queued: the edit takes the picked day first.
        if (QCalendarWidget *calendar = edit->calendarWidget()) {
            connect(calendar, &QCalendarWidget::clicked, this, &DateRangeField::chosen, Qt::QueuedConnection);
            connect(calendar, &QCalendarWidget::activated, this, &DateRangeField::chosen, Qt::QueuedConnection);
        }
    }
}

void DateRangeField::setRange(const QString &from, const QString &to)
{
    const QSignalBlocker fromBlocked(m_from);
    const QSignalBlocker toBlocked(m_to);
    const QDate first = QDate::fromString(from.left(10), Qt::ISODate);
    const QDate last = QDate::fromString(to.left(10), Qt::ISODate);
    if (first.isValid())
        m_from->setDate(first);
    if (last.isValid())
        m_to->setDate(last);
    m_told = {m_from->date().toString(Qt::ISODate), m_to->date().toString(Qt::ISODate)};
}

void DateRangeField::chosen()
{
    QDate first = m_from->date();
    QDate last = m_to->date();
    if (last < first)
        std::swap(first, last);
    const QStringList days =
        date_time_handler::dateFromRangePicker(first.startOfDay(Qt::UTC), last.startOfDay(Qt::UTC));
    const QStringList shown = {m_from->date().toString(Qt::ISODate), m_to->date().toString(Qt::ISODate)};
    // Enter on a day left as it was, or a calendar opened and closed, chooses nothing new.
    if (days.size() != 2 || shown == m_told)
        return;
    m_told = shown;
    emit rangeChosen(days.at(0), days.at(1));
}

#include "toolkit/widgets/type_ahead_field.h"

#include <algorithm>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStringListModel>
#include <QWindow>

namespace toolkit {

TypeAheadField::TypeAheadField(QWidget *parent)
    : FormField(Kind::SingleLine, parent)
    , m_model(new QStringListModel(this))
    , m_completer(new QCompleter(m_model, this))
{
    // The server has already matched the text; the popup shows its answer as it is.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(lineEdit());
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &TypeAheadField::chooseSuggestion);
    connect(this, &FormField::textEdited, this, &TypeAheadField::ask);
    // Text set by code (a form cleared after a scan was taken, a record loaded, a look-up that filled the field in
    // with what the user had typed) is not what the open list answers: the list closes, and an answer still on its
    // way is dropped. A user's change was asked about just before.
    connect(this, &FormField::textChanged, this, [this](const QString &text) {
        if (text == m_askedFor)
            return;
        closeSuggestions();
    });
    connect(this, &FormField::textSet, this, &TypeAheadField::closeSuggestions);
    // Enter ends what was typed (a scanner ends a code with it): an answer still on its way would open the list
    // after the focus has moved on, and the list would take the keys meant for the next field.
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TypeAheadField::closeSuggestions);
    // The completer filters its popup's events once the popup exists; a filter installed later runs first, so this
    // one sees a press outside the list before the completer swallows it. Qt's own replay of such a press is off:
    // it happens on some platforms only, and would then come twice.
    QAbstractItemView *popup = m_completer->popup();
    popup->setAttribute(Qt::WA_NoMouseReplay);
    popup->installEventFilter(this);
}

TypeAheadField::~TypeAheadField() = default;

QStringList TypeAheadField::suggestions() const
{
    return m_model->stringList();
}

bool TypeAheadField::offersLongerThan(const QString &text) const
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return false;
    const QStringList offered = m_model->stringList();
    return std::any_of(offered.cbegin(), offered.cend(), [&typed](const QString &suggestion) {
        return suggestion.size() > typed.size() && suggestion.contains(typed, Qt::CaseInsensitive);
    });
}

void TypeAheadField::closeSuggestions()
{
    // A new generation, so an answer still on its way for the typed text does not reopen the popup.
    ++m_generation;
    m_completer->popup()->hide();
}

void TypeAheadField::chooseSuggestion(const QString &suggestion)
{
    closeSuggestions();
    // Set as code, so it asks no question of its own; a choice is still the user's change and is checked.
    setText(suggestion);
    validate();
    emit suggestionSelected(suggestion);
}

void TypeAheadField::hideEvent(QHideEvent *event)
{
    // The list belongs to the field: it never stays over a page that closed or went behind another.
    m_completer->popup()->hide();
    FormField::hideEvent(event);
}

bool TypeAheadField::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *popup = m_completer->popup();
    if (watched == popup && event->type() == QEvent::KeyPress && popup->isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_browsed = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_browsed && popup->currentIndex().isValid()) {
                // The suggestion the user moved to, and nothing more: the field does not see this Enter.
                chooseSuggestion(popup->currentIndex().data().toString());
                return true;
            }
            // Not a choice: the Enter is the field's (a scanner ends a code with it).
            ++m_generation;
            popup->hide();
            QCoreApplication::sendEvent(lineEdit(), event);
            return true;
        default:
            break;
        }
        return FormField::eventFilter(watched, event);
    }
    if (watched != popup || event->type() != QEvent::MouseButtonPress || !popup->isVisible())
        return FormField::eventFilter(watched, event);
    auto *press = static_cast<QMouseEvent *>(event);
    const QPoint global = press->globalPosition().toPoint();
    if (popup->rect().contains(popup->mapFromGlobal(global)))
        return FormField::eventFilter(watched, event);
    // Outside the list: close it, then hand the press to the window under the pointer, which delivers it (focus
    // included) as if the list had never been open.
    popup->hide();
    QWidget *target = QApplication::widgetAt(global);
    QWindow *window = target ? target->window()->windowHandle() : nullptr;
    if (window) {
        QMouseEvent replay(QEvent::MouseButtonPress, window->mapFromGlobal(press->globalPosition()),
                           press->globalPosition(), press->button(), press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(window, &replay);
    }
    return true;
}

void TypeAheadField::ask(const QString &text)
{
    const quint64 generation = ++m_generation;
    m_askedFor = text;
    if (text.size() < m_minimumChars || !m_source) {
        showSuggestions({});
        return;
    }
    QPointer<TypeAheadField> self(this);
    m_source(text, [self, generation, text](QStringList suggestions) {
        // Dropped when overtaken by further typing, or when code has since changed the text (the form was reset).
        if (!self || self->m_generation != generation || self->text() != text)
            return;
        self->showSuggestions(std::move(suggestions));
    });
}

void TypeAheadField::showSuggestions(QStringList suggestions)
{
    m_model->setStringList(suggestions);
    if (suggestions.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    if (isVisible() && lineEdit()->hasFocus()) {
        m_browsed = false;
        m_completer->complete();
    }
}

} // namespace toolkit

#include "toolkit/widgets/type_ahead_field.h"

#include <utility>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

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
}

TypeAheadField::~TypeAheadField() = default;

QStringList TypeAheadField::suggestions() const
{
    return m_model->stringList();
}

void TypeAheadField::chooseSuggestion(const QString &suggestion)
{
    // A new generation, so an answer still on its way for the typed text does not reopen the popup.
    ++m_generation;
    m_completer->popup()->hide();
    // Set as code, so it asks no question of its own; a choice is still the user's change and is checked.
    setText(suggestion);
    validate();
    emit suggestionSelected(suggestion);
}

void TypeAheadField::ask(const QString &text)
{
    const quint64 generation = ++m_generation;
    if (text.size() < m_minimumChars || !m_source) {
        showSuggestions({});
        return;
    }
    QPointer<TypeAheadField> self(this);
    m_source(text, [self, generation](QStringList suggestions) {
        if (!self || self->m_generation != generation)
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
    if (lineEdit()->hasFocus())
        m_completer->complete();
}

} // namespace toolkit

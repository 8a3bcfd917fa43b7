#pragma once

#include <functional>

#include <QStringList>

#include "toolkit/widgets/form_field.h"

class QCompleter;
class QStringListModel;

namespace toolkit {

// A one-line form field that offers suggestions for what the user types, fetched asynchronously.
//
// After each change made by the user, once the text has at least minimumChars() characters, the source is asked
// for suggestions of that text; it answers through the callback it is given, now or later. Only the answer to the
// latest question is shown: every change starts a new generation, and an answer of an earlier generation (a slow
// reply overtaken by further typing) is dropped. Shorter texts clear the suggestions without asking. Answers that
// arrive after the field is gone are dropped. Choosing a suggestion puts it into the field and emits
// suggestionSelected().
//
// A press outside the open suggestion list closes it and still reaches what was pressed, so the first click on a
// button beside the field is never spent on closing the list. Enter takes a suggestion only when the user has moved
// to one with the arrow keys; otherwise it closes the list and reaches the field as if the list had not been open,
// so the text typed (or scanned) is what Enter acts on. The list never shows for a field that is hidden or no longer
// holds the text it was asked for, hides with its field, and closes whenever code sets the text, the same text too
// (a look-up that filled in the field).
class TypeAheadField : public FormField {
    Q_OBJECT
public:
    using Reply = std::function<void(QStringList suggestions)>;
    using Source = std::function<void(const QString &text, Reply reply)>;

    explicit TypeAheadField(QWidget *parent = nullptr);
    ~TypeAheadField() override;

    void setSuggestionSource(Source source) { m_source = std::move(source); }
    int minimumChars() const { return m_minimumChars; }
    void setMinimumChars(int count) { m_minimumChars = count; }

    // The suggestions on offer now.
    QStringList suggestions() const;
    // Whether a suggestion on offer holds `text` (ignoring case and the spaces around it) and more: the user may
    // not have finished typing it.
    bool offersLongerThan(const QString &text) const;
    QCompleter *completer() const { return m_completer; }
    // Takes a suggestion as if the user had chosen it from the popup.
    void chooseSuggestion(const QString &suggestion);
    // Closes the list, dropping an answer still on its way.
    void closeSuggestions();

signals:
    void suggestionSelected(const QString &suggestion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ask(const QString &text);
    void showSuggestions(QStringList suggestions);

    Source m_source;
    int m_minimumChars = 1;
    quint64 m_generation = 0;
    // The text of the user's latest change, the one the suggestions are asked for.
    QString m_askedFor;
    // The user moved the highlight in the open list with the keys.
    bool m_browsed = false;
    QStringListModel *m_model;
    QCompleter *m_completer;
};

} // namespace toolkit

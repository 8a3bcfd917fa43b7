#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMessageBox;
class QObject;
class QWidget;

namespace toolkit {

// A question that asks the user to confirm an action ("Are you sure?" / "You won't be able to revert this!").
struct Question {
    // The dialog's heading, drawn in it in bold (and its window title, which a window manager may not show).
    QString title = QStringLiteral("Are you sure?");
    // The text under the heading; none: the heading alone.
    QString message;
    // A line under the message, shown as plain text (it may hold what a customer typed).
    QString detail;
    // The label of the button that goes ahead ("Delete", "Logout").
    QString acceptText = QStringLiteral("Okay");
    QString cancelText = QStringLiteral("Cancel");
    // The action cannot be undone: the accept button is drawn as destructive (its text in the error colour) and the
    // box warns.
    bool destructive = false;
    // Object names of the box and its buttons; an empty button name takes the button's text.
    QString dialogName = QStringLiteral("confirmDialog");
    QString acceptName;
    QString cancelName;
    // A second way to go ahead, beside the accept button (choose() only); empty: none.
    QString otherText;
    QString otherName;
};

// The answer to a question of choose().
enum class Choice {
    Cancelled, // the cancel button, Enter, Escape or the box closed
    Accepted,
    Other,
};

// The one way the application asks for a confirmation. The dialog does not block: `answered` runs later with the
// answer, and only while `context` lives (a screen closed meanwhile hears nothing). Enter, Escape and closing the
// dialog give the answer that changes nothing.
//
// Tests script the answers instead of finding dialogs: while answers are queued with setNextAnswers, each question
// takes the next one at once (no dialog is shown) and is recorded in askedQuestions().
namespace confirmation {

// Returns the dialog shown (owned by `parent`, deleted when it closes), or null when a scripted answer was taken.
QMessageBox *ask(QWidget *parent, const Question &question, QObject *context,
                 std::function<void(bool accepted)> answered);

// A question with two ways to go ahead (Question::otherText) and the cancel button, which Enter, Escape and closing
// the box give too; otherwise as ask().
QMessageBox *choose(QWidget *parent, const Question &question, QObject *context,
                    std::function<void(Choice choice)> answered);

// Only where the action matters: `onAccept` runs when the user goes ahead.
QMessageBox *confirm(QWidget *parent, const Question &question, QObject *context, std::function<void()> onAccept);

void setNextAnswers(QList<bool> answers);
// The same for choose(); ask() takes Other as a cancel.
void setNextChoices(QList<Choice> choices);
// The questions asked while answers were scripted, oldest first; clearScript() forgets them and the answers left.
QList<Question> askedQuestions();
void clearScript();

} // namespace confirmation

} // namespace toolkit
